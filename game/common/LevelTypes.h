#pragma once
// Enumerations shared by the level data, the figure and the boxes, with their names as they
// appear in level files and traces, and the integer pair used for footprints, cells and
// grid extents.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

// Channels carry a colour as its int value, so the numbers are part of the contract.
enum class ColorType { Color_1 = 0, Color_2 = 1, Color_3 = 2, Color_4 = 3, Color_5 = 4, Color_6 = 5, NONE = 999 };

enum class BlockDimensionType { _1x1 = 0, _1x2 = 1, _2x2 = 2, _2x3 = 3 };

enum class BoxTypes { _3x3 = 0, _2x4 = 1, _3x4 = 2, _4x4 = 3 };

enum class LevelDifficulty { Easy = 0, Medium = 1, Hard = 2 };

// The enumerator name ("Color_3", "_2x4", "Medium"); "?" for a value outside the enumeration.
const char* ToString(ColorType value);
const char* ToString(BlockDimensionType value);
const char* ToString(BoxTypes value);
const char* ToString(LevelDifficulty value);

// Exact, case-sensitive enumerator names. NONE is not a colour a level may use, so
// ColorTypeFromString refuses it.
std::optional<ColorType> ColorTypeFromString(std::string_view name);
std::optional<BlockDimensionType> BlockDimensionTypeFromString(std::string_view name);
std::optional<BoxTypes> BoxTypesFromString(std::string_view name);
std::optional<LevelDifficulty> LevelDifficultyFromString(std::string_view name);

// The six brick colours in enumeration order.
inline constexpr ColorType BRICK_COLORS[] = { ColorType::Color_1, ColorType::Color_2, ColorType::Color_3,
    ColorType::Color_4, ColorType::Color_5, ColorType::Color_6 };

struct Vector2Int {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
    // Orders by x, then y.
    friend constexpr bool operator<(Vector2Int a, Vector2Int b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

template <> struct std::hash<Vector2Int> {
    std::size_t operator()(Vector2Int v) const noexcept
    {
        return std::hash<long long>()((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned int>(v.y));
    }
};

// The footprint in studs of a named brick size: _2x3 is (2, 3).
Vector2Int ToFootprint(BlockDimensionType type);
// The name of a footprint, exactly as written: (3, 2) is not one of the four.
std::optional<BlockDimensionType> BlockDimensionTypeOf(Vector2Int footprint);
