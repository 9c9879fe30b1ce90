#include "game/flow/GameplayManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/haptics/Haptics.h"
#include "engine/tween/TweenAwait.h"
#include "engine/tween/Tweens.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/core/CoreSystems.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/LegoBlock.h"
#include "game/flow/GameManager.h"
#include "game/input/InputGameEvents.h"
#include "game/input/SwipeRotateCameraRelative.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/UIManager.h"

namespace {
constexpr float LIFT_DISTANCE = 2.0f;
constexpr float LIFT_DELAY = 0.1f;
constexpr float LIFT_SECONDS = 0.2f;
constexpr float WIN_PANEL_DELAY = 2.0f;
constexpr float LOSS_CHECK_DELAY = 3.0f;
constexpr float TRANSFER_INTERVAL = 0.1f;
} // namespace

double GameplayManager::SecondsSinceLastMove() const
{
    return engine::Time::Now() - m_LastMoveTime;
}

void GameplayManager::Start()
{
    if (CoreSystems* core = m_CoreSystems.Get()) {
        m_UIManager.Reset(core->GetManager<UIManager>());
        m_AudioManager.Reset(core->GetManager<AudioManager>());
    }
    SetOrbit(true);
    m_AllowGameplay = true;
}

void GameplayManager::OnEnable()
{
    if (m_InputEvents) {
        m_Disposables.push_back(
            m_InputEvents->OnObjectTapped.Subscribe([this](ITapReciever* r) { HandleObjectTapped(r); }));
    }
    if (auto* figure = m_FigureInitializer.Get()) {
        m_Disposables.push_back(figure->OnAllBlocksUsed.Subscribe([this] { HandleGameWon(); }));
    }
    if (auto* area = m_CompletionArea.Get()) {
        m_Disposables.push_back(area->OnNewBoxAdded.Subscribe([this] { HandleTransferFromSorterCheck(); }));
    }
    if (auto* sorter = m_BlockSorter.Get()) {
        m_Disposables.push_back(sorter->OnAllSpotsOccupied.Subscribe([this] { HandleAllSpotsOccupied(); }));
    }
}

void GameplayManager::OnDisable()
{
    m_Disposables.clear();
}

void GameplayManager::SetOrbit(bool on)
{
    if (auto* orbit = m_SwipeController.Get()) {
        orbit->SetIsEnabled(on);
    }
}

void GameplayManager::HandleObjectTapped(ITapReciever* tapReciever)
{
    auto* trigger = dynamic_cast<BlockTappedTrigger*>(tapReciever);
    LegoBlock* block = trigger ? trigger->GetLegoBlock() : nullptr;
    if (!m_AllowGameplay || m_IsOnCooldown) {
        engine::Trace::Emit("tap_dropped", { { "brick", block ? block->BlockID() : -1 } });
        return;
    }
    if (!block) {
        return;
    }
    m_IsOnCooldown = true;
    const bool removable = block->CanBeRemoved();
    engine::Trace::Emit("brick_tapped", { { "brick", block->BlockID() }, { "removable", removable } });
    if (removable) {
        m_LastMoveTime = engine::Time::Now();
        StartRoutine(TakeBrick(*block));
        return;
    }
    engine::Haptics::Get().Play(engine::HapticPreset::RigidImpact);
    block->PunchBody(true, 0.0f);
    m_IsOnCooldown = false;
}

void GameplayManager::PlaceBlock(LegoBlock& block)
{
    CompletionArea* area = m_CompletionArea.Get();
    BlockSorter* sorter = m_BlockSorter.Get();
    if (area && area->CanPlaceBlockWithDimension(block.ColorType(), block.BlockDimension())) {
        area->MoveBlockToSorting(block);
    } else if (sorter) {
        sorter->MoveBlockToSorting(block);
        // The buffer changed what the colour rules recommend: an empty slot may get a box now.
        if (area) {
            area->RefillEmptySlots();
        }
    }
}

engine::Routine GameplayManager::TakeBrick(LegoBlock& block)
{
    const engine::Ref<LegoBlock> brick(block);
    // The removal: it leaves the figure now; with dependents it stretches first and frees them.
    // (The starter captures a plain reference: see Routine.h on lambdas in co_await.)
    co_await engine::WhenCalled([&block](engine::Resume done) { block.RemoveAndNotify(std::move(done)); });
    LegoBlock* b = brick.Get();
    if (!b) {
        m_IsOnCooldown = false;
        co_return;
    }
    // The lift: 2 units along the brick's own up axis (the service's default ease).
    const glm::vec3 p = b->transform().Position();
    const glm::vec3 u = b->transform().Up();
    if (AudioManager* audio = m_AudioManager.Get()) {
        audio->PlayOneShot(SoundType::BlockWoosh);
    }
    co_await engine::Await(
        engine::Tweens::Move(b->transform(), p + LIFT_DISTANCE * u, LIFT_SECONDS).SetDelay(LIFT_DELAY));
    // Then the next tap is taken, and the brick goes to a box or the buffer.
    m_IsOnCooldown = false;
    if (LegoBlock* lifted = brick.Get()) {
        PlaceBlock(*lifted);
    }
}

void GameplayManager::HandleTransferFromSorterCheck()
{
    CompletionArea* area = m_CompletionArea.Get();
    BlockSorter* sorter = m_BlockSorter.Get();
    if (!area || !sorter) {
        return;
    }
    m_IsBufferLogicRunning = true;
    const ColorToCountDict& spotCount = area->ColorSpotCount();
    for (ColorType color : sorter->GetColorList()) {
        auto it = spotCount.find(color);
        if (it == spotCount.end() || it->second < 1) {
            continue;
        }
        for (const auto& [hold, brick] : sorter->GetBlocksOfColor(color)) {
            // A brick already queued keeps its placement (the area refuses a second one).
            if (brick && area->TryCreateBoxPlacementService(*brick)) {
                m_QueuedTransfers.push_back({ hold, brick });
            }
        }
    }
    if (m_TransferRunning) {
        return; // the running queue takes the new bricks on, 0.1 s after the last one
    }
    if (m_QueuedTransfers.empty()) {
        m_IsBufferLogicRunning = false;
        return;
    }
    StartRoutine(DelayedTransfer());
}

engine::Routine GameplayManager::DelayedTransfer()
{
    m_TransferRunning = true;
    while (!m_QueuedTransfers.empty()) {
        const QueuedTransfer next = m_QueuedTransfers.front();
        m_QueuedTransfers.pop_front();
        if (CompletionArea* area = m_CompletionArea.Get(); area && next.brick) {
            area->ConsumeServiceOf(*next.brick, next.hold);
        }
        if (BlockSorter* sorter = m_BlockSorter.Get()) {
            sorter->TriggerRemoved(next.hold);
        }
        co_await engine::Wait(TRANSFER_INTERVAL);
    }
    m_TransferRunning = false;
    m_IsBufferLogicRunning = false;
}

void GameplayManager::HandleGameWon()
{
    SetOrbit(false);
    m_AllowGameplay = false;
    m_IsWon = true;
    engine::Trace::Emit("game_won");
    StartRoutine(CallAfter(
        [this] {
            if (AudioManager* audio = m_AudioManager.Get()) {
                audio->PlayOneShot(SoundType::GameWin);
            }
            if (UIManager* ui = m_UIManager.Get()) {
                ui->ShowPanel(UIPanelType::GameWon);
            }
        },
        WIN_PANEL_DELAY));
    if (GameManager* gm = m_GameManager.Get()) {
        gm->OnLevelCompleted();
    }
}

void GameplayManager::HandleAllSpotsOccupied()
{
    SetOrbit(false);
    m_AllowGameplay = false;
    StartRoutine(CallAfter(
        [this] {
            if (m_IsWon) {
                return; // the level was won meanwhile: no loss can follow
            }
            BlockSorter* sorter = m_BlockSorter.Get();
            if (sorter && sorter->GetFreeSpotCount() <= 0) {
                m_IsLost = true;
                engine::Trace::Emit("game_lost");
                if (AudioManager* audio = m_AudioManager.Get()) {
                    audio->PlayOneShot(SoundType::GameLost);
                }
                if (UIManager* ui = m_UIManager.Get()) {
                    ui->ShowPanel(UIPanelType::GameOver);
                }
                return;
            }
            SetOrbit(true);
            m_AllowGameplay = true;
        },
        LOSS_CHECK_DELAY));
}

engine::Routine GameplayManager::CallAfter(Callback OnReady, float time)
{
    co_await engine::Wait(time);
    if (OnReady) {
        OnReady();
    }
}
