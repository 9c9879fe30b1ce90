#pragma once
// A level as it is stored in content/levels/<name>.json, its checked loader and its writer.
//
// Brick geometry, in studs and brick layers: `position` is (x, layer, z) of the stud cell at
// the brick's lowest x and lowest z corner. `size` is always one of the four footprints
// (1, 1), (1, 2), (2, 2), (2, 3); with rotation 0 the brick covers size.x studs along x and
// size.y along z, with rotation 90 it is turned a quarter about the vertical axis and covers
// size.y along x and size.x along z. FootprintExtent gives the covered extent.
//
// Limits, refused by the loader with a message naming the field: at most MAX_LEVEL_BRICKS
// bricks (far above any level a person plays; the loader's cost grows linearly up to it), x
// and z in -MAX_BRICK_COORDINATE ... MAX_BRICK_COORDINATE, the layer in 0 ... MAX_BRICK_LAYER,
// at most MAX_COLOR_SEQUENCE entries in colorSequence, no list or object nested deeper than
// engine::MAX_JSON_DEPTH.
//
// The file lists each brick's blockers (`blockedBy`); the loader derives the dependents
// (`blocks`), so brick B is in A's blockedBy exactly when A is in B's blocks.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "game/common/ColorPalette.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

constexpr std::size_t MAX_LEVEL_BRICKS = 20000;
constexpr int MAX_BRICK_COORDINATE = 1000;
constexpr int MAX_BRICK_LAYER = 1000;
constexpr std::size_t MAX_COLOR_SEQUENCE = 1000;

struct BrickRecord {
    int id = 0;
    ColorType color = ColorType::Color_1;
    Vector2Int size { 1, 1 };
    glm::ivec3 position { 0, 0, 0 };
    int rotation = 0;
    std::vector<int> blockedBy;
    // Derived by the loader (and by DeriveDependents), ascending ids; not stored in the file.
    std::vector<int> blocks;
};

// The same type as the colour manager's palette. keyData and valueData are its stored form, as
// read from the file (file order); the map is built from them and iterates in that order.
using LevelPalette = ColorPalette;

struct LevelFileData {
    std::string name;
    BoxTypes boxType = BoxTypes::_3x3;
    LevelDifficulty difficulty = LevelDifficulty::Easy;
    // The palette's stored form as the file gives it (file order; the six defaults when the file
    // gives none) and the dictionary built from it, whose keyData and valueData hold the same.
    std::vector<ColorType> paletteKeys;
    std::vector<glm::vec4> paletteValues;
    LevelPalette palette;
    std::vector<ColorType> colorSequence;
    // In file order, which the writer keeps.
    std::vector<BrickRecord> bricks;

    const BrickRecord* FindBrick(int id) const;
};

// Either a level or one message naming the file and the field at fault.
struct LevelFileResult {
    std::optional<LevelFileData> level;
    std::string error;

    explicit operator bool() const { return level.has_value(); }
};

LevelFileResult LoadLevelFile(const std::filesystem::path& path);
// sourceName names the text in messages (a file name).
LevelFileResult ParseLevelFile(std::string_view json, std::string_view sourceName);
// The same through the general reader alone (the checked JSON parse of the whole text, then
// each field in turn). ParseLevelFile reads the usual file with a quicker one
// (LevelTextReader.h) and hands this everything else; both give the same results, which the
// tests and the fuzz target hold them to.
LevelFileResult ParseLevelFileGenerally(std::string_view json, std::string_view sourceName);

// The file text: fixed key order, one palette entry and one brick a line, so files diff well.
// The palette is written in its map's iteration order.
std::string WriteLevelFile(const LevelFileData& level);
// Empty on success, else a message naming the file. The file is replaced whole or not at all.
std::string SaveLevelFile(const LevelFileData& level, const std::filesystem::path& path);

// Stored form to map: pairs up to the shorter list's length, a later duplicate key overwrites
// an earlier one, items past the shorter length are dropped.
LevelPalette PaletteFromStoredForm(const std::vector<ColorType>& keys, const std::vector<glm::vec4>& values);

// (studs along x, studs along z) that the brick covers, after its rotation.
Vector2Int FootprintExtent(const BrickRecord& brick);
// Rebuilds every brick's `blocks` from all bricks' `blockedBy` (unknown ids are skipped).
void DeriveDependents(std::vector<BrickRecord>& bricks);
// The checks the loader makes after parsing (ids, blockers, cycles, palette cover, overlaps);
// empty when the level is sound. Derives the dependents.
std::string ValidateLevel(LevelFileData& level, std::string_view sourceName);
