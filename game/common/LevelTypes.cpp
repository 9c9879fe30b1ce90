/*
 * Translates the level enumerations to and from their names through one constant table per
 * enumeration, scanned in both directions so that writing and reading cannot disagree. Footprints
 * come from a switch instead, and the reverse lookup tries that switch on each size in the name
 * table. Input that matches nothing yields "?", a zero footprint or an empty optional.
 */
#include "game/common/LevelTypes.h"

#include <array>
#include <utility>

namespace {

// N must equal the number of rows: a spare slot would hold a null name, which ValueOf must not
// compare against.
template <typename E, std::size_t N> using NameTable = std::array<std::pair<E, const char*>, N>;

// NONE has a row so that ToString can print it; ColorTypeFromString has to filter it out again.
constexpr NameTable<ColorType, 7> COLOR_NAMES { { { ColorType::Color_1, "Color_1" }, { ColorType::Color_2, "Color_2" },
    { ColorType::Color_3, "Color_3" }, { ColorType::Color_4, "Color_4" }, { ColorType::Color_5, "Color_5" },
    { ColorType::Color_6, "Color_6" }, { ColorType::NONE, "NONE" } } };

constexpr NameTable<BlockDimensionType, 4> DIMENSION_NAMES { { { BlockDimensionType::_1x1, "_1x1" },
    { BlockDimensionType::_1x2, "_1x2" }, { BlockDimensionType::_2x2, "_2x2" },
    { BlockDimensionType::_2x3, "_2x3" } } };

constexpr NameTable<BoxTypes, 4> BOX_NAMES { { { BoxTypes::_3x3, "_3x3" }, { BoxTypes::_2x4, "_2x4" },
    { BoxTypes::_3x4, "_3x4" }, { BoxTypes::_4x4, "_4x4" } } };

constexpr NameTable<LevelDifficulty, 3> DIFFICULTY_NAMES { { { LevelDifficulty::Easy, "Easy" },
    { LevelDifficulty::Medium, "Medium" }, { LevelDifficulty::Hard, "Hard" } } };

template <typename E, std::size_t N> const char* NameOf(const NameTable<E, N>& table, E value)
{
    for (const auto& [entry, name] : table) {
        if (entry == value)
            return name;
    }
    return "?";
}

template <typename E, std::size_t N> std::optional<E> ValueOf(const NameTable<E, N>& table, std::string_view name)
{
    for (const auto& [entry, entryName] : table) {
        if (name == entryName)
            return entry;
    }
    return std::nullopt;
}

} // namespace

const char* ToString(ColorType value)
{
    return NameOf(COLOR_NAMES, value);
}
const char* ToString(BlockDimensionType value)
{
    return NameOf(DIMENSION_NAMES, value);
}
const char* ToString(BoxTypes value)
{
    return NameOf(BOX_NAMES, value);
}
const char* ToString(LevelDifficulty value)
{
    return NameOf(DIFFICULTY_NAMES, value);
}

std::optional<ColorType> ColorTypeFromString(std::string_view name)
{
    auto value = ValueOf(COLOR_NAMES, name);
    // An empty optional compares unequal to NONE, so an unknown name skips this branch and is
    // returned empty below.
    if (value == ColorType::NONE)
        return std::nullopt;
    return value;
}

std::optional<BlockDimensionType> BlockDimensionTypeFromString(std::string_view name)
{
    return ValueOf(DIMENSION_NAMES, name);
}

std::optional<BoxTypes> BoxTypesFromString(std::string_view name)
{
    return ValueOf(BOX_NAMES, name);
}

std::optional<LevelDifficulty> LevelDifficultyFromString(std::string_view name)
{
    return ValueOf(DIFFICULTY_NAMES, name);
}

Vector2Int ToFootprint(BlockDimensionType type)
{
    switch (type) {
    case BlockDimensionType::_1x1:
        return { 1, 1 };
    case BlockDimensionType::_1x2:
        return { 1, 2 };
    case BlockDimensionType::_2x2:
        return { 2, 2 };
    case BlockDimensionType::_2x3:
        return { 2, 3 };
    }
    return { 0, 0 };
}

std::optional<BlockDimensionType> BlockDimensionTypeOf(Vector2Int footprint)
{
    // A new size needs both a table row and a case in ToFootprint; with the row alone it would
    // match (0, 0). For (2, 3) the first three rows differ and _2x3 is returned.
    for (const auto& [type, name] : DIMENSION_NAMES) {
        if (ToFootprint(type) == footprint)
            return type;
    }
    return std::nullopt;
}
