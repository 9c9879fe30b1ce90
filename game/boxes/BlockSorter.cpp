/*
 * Keeps bricks waiting on a row of hold positions, held in one optional vector whose index is the
 * position's number for callers. A brick enters through MoveBlockToSorting, which counts its
 * colour, takes the lowest free entry, starts the flight and then reports the change through
 * traces and notifications; TriggerRemoved later lowers the count and frees the entry. The queries
 * work from the same vector on each call, so they see a brick as soon as its flight starts. One
 * flag, shared by placing and removing, tells whether the low-space warning is running.
 */
#include "game/boxes/BlockSorter.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/figure/LegoBlock.h"

namespace {

constexpr float FLY_TO_HOLD_SECONDS = 0.5f;

} // namespace

void BlockSorter::Start()
{
    m_ColorToCountDict.clear();
    StartRoutine(BuildPositions());
}

engine::Routine BlockSorter::BuildPositions()
{
    co_await engine::NextFrame();
    BuildPositionsNow();
}

void BlockSorter::BuildPositionsNow()
{
    // The list is built aside and assigned whole at the end, so HasPositions() turns true once
    // every entry is ready. A missing marker moves the later indexes down: with markers A,
    // missing, C, the entry for C gets index 1, not 2.
    std::vector<HoldPosition> positions;
    positions.reserve(m_BufferPositions.size());
    engine::GameObject* holder = m_PositionHolder.Get();
    for (const auto& ref : m_BufferPositions) {
        engine::GameObject* marker = ref.Get();
        if (!marker) {
            engine::Log::Warning("BlockSorter: a configured hold position marker is missing; it is left out");
            continue;
        }
        if (holder) {
            marker->transform().SetParent(&holder->transform(), true);
        }
        HoldPosition position;
        position.IsFree = true;
        position.PointObject = marker;
        position.Position = marker->transform().Position() + m_Offset;
        positions.push_back(std::move(position));
    }
    m_PositionData = std::move(positions);
}

void BlockSorter::FollowMarkers()
{
    if (!m_PositionData) {
        return;
    }
    for (HoldPosition& position : *m_PositionData) {
        const engine::GameObject* marker = position.PointObject.Get();
        // An entry whose marker is gone keeps its last known point, and a brick on it stays there.
        if (!marker) {
            continue;
        }
        position.Position = marker->transform().Position() + m_Offset;
        if (LegoBlock* brick = position.CurrentBlock.Get()) {
            // Completing the flight runs its end (the idle turn) before the brick moves on.
            engine::Tweens::KillTarget(brick->transform(), true);
            brick->transform().SetPosition(position.Position);
        }
    }
}

const std::vector<HoldPosition>& BlockSorter::Positions() const
{
    // A static empty list lets the function return a reference in both states; a temporary would
    // dangle.
    static const std::vector<HoldPosition> NONE;
    return m_PositionData ? *m_PositionData : NONE;
}

void BlockSorter::MoveBlockToSorting(LegoBlock& block)
{
    // This test comes before the colour count changes, so a refused brick leaves the count as it
    // was. Before the positions are built the free count is 0, so an early call ends here too.
    if (GetFreeSpotCount() <= 0) {
        engine::Log::Error(
            "BlockSorter: no free hold position for brick " + std::to_string(block.BlockID()) + "; it is not buffered");
        return;
    }
    UpdateColorDict(block.ColorType(), 1);
    SetToNextFreeBufferSpot(block);
}

void BlockSorter::SetToNextFreeBufferSpot(LegoBlock& block)
{
    if (!m_PositionData) {
        engine::Log::Error("BlockSorter: the hold positions are not built yet; brick " + std::to_string(block.BlockID())
            + " is not buffered");
        return;
    }
    std::vector<HoldPosition>& positions = *m_PositionData;
    // The scan stops at the lowest free index, so gaps left by removals are filled first: with 0
    // and 2 taken, the next brick goes to 1.
    int index = -1;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i].IsFree) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        engine::Log::Error(
            "BlockSorter: no free hold position for brick " + std::to_string(block.BlockID()) + "; it is not buffered");
        return;
    }
    HoldPosition& position = positions[static_cast<std::size_t>(index)];

    block.RotateBody();
    block.ShrinkBody(0.5f);
    // The callback holds a Ref because the brick may be gone when the flight ends; the idle turn
    // is then skipped.
    engine::Ref<LegoBlock> brickRef(&block);
    engine::Tweens::Move(block.transform(), position.Position, FLY_TO_HOLD_SECONDS).OnComplete([brickRef] {
        if (LegoBlock* b = brickRef.Get()) {
            b->StartIdleBodyRotate();
        }
    });
    position.ShrinkObject(0.4f, 0.0f);
    // The entry is marked as taken before OnBlockBuffered is raised, so a listener that queries
    // the buffer already finds this brick and the lower free count.
    position.IsFree = false;
    position.CurrentBlock = &block;
    engine::Trace::Emit("brick_to_buffer", { { "brick", block.BlockID() }, { "hold", index } });
    OnBlockBuffered.Raise();

    // Counted after the listeners ran, so a position freed by one of them is included. With the
    // default limit of 2, a count of 3 stops the warning, while 2, 1 or 0 asks for it.
    const int freeCount = GetFreeSpotCount();
    if (freeCount > m_WarningPlayCount) {
        StopWarningOnRemainingSpots();
    } else {
        TriggerWarningOnRemainingSpots();
    }
    if (freeCount <= 0) {
        engine::Trace::Emit("buffer_full");
        OnAllSpotsOccupied.Raise();
    }
}

void BlockSorter::TriggerRemoved(int index)
{
    if (!m_PositionData || index < 0 || index >= static_cast<int>(m_PositionData->size())) {
        engine::Log::Error("BlockSorter: TriggerRemoved(" + std::to_string(index) + ") names no hold position");
        return;
    }
    StopWarningOnRemainingSpots();
    HoldPosition& position = (*m_PositionData)[static_cast<std::size_t>(index)];
    // The colour is read while the entry still refers to its brick. The position is freed below
    // even when the brick object no longer exists.
    if (LegoBlock* block = position.CurrentBlock.Get()) {
        UpdateColorDict(block->ColorType(), -1);
    } else {
        engine::Log::Error("Data Current Block is Null");
    }
    position.SetFree();
    position.ResetPointScale(0.2f, 0.3f);
}

std::map<int, engine::Ref<LegoBlock>> BlockSorter::GetBlocksOfColor(ColorType blockColor) const
{
    std::map<int, engine::Ref<LegoBlock>> blocks;
    const std::vector<HoldPosition>& positions = Positions();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const HoldPosition& p = positions[i];
        if (LegoBlock* block = p.CurrentBlock.Get(); !p.IsFree && block && block->ColorType() == blockColor) {
            // The key is the index TriggerRemoved expects, so a caller can free the position of a
            // brick it has moved on.
            blocks.emplace(static_cast<int>(i), block);
        }
    }
    if (blocks.empty()) {
        engine::Log::Warning(std::string("BlockSorter: No blocks found for color ") + ToString(blockColor));
    }
    return blocks;
}

std::vector<ColorType> BlockSorter::GetColorList() const
{
    std::vector<ColorType> colors;
    for (const HoldPosition& p : Positions()) {
        const LegoBlock* block = p.CurrentBlock.Get();
        if (p.IsFree || !block) {
            continue;
        }
        // The linear search keeps the order of first occurrence: red, blue, red gives red, blue.
        if (std::find(colors.begin(), colors.end(), block->ColorType()) == colors.end()) {
            colors.push_back(block->ColorType());
        }
    }
    return colors;
}

int BlockSorter::GetFreeSpotCount() const
{
    int count = 0;
    for (const HoldPosition& p : Positions()) {
        count += p.IsFree ? 1 : 0;
    }
    return count;
}

SorterBlockDict BlockSorter::GetBlockData() const
{
    SorterBlockDict data;
    for (const HoldPosition& p : Positions()) {
        const LegoBlock* block = p.CurrentBlock.Get();
        if (!block) {
            continue;
        }
        // TryGet gives access to the stored entry, so the sums grow in place. Two bricks of one
        // colour with 4 and 6 spots end as a count of 2 and a total of 10.
        if (SorterBlockData* entry = data.TryGet(block->ColorType())) {
            entry->BlockCount += 1;
            entry->TotalSpotSize += block->GetSpotCount();
        } else {
            data.insert(block->ColorType(), { 1, block->GetSpotCount() });
        }
    }
    return data;
}

void BlockSorter::UpdateColorDict(ColorType type, int value)
{
    // The value is a signed change, +1 on buffering and -1 on removal. An entry is not erased when
    // it returns to 0, so readers should test the number and not whether the colour is present.
    if (int* count = m_ColorToCountDict.TryGet(type)) {
        *count += value;
    } else {
        m_ColorToCountDict.insert(type, value);
    }
}

void BlockSorter::TriggerWarningOnRemainingSpots()
{
    // Repeated calls end here: when the free count goes from 2 to 1 with the warning running, the
    // pulse on the remaining position is not started again.
    if (m_IsWarningPlaying) {
        return;
    }
    m_IsWarningPlaying = true;
    if (!m_PositionData) {
        return;
    }
    for (HoldPosition& p : *m_PositionData) {
        if (p.IsFree) {
            p.PlayWarning();
        }
    }
}

void BlockSorter::StopWarningOnRemainingSpots()
{
    if (!m_IsWarningPlaying) {
        return;
    }
    // With the flag cleared, the next low count starts the warning afresh on the positions that
    // are free then.
    m_IsWarningPlaying = false;
    if (!m_PositionData) {
        return;
    }
    for (HoldPosition& p : *m_PositionData) {
        if (p.IsFree) {
            p.StopWarning();
        }
    }
}
