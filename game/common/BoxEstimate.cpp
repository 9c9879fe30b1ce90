#include "game/common/BoxEstimate.h"

#include <algorithm>
#include <functional>

void BlockInfo::AddDimension(Vector2Int dim)
{
    for (auto& [footprint, count] : BlockTypes) {
        if (footprint == dim) {
            ++count;
            return;
        }
    }
    BlockTypes.emplace_back(dim, 1);
}

std::string BlockInfo::GetFormattedData() const
{
    std::string text;
    for (const auto& [footprint, count] : BlockTypes) {
        text += std::to_string(footprint.x) + "x" + std::to_string(footprint.y) + " - " + std::to_string(count)
            + " blocks\n";
    }
    return text;
}

int BlockInfo::CountOf(Vector2Int dim) const
{
    for (const auto& [footprint, count] : BlockTypes) {
        if (footprint == dim)
            return count;
    }
    return 0;
}

BlockDimensionReport GetBlockDimensionCount(const std::vector<BrickFootprint>& bricks)
{
    BlockDimensionReport result;
    for (const BrickFootprint& brick : bricks) {
        auto entry = std::find_if(
            result.counts.begin(), result.counts.end(), [&](const auto& pair) { return pair.first == brick.color; });
        if (entry == result.counts.end()) {
            result.counts.emplace_back(brick.color, BlockInfo {});
            entry = std::prev(result.counts.end());
        }
        entry->second.AddDimension(brick.dimension);
    }
    for (const auto& [color, info] : result.counts) {
        result.report += std::string("\n") + ToString(color) + "\n";
        result.report += std::string(20, '-') + "\n";
        result.report += info.GetFormattedData() + "\n";
    }
    return result;
}

Vector2Int GetBoxIntVector(BoxTypes type)
{
    switch (type) {
    case BoxTypes::_3x4:
        return { 3, 4 };
    case BoxTypes::_3x3:
        return { 3, 3 };
    case BoxTypes::_4x4:
        return { 4, 4 };
    default:
        return { 2, 4 };
    }
}

int GetBoxArea(BoxTypes type)
{
    switch (type) {
    case BoxTypes::_3x3:
        return 9;
    case BoxTypes::_2x4:
        return 8;
    case BoxTypes::_3x4:
        return 12;
    case BoxTypes::_4x4:
        return 16;
    default:
        return 0;
    }
}

bool CanOnlyFitOne(Vector2Int dimension, Vector2Int boxDimension)
{
    if (dimension.x <= 0 || dimension.y <= 0 || boxDimension.x <= 0 || boxDimension.y <= 0)
        return false;
    if (boxDimension.x < dimension.x || boxDimension.y < dimension.y)
        return false;
    return (boxDimension.x / dimension.x) * (boxDimension.y / dimension.y) == 1;
}

ColorBoxCounts EstimateBoxCounts(BoxTypes type, const BlockDimensionCounts& counts)
{
    const Vector2Int extent = GetBoxIntVector(type);
    const int capacity = GetBoxArea(type);
    ColorBoxCounts result;
    for (const auto& [color, info] : counts) {
        std::vector<int> boxes;
        std::vector<int> rest;
        for (const auto& [footprint, count] : info.BlockTypes) {
            const int area = footprint.x * footprint.y;
            auto& target = CanOnlyFitOne(footprint, extent) ? boxes : rest;
            target.insert(target.end(), static_cast<std::size_t>(count), area);
        }
        std::sort(rest.begin(), rest.end(), std::greater<int>());
        for (int area : rest) {
            auto box = std::find_if(boxes.begin(), boxes.end(), [&](int held) { return held + area <= capacity; });
            if (box != boxes.end())
                *box += area;
            else
                boxes.push_back(area);
        }
        result.emplace_back(color, static_cast<int>(boxes.size()));
    }
    return result;
}

BoxCountEstimate GetValidateCompletionBoxCounts(BoxTypes type, const std::vector<BrickFootprint>& bricks)
{
    BlockDimensionReport counts = GetBlockDimensionCount(bricks);
    return { EstimateBoxCounts(type, counts.counts), std::move(counts.report) };
}
