#pragma once
// Decides the colour of each new completion box and how many boxes of each colour the level
// may still spawn.
//
// GetRecommendedSpawnColor, in this order:
// 1. While entries of the level's colour sequence remain, the next entry (used up whether or
//    not its colour may still be spawned).
// 2. A spawnable colour whose every brick not yet in a box waits in the buffer (buffer order).
// 3. With more free hold positions than m_MinimumSpotCount (demand rule): the spawnable colour
//    with the most removable figure cells minus the free cells of its open boxes; ties keep
//    the colour entered first.
// 4. Otherwise (buffer relief): the first buffered colour whose cells fill a box, spawnable or
//    not; else the spawnable colour with the most buffered bricks, ties to the later colour.
// Nothing qualifying in 3 or 4 gives Color_1. The enumeration order of every input table
// decides ties, so all of them keep insertion order.
//
// Before the buffer has built its hold positions (one frame after it starts) every configured
// hold position counts as free.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

class BlockFigureInitializer;
class BlockSorter;
class CompletionArea;
struct CurrentBoxState;
struct SorterBlockData;

class BlockSequenceHandler : public engine::Component {
public:
    // Everything one recommendation past the sequence reads.
    struct RuleInputs {
        int capacity = 0;
        const SerializedDictionary<ColorType, CurrentBoxState>* boxState = nullptr;
        const SerializedDictionary<ColorType, SorterBlockData>* bufferData = nullptr;
        const SerializedDictionary<ColorType, int>* removable = nullptr;
        const SerializedDictionary<ColorType, int>* outstanding = nullptr;
        int freeHoldPositions = 0;
    };

    // How many more boxes of each colour the level may spawn; a colour without an entry may
    // not be spawned. The sequencer keeps its own table and counts it down.
    void UpdateBoxLimits(ColorToCountDict boxLimitCount) { m_BoxLimitsCount = std::move(boxLimitCount); }
    // The level's leading colour sequence; the next box takes its first entry.
    void UpdateColorSequence(std::vector<ColorType> colors)
    {
        m_ColorSequence = std::move(colors);
        m_ColorSequenceIndex = 0;
    }

    // True when the limits add up to more than 0.
    bool CanSpawnBox() const;
    // True when type has an entry above 0.
    bool CanSpawnBoxOfColor(ColorType type) const;
    // One box fewer of type; a colour without an entry throws std::out_of_range.
    void ReduceBoxCountOfColor(ColorType type);
    ColorType GetRecommendedSpawnColor();
    // The rules after the sequence (steps 2 to 4 above) on given inputs. A buffered colour
    // without an outstanding-brick entry throws std::out_of_range.
    ColorType ApplyRules(const RuleInputs& inputs) const;
    // Diagnostic: "===", the colour's name and its removable cells, as error lines per colour.
    void PrintRemovableCount() const;

    const ColorToCountDict& BoxLimits() const { return m_BoxLimitsCount; }
    const std::vector<ColorType>& ColorSequence() const { return m_ColorSequence; }
    int ColorSequenceIndex() const { return m_ColorSequenceIndex; }

    // Configuration (set by the scene).
    engine::Ref<BlockFigureInitializer> m_FigureInitializer;
    engine::Ref<BlockSorter> m_BlockSorter;
    engine::Ref<CompletionArea> m_CompletionArea;
    int m_MinimumSpotCount = 2;

private:
    ColorToCountDict m_BoxLimitsCount;
    std::vector<ColorType> m_ColorSequence;
    int m_ColorSequenceIndex = 0;
};
