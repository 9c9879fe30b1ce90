/*
 * Chooses the next box colour, either from the level's sequence or by gathering the current box,
 * buffer and figure tables into RuleInputs for ApplyRules. ApplyRules changes no state, but
 * GetRecommendedSpawnColor uses up a sequence entry on each call, so it can't serve as a preview.
 * Neither lowers the limits; that takes a separate ReduceBoxCountOfColor call.
 */
#include "game/boxes/BlockSequenceHandler.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/figure/BlockFigureInitializer.h"

bool BlockSequenceHandler::CanSpawnBox() const
{
    int total = 0;
    for (const auto& [color, count] : m_BoxLimitsCount) {
        total += count;
    }
    return total > 0;
}

bool BlockSequenceHandler::CanSpawnBoxOfColor(ColorType type) const
{
    const int* count = m_BoxLimitsCount.TryGet(type);
    return count && *count > 0;
}

void BlockSequenceHandler::ReduceBoxCountOfColor(ColorType type)
{
    // There is no stop at 0, so check CanSpawnBoxOfColor first: a negative count would also lower
    // the sum that CanSpawnBox tests.
    m_BoxLimitsCount.at(type) -= 1;
}

ColorType BlockSequenceHandler::GetRecommendedSpawnColor()
{
    if (m_ColorSequenceIndex < static_cast<int>(m_ColorSequence.size())) {
        return m_ColorSequence[static_cast<std::size_t>(m_ColorSequenceIndex++)];
    }

    // RuleInputs holds only pointers, so this empty table and the two local tables below must
    // outlive the ApplyRules call.
    const SerializedDictionary<ColorType, int> none;
    const CompletionArea* area = m_CompletionArea.Get();
    const BlockSorter* sorter = m_BlockSorter.Get();
    BlockFigureInitializer* figure = m_FigureInitializer.Get();
    const BoxStateDict boxState = area ? area->GetCurrentBoxStateData() : BoxStateDict {};
    const SorterBlockDict bufferData = sorter ? sorter->GetBlockData() : SorterBlockDict {};

    RuleInputs inputs;
    inputs.capacity = area ? area->GetBoxSpotCount() : 0;
    inputs.boxState = &boxState;
    inputs.bufferData = &bufferData;
    inputs.removable = figure ? &figure->GetRemovableBlockData() : &none;
    inputs.outstanding = figure ? &figure->GetAllColorBlockCountData() : &none;
    if (sorter) {
        inputs.freeHoldPositions
            = sorter->HasPositions() ? sorter->GetFreeSpotCount() : sorter->ConfiguredPositionCount();
    }
    return ApplyRules(inputs);
}

ColorType BlockSequenceHandler::ApplyRules(const RuleInputs& inputs) const
{
    const SerializedDictionary<ColorType, CurrentBoxState> noBoxes;
    const SerializedDictionary<ColorType, SorterBlockData> noBuffer;
    const SerializedDictionary<ColorType, int> noCounts;
    const auto& boxState = inputs.boxState ? *inputs.boxState : noBoxes;
    const auto& buffer = inputs.bufferData ? *inputs.bufferData : noBuffer;
    const auto& removable = inputs.removable ? *inputs.removable : noCounts;
    const auto& outstanding = inputs.outstanding ? *inputs.outstanding : noCounts;

    for (const auto& [color, data] : buffer) {
        // The limit is tested first, so the outstanding entry is looked up, and can throw, only
        // for spawnable colours. With 6 bricks outstanding, 6 buffered qualify and 5 don't.
        if (CanSpawnBoxOfColor(color) && data.BlockCount >= outstanding.at(color)) {
            return color;
        }
    }

    std::optional<ColorType> best;
    // The comparison is strict: with a minimum of 2, this branch needs at least 3 free positions.
    if (inputs.freeHoldPositions > m_MinimumSpotCount) {
        int bestScore = 0;
        for (const auto& [color, cells] : removable) {
            const CurrentBoxState* open = boxState.TryGet(color);
            // 12 removable cells with 4 free in an open box score 8. Scores can be negative, so
            // the !best test below lets the first spawnable colour in even under the initial
            // bestScore of 0.
            const int score = cells - (open ? open->FreeSpotCounts : 0);
            if (CanSpawnBoxOfColor(color) && (!best || score > bestScore)) {
                best = color;
                bestScore = score;
            }
        }
    } else {
        int bestCount = 0;
        for (const auto& [color, data] : buffer) {
            // This returns at once, even over a best found earlier in the loop. Without a
            // completion area the capacity is 0, so a size of 0 or more is enough.
            if (data.TotalSpotSize >= inputs.capacity) {
                return color;
            }
            // With counts 3, 5, 5 the third colour wins, since >= hands ties onward.
            if (CanSpawnBoxOfColor(color) && (!best || data.BlockCount >= bestCount)) {
                best = color;
                bestCount = data.BlockCount;
            }
        }
    }
    // The fallback isn't checked against the limits, so a returned colour is no proof that a box
    // of it may still spawn.
    return best.value_or(ColorType::Color_1);
}

void BlockSequenceHandler::PrintRemovableCount() const
{
    BlockFigureInitializer* figure = m_FigureInitializer.Get();
    if (!figure) {
        return;
    }
    for (const auto& [color, cells] : figure->GetRemovableBlockData()) {
        engine::Log::Error("===");
        engine::Log::Error(ToString(color));
        engine::Log::Error(std::to_string(cells));
    }
}
