#pragma once
// Reading and writing MagicaVoxel .vox files: the first model's voxels and the palette.
//
// The file is "VOX " and a version (int32), then the MAIN chunk. Every chunk is a 4-byte id,
// the byte count of its content and of its children (int32 each, little-endian), the content,
// then the children. Read here: SIZE (x, y, z as int32), XYZI (a count, then x, y, z and a
// colour index of one byte each; index 0 is never used) and RGBA (256 colours of r, g, b, a
// bytes; entry k is colour index k + 1). Scene-graph, material and other chunks are skipped;
// of several models only the first is read. z is up.
//
// A model may hold at most MAX_VOX_VOXELS voxels: six cells for each brick a level may hold
// (MAX_LEVEL_BRICKS), so every figure a level can take fits, and a full 256 x 256 x 256 model
// is refused at once instead of being packed for minutes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t MAX_VOX_VOXELS = 120000;

struct VoxModel {
    struct Voxel {
        std::uint8_t x = 0;
        std::uint8_t y = 0;
        std::uint8_t z = 0;
        std::uint8_t colorIndex = 1; // 1 ... 255
    };
    int sizeX = 0;
    int sizeY = 0;
    int sizeZ = 0;
    std::vector<Voxel> voxels;
    // RGBA of colour index i at [i - 1]; absent when the file has no RGBA chunk.
    std::optional<std::array<std::array<std::uint8_t, 4>, 256>> palette;
    int models = 0; // models in the file; only the first is read
};

struct VoxResult {
    std::optional<VoxModel> model;
    std::string error; // "<file>: <problem>"

    explicit operator bool() const { return model.has_value(); }
};

VoxResult ParseVox(std::string_view bytes, std::string_view fileName);
VoxResult LoadVox(const std::string& path);
// One model (SIZE, XYZI) and, when the model has one, the palette (RGBA), version 150.
std::string WriteVox(const VoxModel& model);
