#include "game/figure/BlockFigureInitializer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/boxes/BlockSequenceHandler.h"
#include "game/figure/LegoBlock.h"
#include "game/figure/TransformExtensions.h"
#include "game/input/HoldNotifier.h"
#include "game/input/ObjectZoomer.h"
#include "game/input/SwipeRotateCameraRelative.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"

namespace {
constexpr int RECENTER_FRACTION = 8;

// A table entry created with d when missing, else moved by d; the entry's new value.
int AddTo(ColorToCountDict& table, ColorType color, int d)
{
    if (int* value = table.TryGet(color)) {
        *value += d;
        return *value;
    }
    table.insert(color, d);
    return d;
}
} // namespace

void BlockFigureInitializer::OnEnable()
{
    m_Disposables = engine::Disposables();
    if (m_OnBlockRemoved) {
        m_Disposables.push_back(m_OnBlockRemoved->Subscribe([this] { OnBlockRemoved(); }));
    }
    if (m_OnResetRotationEvent) {
        m_Disposables.push_back(m_OnResetRotationEvent->Subscribe([this] { OnResetRotation(); }));
    }
    if (HoldNotifier* hold = m_HoldNotifier.Get()) {
        // The hold notifier cannot withdraw a timed subscription, so it must not reach a
        // destroyed initializer.
        hold->SubscribeAt(m_SecondsHeldDownUntilTransparent, [self = engine::Ref<BlockFigureInitializer>(this)] {
            if (BlockFigureInitializer* figure = self.Get()) {
                figure->OnTriggerTransparency();
            }
        });
        m_StoppedHolding = hold->OnStoppedHolding.Subscribe([this] { OnTriggerOpaque(); });
    } else {
        engine::Log::Error("BlockFigureInitializer: no HoldNotifier is configured; see-through mode is off");
    }
    m_LevelLoaded = LevelManager::OnLevelLoaded().Subscribe([this](const LevelData& data) { InitializeLevel(data); });
}

void BlockFigureInitializer::OnDisable()
{
    m_Disposables.clear();
    m_StoppedHolding.Dispose();
    m_LevelLoaded.Dispose();
}

void BlockFigureInitializer::InitializeLevel(const LevelData& data)
{
    LevelObject* figure = data.LevelObject.Get();
    if (!figure) {
        engine::Log::Error("BlockFigureInitializer: the loaded level is gone; no figure is built");
        return;
    }
    engine::GameObject* pieces = figure->PiecesParent.Get();
    if (!pieces) {
        engine::Log::Error("BlockFigureInitializer: level '" + figure->LevelName() + "' has no PiecesParent");
        return;
    }
    pieces->transform().SetParent(&transform(), true);
    pieces->transform().SetPosition(glm::vec3(0.0f));
    pieces->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    if (BlockSequenceHandler* sequencer = m_BlockSequenceHandler.Get()) {
        sequencer->UpdateBoxLimits(figure->GetValidateCompletionBoxCounts());
        sequencer->UpdateColorSequence(figure->ColorTypesSequence);
    } else {
        engine::Log::Error("BlockFigureInitializer: no BlockSequenceHandler is configured; box limits are not set");
    }

    m_BlockPieceHolder = pieces;
    if (SwipeRotateCameraRelative* swipe = m_SwipeRotateCamera.Get()) {
        swipe->Init(pieces->transform());
    }
    if (ObjectZoomer* zoomer = m_Zoomer.Get()) {
        zoomer->Init(&pieces->transform());
    }

    if (std::vector<engine::Ref<LegoBlock>>* previous = BlockList()) {
        previous->clear();
    }
    m_Blocks = figure;

    InitBlocks();
    ReCenterRotationArea();
    pieces->transform().SetLocalPosition(glm::vec3(0.0f));
}

void BlockFigureInitializer::InitBlocks()
{
    m_TransparentBlocks = LegoConnectionDict();
    m_FreeBlockCountDict = ColorToCountDict();
    m_AllColorToBlockCountDict = ColorToCountDict();

    std::vector<engine::Ref<LegoBlock>>* blocks = BlockList();
    if (!blocks) {
        return;
    }
    // Bricks whose parents share a height keep their list order (any order would do). Each
    // height is read once: the sort then moves small keys, not handles it must look through.
    struct Keyed {
        float height;
        std::size_t index;
    };
    std::vector<Keyed> order;
    order.reserve(blocks->size());
    for (std::size_t i = 0; i < blocks->size(); ++i) {
        const LegoBlock* block = (*blocks)[i].Get();
        const engine::Transform* parent = block ? block->transform().Parent() : nullptr;
        order.push_back({ parent ? parent->LocalPosition().y : 0.0f, i });
    }
    std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) { return a.height < b.height; });
    std::vector<engine::Ref<LegoBlock>> sorted;
    sorted.reserve(blocks->size());
    for (const Keyed& k : order) {
        sorted.push_back(std::move((*blocks)[k.index]));
    }
    // The figure's own list object stays (readers hold it); only its order changes.
    std::move(sorted.begin(), sorted.end(), blocks->begin());

    m_TransparentBlocks.reserve(blocks->size());
    // Bricks of one colour draw with the same values: they share them while they are set up
    // (and no longer once this ends, whichever way).
    m_SharedLooks = std::make_unique<BrickLooks>();
    struct EndSharing {
        std::unique_ptr<BrickLooks>& looks;
        ~EndSharing() { looks.reset(); }
    } endSharing { m_SharedLooks };
    for (const auto& ref : *blocks) {
        LegoBlock* brick = ref.Get();
        if (!brick) {
            continue;
        }
        brick->m_CoreSystems = m_CoreSystems;
        brick->Init(*this);
        UpdateAllBlockDict(*brick, false);
        if (brick->CanBeRemoved()) {
            UpdateFreeBlockDict(*brick, false);
        } else {
            m_TransparentBlocks.insert(brick->BlockID(), ref);
        }
    }

    m_Coverage.Build(*blocks);
    m_BlockCount = static_cast<int>(blocks->size());
    if (m_OnBlocksInitialized) {
        m_OnBlocksInitialized->Raise(m_BlockCount);
    }
    m_ResetCenterAfter = m_BlockCount / RECENTER_FRACTION;
    m_CurrentResetCenterBlockCount = m_ResetCenterAfter;
}

void BlockFigureInitializer::UpdateAllBlockDict(LegoBlock& b, bool remove)
{
    const int value = AddTo(m_AllColorToBlockCountDict, b.ColorType(), remove ? -1 : 1);
    if (value <= 0 && m_OnColorCompleted) {
        m_OnColorCompleted->Raise(static_cast<int>(b.ColorType()));
    }
}

void BlockFigureInitializer::UpdateFreeBlockDict(LegoBlock& b, bool remove)
{
    const int cells = b.BlockDimension().x * b.BlockDimension().y;
    AddTo(m_FreeBlockCountDict, b.ColorType(), remove ? -cells : cells);
}

void BlockFigureInitializer::RemoveFromTransparentBlocks(int index)
{
    m_TransparentBlocks.erase(index);
}

const std::vector<engine::Ref<LegoBlock>>& BlockFigureInitializer::Blocks() const
{
    static const std::vector<engine::Ref<LegoBlock>> NO_BLOCKS;
    const std::vector<engine::Ref<LegoBlock>>* blocks = BlockList();
    return blocks ? *blocks : NO_BLOCKS;
}

engine::Transform* BlockFigureInitializer::BlockPieceHolder() const
{
    engine::GameObject* holder = m_BlockPieceHolder.Get();
    return holder ? &holder->transform() : nullptr;
}

std::vector<engine::Ref<LegoBlock>>* BlockFigureInitializer::BlockList() const
{
    LevelObject* owner = m_Blocks.Get();
    return owner ? &owner->Blocks : nullptr;
}

void BlockFigureInitializer::ReCenterRotationArea()
{
    engine::Transform* holder = BlockPieceHolder();
    if (!holder || holder->ChildCount() == 0) {
        return;
    }
    TransformExtensions::RecenterToChildren(*holder);
    if (ObjectZoomer* zoomer = m_Zoomer.Get()) {
        zoomer->UpdatePosition();
    }
}

void BlockFigureInitializer::OnTriggerTransparency()
{
    if (m_OnBlockTransparency) {
        m_OnBlockTransparency->Raise();
    }
    const LegoConnectionDict snapshot = m_TransparentBlocks;
    for (const auto& [id, brick] : snapshot) {
        if (LegoBlock* b = brick.Get()) {
            b->SetTransparent();
        }
    }
}

void BlockFigureInitializer::OnTriggerOpaque()
{
    const LegoConnectionDict snapshot = m_TransparentBlocks;
    for (const auto& [id, brick] : snapshot) {
        if (LegoBlock* b = brick.Get()) {
            b->SetOpaque();
        }
    }
}

void BlockFigureInitializer::OnBlockRemoved()
{
    --m_BlockCount;
    --m_CurrentResetCenterBlockCount;
    if (m_CurrentResetCenterBlockCount <= 0) {
        m_CurrentResetCenterBlockCount = m_ResetCenterAfter;
        ReCenterRotationArea();
    }
    if (m_BlockCount <= 0 && OnAllBlocksUsed.HasSubscribers()) {
        OnAllBlocksUsed.Raise();
    }
}

void BlockFigureInitializer::OnResetRotation()
{
    if (SwipeRotateCameraRelative* swipe = m_SwipeRotateCamera.Get()) {
        swipe->ResetRotation();
    }
}
