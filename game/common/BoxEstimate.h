#pragma once
// The per-colour estimate of how many completion boxes a level needs, from its bricks'
// footprints and its box type. Pure functions: the level component logs the report text they
// return and hands the counts to the box colour sequencing as its box limits.

#include <string>
#include <utility>
#include <vector>

#include "game/common/LevelTypes.h"

// Footprint counts of one colour. Footprints stay in order of first insertion.
struct BlockInfo {
    std::vector<std::pair<Vector2Int, int>> BlockTypes;

    void AddDimension(Vector2Int dim);
    // One line "{x}x{y} - {count} blocks" per footprint, each ending in a line break.
    std::string GetFormattedData() const;
    int CountOf(Vector2Int dim) const;
};

struct BrickFootprint {
    ColorType color = ColorType::NONE;
    Vector2Int dimension;
};

// Colours in order of their first brick.
using BlockDimensionCounts = std::vector<std::pair<ColorType, BlockInfo>>;
using ColorBoxCounts = std::vector<std::pair<ColorType, int>>;

struct BlockDimensionReport {
    BlockDimensionCounts counts;
    // Per colour: "\n<colour name>\n", 20 '-' and "\n", the colour's GetFormattedData() and "\n".
    std::string report;
};

struct BoxCountEstimate {
    ColorBoxCounts boxes;
    // The footprint report the estimate was made from.
    std::string report;
};

// bricks in brick-number order.
BlockDimensionReport GetBlockDimensionCount(const std::vector<BrickFootprint>& bricks);

// The box extent (x, y): (3, 3), (2, 4), (3, 4), (4, 4); (2, 4) for a value outside the enumeration.
Vector2Int GetBoxIntVector(BoxTypes type);
// Cells of a box: 9, 8, 12, 16; 0 for a value outside the enumeration, so that every brick
// then opens a box of its own.
int GetBoxArea(BoxTypes type);

// True when the footprint, unturned, fits the box exactly once (integer division per axis).
bool CanOnlyFitOne(Vector2Int dimension, Vector2Int boxDimension);

// First-fit-decreasing by cell count. Bricks that fit only once open a box each, and those
// boxes take smaller bricks afterwards. One entry per colour present, in the colours' order.
BoxCountEstimate GetValidateCompletionBoxCounts(BoxTypes type, const std::vector<BrickFootprint>& bricks);
ColorBoxCounts EstimateBoxCounts(BoxTypes type, const BlockDimensionCounts& counts);
