/*
 * Assigns boxes to waiting slots and bricks to boxes. Init creates the box objects, and
 * SpawnCompletionBoxAt moves one from the pool to the open list in a colour named by the
 * sequencer; when the box reports its removal, HandleBoxCompleted returns it to the pool and fills
 * the slot again. Bricks reach a box directly through MoveBlockToSorting, or in two steps:
 * TryCreateBoxPlacementService reserves the cells and a consume call makes the move later. Both
 * routes mark cells in the box before the brick moves, so they see the same free space.
 */
#include "game/boxes/CompletionArea.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/boxes/BlockSequenceHandler.h"
#include "game/boxes/CompletionBox.h"
#include "game/boxes/CompletionBoxTemplate.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/LegoBlock.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"

void CompletionArea::OnEnable()
{
    m_LevelLoadedDis = LevelManager::OnLevelLoaded().Subscribe([this](const LevelData& data) { Init(data); });
    // The channel is optional; without it no colour announcement reaches RemoveAllColoredBoxes.
    // OnDisable ends both subscriptions, so each enable has to make them again.
    if (m_OnColorRemoved) {
        m_ColorRemoveDis = m_OnColorRemoved->Subscribe([this](int value) { RemoveAllColoredBoxes(value); });
    }
}

void CompletionArea::OnDisable()
{
    m_LevelLoadedDis.Dispose();
    m_ColorRemoveDis.Dispose();
}

void CompletionArea::Init(const LevelData& levelData)
{
    const LevelObject* level = levelData.LevelObject.Get();
    if (!level) {
        engine::Log::Error("CompletionArea: the loaded level is gone; no box is spawned");
        return;
    }
    // The template is looked up before anything is cleared, so a lookup that throws or finds an
    // empty entry leaves the boxes and lists of the previous level as they were.
    m_CompletionBox = m_BoxTypeToTemplateDict.at(level->BoxType);
    if (!m_CompletionBox) {
        engine::Log::Error(std::string("CompletionArea: the template for box type ") + ToString(level->BoxType)
            + " is empty; no box is spawned");
        return;
    }

    // Boxes of an earlier level in this scene would otherwise stay on their slots.
    for (auto& object : m_BoxObjects) {
        if (engine::GameObject* o = object.Get()) {
            o->GetScene().Destroy(*o);
        }
    }
    // These lists describe the level that ended and go together with its boxes. A queued transfer
    // kept here would aim at a destroyed box.
    m_BoxObjects.clear();
    m_CurrentBoxes.clear();
    m_ColorSpotCount.clear();
    m_PlacementServices.clear();
    m_CompletionBoxes.clear();
    m_EmptySlots.clear();

    BlockSequenceHandler* sequencer = m_BlockSequenceHandler.Get();
    if (!sequencer) {
        engine::Log::Error("CompletionArea: no BlockSequenceHandler is configured; no box is spawned");
        return;
    }
    // Creating and spawning share one pass so that CanSpawnBox is asked again after the previous
    // slot has used up its share. With 4 positions and an answer that turns false after 3 passes,
    // 3 box objects are made.
    for (int index = 0; index < static_cast<int>(m_BoxWaitingPositions.size()) && sequencer->CanSpawnBox(); ++index) {
        CompletionBox& box = m_CompletionBox->Instantiate(gameObject().GetScene(), &transform());
        box.m_CoreSystems = m_CoreSystems;
        // Hidden while it waits in the pool; a spawn shows it.
        box.gameObject().SetActive(false);
        m_BoxObjects.emplace_back(&box.gameObject());
        m_CompletionBoxes.emplace_back(&box);
        SpawnCompletionBoxAt(index);
    }
}

void CompletionArea::SpawnCompletionBoxAt(int index)
{
    // The pool is a queue, so the box that has waited longest is used first. References to
    // destroyed boxes are dropped on the way to it.
    while (!m_CompletionBoxes.empty() && !m_CompletionBoxes.front()) {
        m_CompletionBoxes.pop_front();
    }
    if (m_CompletionBoxes.empty()) {
        return;
    }
    CompletionBox& box = *m_CompletionBoxes.front();
    m_CompletionBoxes.pop_front();

    BlockSequenceHandler* sequencer = m_BlockSequenceHandler.Get();
    if (!sequencer) {
        engine::Log::Error(
            "CompletionArea: no BlockSequenceHandler is configured; slot " + std::to_string(index) + " stays empty");
        box.gameObject().SetActive(false);
        return;
    }
    const ColorType color = sequencer->GetRecommendedSpawnColor();
    if (!sequencer->CanSpawnBoxOfColor(color)) {
        // The slot stays empty for now; its box object waits in the pool, and the slot asks
        // again when a box ships or a brick is buffered (only its first refusal is traced).
        box.gameObject().SetActive(false);
        m_CompletionBoxes.emplace_back(&box);
        if (std::find(m_EmptySlots.begin(), m_EmptySlots.end(), index) == m_EmptySlots.end()) {
            engine::Trace::Emit("box_spawn_refused", { { "slot", index }, { "color", ToString(color) } });
            m_EmptySlots.push_back(index);
        }
        return;
    }
    // A slot that was refused earlier leaves the list once its spawn goes ahead; for other slots
    // this removes nothing.
    std::erase(m_EmptySlots, index);

    box.gameObject().SetActive(true);
    // Init has to run before the handlers are added below, because it clears OnBoxRemoved and
    // OnBoxSpawnCompleted. In the opposite order the area would not hear of the removal and the
    // slot would stay empty.
    box.Init(index, color, this);
    if (index >= 0 && index < static_cast<int>(m_BoxWaitingPositions.size())) {
        if (const engine::GameObject* slot = m_BoxWaitingPositions[static_cast<std::size_t>(index)].Get()) {
            box.transform().SetPositionAndRotation(slot->transform().Position(), slot->transform().Rotation());
        }
    }
    // The handlers hold a Ref, so a box animation that ends after the area is gone calls nothing
    // on it.
    engine::Ref<CompletionArea> self(this);
    box.OnBoxRemoved.Add([self](CompletionBox& removed) {
        if (self) {
            self->HandleBoxCompleted(removed);
        }
    });
    UpdateColorSpotCount(color, true);
    // The sequencer's count is reduced after the refusal test above, so a refused slot uses up
    // none of the colour's boxes.
    sequencer->ReduceBoxCountOfColor(color);
    m_CurrentBoxes.emplace_back(&box);
    engine::Trace::Emit("box_spawned", { { "slot", index }, { "color", ToString(color) } });
    box.PlaySpawnAnimation();
    // Adding this handler after the animation has started is early enough, since the event is
    // raised at the animation's end, 0.3 s later.
    box.OnBoxSpawnCompleted.Add([self](CompletionBox&) {
        if (self) {
            self->OnNewBoxAdded.Raise();
        }
    });
}

void CompletionArea::HandleBoxCompleted(CompletionBox& box)
{
    // The box enters the pool first so that the spawn below has one to take. Its colour is counted
    // off before that spawn, because the same object may come back from the pool and get a new
    // colour in Init.
    m_CompletionBoxes.emplace_back(&box);
    UpdateColorSpotCount(box.ColorType(), false);
    // This too must precede the spawn: if the pool hands out the same object, a later erase would
    // remove its new entry from the open list.
    std::erase_if(m_CurrentBoxes, [&box](const engine::Ref<CompletionBox>& b) { return b.Get() == &box; });
    SpawnCompletionBoxAt(box.Index());
    RefillEmptySlots();
}

void CompletionArea::RefillEmptySlots()
{
    const BlockSequenceHandler* sequencer = m_BlockSequenceHandler.Get();
    if (m_EmptySlots.empty() || !sequencer || !sequencer->CanSpawnBox()) {
        return;
    }
    // The loop runs over a copy because a successful spawn erases its slot from m_EmptySlots,
    // which would invalidate iterators into that list.
    const std::vector<int> slots = m_EmptySlots;
    for (int slot : slots) {
        SpawnCompletionBoxAt(slot);
    }
}

void CompletionArea::UpdateColorSpotCount(ColorType type, bool increase)
{
    // The entry stays at 0 after the last box of its colour has left, so the presence of a colour
    // does not mean that a box is open.
    if (int* count = m_ColorSpotCount.TryGet(type)) {
        *count += increase ? 1 : -1;
    } else {
        m_ColorSpotCount.insert(type, 1);
    }
}

std::vector<CompletionBox*> CompletionArea::OpenBoxesOfColor(ColorType type) const
{
    // The result keeps spawn order, which decides the box that is filled first. The plain pointers
    // are meant for use at once; code that runs callbacks in between should hold Refs, as
    // RemoveAllColoredBoxes does.
    std::vector<CompletionBox*> boxes;
    for (const auto& ref : m_CurrentBoxes) {
        if (CompletionBox* box = ref.Get(); box && box->ColorType() == type) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

bool CompletionArea::CanPlaceBlockWithDimension(ColorType type, Vector2Int dimension) const
{
    const std::vector<CompletionBox*> boxes = OpenBoxesOfColor(type);
    // For an empty list any_of gives false, so a colour without an open box takes no brick.
    return std::any_of(boxes.begin(), boxes.end(),
        [dimension](CompletionBox* box) { return box->CanPlaceBlockWithDimension(dimension); });
}

void CompletionArea::MoveBlockToSorting(LegoBlock& block)
{
    const std::vector<CompletionBox*> boxes = OpenBoxesOfColor(block.ColorType());
    if (boxes.empty()) {
        engine::Log::Error("MoveBlockToSorting Failed");
        return;
    }
    for (CompletionBox* box : boxes) {
        // This test and AddLegoToFreeSpot both rely on FindSpot, and the grid does not change
        // between them, so the placement gets the cell that the test found.
        if (box->CanPlaceBlockWithDimension(block.BlockDimension())) {
            box->AddLegoToFreeSpot(block);
            return;
        }
    }
    engine::Log::Error("NEXT FREE BOX NOT FOUND FIX THIS");
}

bool CompletionArea::HasPendingService(const LegoBlock& block) const
{
    return std::any_of(m_PlacementServices.begin(), m_PlacementServices.end(),
        [&block](const BoxPlacementService& s) { return s.Block.Get() == &block; });
}

bool CompletionArea::TryCreateBoxPlacementService(LegoBlock& block)
{
    if (HasPendingService(block)) {
        return false;
    }
    for (CompletionBox* box : OpenBoxesOfColor(block.ColorType())) {
        bool rotated = false;
        if (const std::optional<Vector2Int> cell = box->FindSpot(block.BlockDimension(), rotated)) {
            m_PlacementServices.push_back({ &block, box, *cell, rotated });
            // The cells are marked while the brick still waits in the buffer, so the next request
            // cannot get them. If one 2x2 gap is left, the first 2x2 brick reserves it and a
            // second one is turned down for this box.
            box->PlaceObject(*cell, block.BlockDimension(), rotated);
            return true;
        }
    }
    return false;
}

void CompletionArea::ConsumeNextService(int holdIndex)
{
    if (m_PlacementServices.empty()) {
        engine::Log::Error("ERROR: ConsumeNextService called when cant consume any more");
        return;
    }
    // Copied before the pop, since a reference into the queue would dangle while CarryOut uses it.
    const BoxPlacementService service = m_PlacementServices.front();
    m_PlacementServices.pop_front();
    CarryOut(service, holdIndex);
}

void CompletionArea::ConsumeServiceOf(const LegoBlock& block, int holdIndex)
{
    auto it = std::find_if(m_PlacementServices.begin(), m_PlacementServices.end(),
        [&block](const BoxPlacementService& s) { return s.Block.Get() == &block; });
    if (it == m_PlacementServices.end()) {
        engine::Log::Error("ERROR: ConsumeNextService called when cant consume any more (brick "
            + std::to_string(block.BlockID()) + " has no queued transfer)");
        return;
    }
    // The entry is copied and erased before the transfer runs, so it has left the queue even when
    // CarryOut finds the brick or the box gone.
    const BoxPlacementService service = *it;
    m_PlacementServices.erase(it);
    CarryOut(service, holdIndex);
}

void CompletionArea::CarryOut(const BoxPlacementService& service, int holdIndex)
{
    LegoBlock* block = service.Block.Get();
    CompletionBox* box = service.Box.Get();
    if (!block || !box) {
        engine::Log::Error("CompletionArea: a queued transfer lost its brick or its box; nothing moves");
        return;
    }
    // A negative holdIndex means that no position was given, and the trace then carries a JSON
    // null.
    engine::Trace::Emit("buffer_transfer",
        { { "brick", block->BlockID() }, { "hold", holdIndex >= 0 ? nlohmann::json(holdIndex) : nlohmann::json() },
            { "slot", box->Index() }, { "cell", { service.Index.x, service.Index.y } },
            { "rotated", service.IsRotated } });
    block->ResetBody();
    // The cells were marked at reservation, so the brick goes straight to its cell.
    // AddLegoToFreeSpot would search again and mark a second set.
    box->AddLegoToGridPos(*block, service.Index, service.IsRotated);
}

BoxStateDict CompletionArea::GetCurrentBoxStateData() const
{
    BoxStateDict state;
    for (const auto& ref : m_CurrentBoxes) {
        const CompletionBox* box = ref.Get();
        if (!box) {
            continue;
        }
        // Reserved cells no longer count as free here, even if their bricks are still waiting or
        // flying. Two boxes of one colour with 3 and 5 free cells give a count of 2 and a sum of
        // 8.
        if (CurrentBoxState* entry = state.TryGet(box->ColorType())) {
            entry->BoxCount += 1;
            entry->FreeSpotCounts += box->GetFreeSpotCount();
        } else {
            state.insert(box->ColorType(), { 1, box->GetFreeSpotCount() });
        }
    }
    return state;
}

int CompletionArea::GetBoxSpotCount() const
{
    return m_CompletionBox ? m_CompletionBox->GetSpotCount() : 0;
}

void CompletionArea::RemoveFromBlockDict(LegoBlock& block)
{
    if (BlockFigureInitializer* figure = m_BlockFigureInit.Get()) {
        figure->UpdateAllBlockDict(block, true);
    } else {
        engine::Log::Error("CompletionArea: no BlockFigureInitializer is configured; brick "
            + std::to_string(block.BlockID()) + " is not counted off");
    }
}

void CompletionArea::TriggerBlocksShipped(int blockCount)
{
    if (m_OnBlocksShipped) {
        m_OnBlocksShipped->Raise(blockCount);
    }
}

CompletionBox* CompletionArea::BoxAt(int index) const
{
    for (const auto& ref : m_CurrentBoxes) {
        if (CompletionBox* box = ref.Get(); box && box->Index() == index) {
            return box;
        }
    }
    return nullptr;
}

void CompletionArea::SwitchOutBox(int index)
{
    CompletionBox* box = BoxAt(index);
    if (!box) {
        engine::Log::Warning(
            "CompletionArea: SwitchOutBox(" + std::to_string(index) + ") finds no open box on that slot");
        return;
    }
    // This skips the haptics, the shipped count and the sound of TriggerCompleted. The slot is
    // still refilled, because the end of the animation raises OnBoxRemoved.
    box->PlayHideAnimation();
}

void CompletionArea::RemoveAllColoredBoxes(int value)
{
    const auto color = static_cast<ColorType>(value);
    engine::Trace::Emit("color_completed", { { "color", ToString(color) } });
    // The boxes are collected as Refs up front, because completing a tween below can run callbacks
    // that change the open list or remove a box.
    std::vector<engine::Ref<CompletionBox>> boxes;
    for (CompletionBox* box : OpenBoxesOfColor(color)) {
        boxes.emplace_back(box);
    }
    if (boxes.empty()) {
        engine::Log::Warning(std::string("No boxes found for color ") + ToString(color) + " to remove.");
        return;
    }
    for (const auto& ref : boxes) {
        // A box without free cells is left alone here: all its cells are reserved, and it ships by
        // itself when the last brick lands.
        CompletionBox* box = ref.Get();
        // A box already shipping (or re-used for another colour meanwhile) is not shipped twice.
        if (!box || box->GetFreeSpotCount() <= 0 || box->gameObject().IsBeingDestroyed() || box->IsCompleting()
            || box->ColorType() != color) {
            continue;
        }
        // The try block sits inside the loop, so an exception from one box does not keep the
        // others from shipping.
        try {
            engine::Tweens::KillTarget(box->transform(), true);
            // Asked again because completing the tween may have run its callback. A box at the end
            // of its rise goes through HandleBoxCompleted there and can return in another colour.
            if (!ref || ref->IsCompleting() || ref->ColorType() != color) {
                continue;
            }
            box->TriggerCompleted();
        } catch (const std::exception& e) {
            engine::Log::Warning("Skipping box " + box->gameObject().Name() + " due to exception: " + e.what());
        }
    }
}
