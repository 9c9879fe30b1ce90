// MagicaVoxel files (tools/common/levelgen/VoxFile.h): any bytes are refused with a message, or
// give a model that the writer puts down in a form the reader takes back unchanged, and that a
// levelgen source imports (or refuses with a message).

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "FuzzSupport.h"
#include "game/common/LevelFile.h"
#include "tools/common/levelgen/BrickPacker.h"
#include "tools/common/levelgen/VoxFile.h"
#include "tools/common/levelgen/VoxelFigure.h"

namespace {

// Compares voxels in order, so the same voxels listed in another order count as a different model.
bool SameModel(const VoxModel& a, const VoxModel& b)
{
    // The voxel counts must match before the loop, which uses one index for both lists.
    if (a.sizeX != b.sizeX || a.sizeY != b.sizeY || a.sizeZ != b.sizeZ || a.voxels.size() != b.voxels.size()
        || a.palette != b.palette) {
        return false;
    }
    for (std::size_t i = 0; i < a.voxels.size(); ++i) {
        const VoxModel::Voxel& u = a.voxels[i];
        const VoxModel::Voxel& v = b.voxels[i];
        if (u.x != v.x || u.y != v.y || u.z != v.z || u.colorIndex != v.colorIndex) {
            return false;
        }
    }
    return true;
}

} // namespace

// Runs two checks on one input: a round trip through the writer, then an import of the original
// bytes through a levelgen source.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const VoxResult first = ParseVox(bytes, "fuzz.vox");
    if (!first) {
        FuzzCheck(!first.error.empty(), "a refused .vox has a message");
        return 0;
    }
    const VoxResult again = ParseVox(WriteVox(*first.model), "written.vox");
    // Aborts if there is no model, so the next line can dereference it.
    FuzzCheck(again.model.has_value(), "the reader takes back what the writer wrote", again.error);
    FuzzCheck(SameModel(*first.model, *again.model), "a model written and read again is the same");

    const std::string dir = FuzzWorkDir();
    // The import reads this file by path; the temporary stream has closed it by then.
    std::ofstream(dir + "/model.vox", std::ios::binary) << bytes;
    // The source text is passed in memory. Its path only tells the parser in which folder to look
    // for model.vox.
    const VoxelFigureResult figure
        = ParseVoxelFigure("name: Fuzz\nboxType: _3x3\ndifficulty: Easy\nvox: model.vox\n", dir + "/source.txt");
    if (!figure) {
        FuzzCheck(!figure.error.empty(), "a refused import has a message");
        return 0;
    }
    const LevelFileResult checked = ParseLevelFile(WriteLevelFile(PackFigure(*figure.figure)), "packed.json");
    // Refusing the packed level is allowed, but only with a message.
    FuzzCheck(checked || !checked.error.empty(), "a refused packed level has a message");
    return 0;
}
