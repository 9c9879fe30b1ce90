#pragma once
// A level figure drawn as layers of coloured cells, as read from a levelgen source file.
//
// Source format (tools/levelgen/README.md has an example). One statement a line; '#' starts
// a comment that runs to the end of the line; blank lines are ignored.
//   name: <text>                        required
//   boxType: _3x3 | _2x4 | _3x4 | _4x4  required
//   difficulty: Easy | Medium | Hard    required
//   sequence: Color_n Color_m ...       the preferred order of box colours (may be empty)
//   palette: Color_n r g b a            optional, once per colour; floats in 0 ... 1, over the
//                                       six default colours
//   footprints: 2x3 2x2 1x2 1x1         optional: the footprints the packer may use (default all);
//                                       a cell nothing else fits still becomes a 1x1
//   footprints: Color_n 1x2 1x1         optional: the footprints for that colour only
//   legend: R=Color_1 W=Color_2 ...     letters used in the grids; may be given on several lines
//   layer                               starts the next layer, the first one is the bottom
//   repeat: N                           N more copies of the layer above
//   copy: L [mirror-x] [mirror-z]       a copy of layer L (0 = bottom) on top, optionally flipped
//                                       across the whole figure's width or depth
//   symmetry: x | x-odd | z | z-odd | none
//                                       layers drawn after it are drawn as their left (front)
//                                       half, rows ending at the axis, and completed by their
//                                       mirror image: each row by its reverse (x-odd: the last
//                                       cell is the axis), the rows by their reverse order
//                                       (z, z-odd); halves are aligned on the axis
//   vox: model.vox                      import the figure from a MagicaVoxel file instead of
//                                       drawing layers (path relative to the source)
//   voxcolor: 12=Color_1 40=Color_2     the .vox palette indexes and their colours (default:
//                                       the indexes in use take Color_1, Color_2, ... in order
//                                       of first use, with the file's colours as the palette)
// Inside a layer every other line is one row of the grid: the first row is z = 0, the first
// character of a row is x = 0; '.' is an empty cell, every other character must be in the
// legend. Rows may differ in length (missing cells are empty).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "game/common/LevelTypes.h"

struct VoxelFigure {
    std::string name;
    BoxTypes boxType = BoxTypes::_3x3;
    LevelDifficulty difficulty = LevelDifficulty::Easy;
    std::vector<std::pair<ColorType, glm::vec4>> paletteOverrides;
    std::vector<ColorType> colorSequence;
    // Footprints the packer may place, from the source's footprints line (all four by default).
    std::vector<BlockDimensionType> footprints;
    // Footprints of single colours, over footprints.
    std::vector<std::pair<ColorType, std::vector<BlockDimensionType>>> colorFootprints;
    // layers[layer][z][x]; ColorType::NONE marks an empty cell. Rows of a layer may differ in length.
    std::vector<std::vector<std::vector<ColorType>>> layers;

    ColorType At(int layer, int x, int z) const;
    const std::vector<BlockDimensionType>& FootprintsOf(ColorType color) const;
};

struct VoxelFigureResult {
    std::optional<VoxelFigure> figure;
    // "<source>:<line>: <problem>" when the source is refused.
    std::string error;

    explicit operator bool() const { return figure.has_value(); }
};

VoxelFigureResult ParseVoxelFigure(std::string_view text, std::string_view sourceName);
VoxelFigureResult LoadVoxelFigure(const std::string& path);

struct VoxModel;
// The figure as one MagicaVoxel model: Color_n is palette index n, coloured as the level's
// palette (the defaults with the figure's overrides). Cells beyond 256 along an axis are dropped.
VoxModel ToVoxModel(const VoxelFigure& figure);
