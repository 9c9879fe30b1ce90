// Levelgen sources (tools/common/levelgen/VoxelFigure.h): any text is refused with a message,
// or gives a figure that packs into a level and exports as a .vox model the reader takes back.
// A source's vox: line names a file beside the vox seeds, so imports are reached too.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "game/common/LevelFile.h"
#include "tools/common/levelgen/BrickPacker.h"
#include "tools/common/levelgen/VoxFile.h"
#include "tools/common/levelgen/VoxelFigure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const VoxelFigureResult figure = ParseVoxelFigure(text, ZEZOD_SOURCE_DIR "/tests/fuzz/corpus/vox/source.txt");
    if (!figure) {
        FuzzCheck(!figure.error.empty(), "a refused source has a message");
        return 0;
    }
    const LevelFileData level = PackFigure(*figure.figure);
    // The checker may refuse the packed level (zezod-levelgen reports that); it must not fail.
    const LevelFileResult checked = ParseLevelFile(WriteLevelFile(level), "packed.json");
    FuzzCheck(checked || !checked.error.empty(), "a refused packed level has a message");
    const VoxResult vox = ParseVox(WriteVox(ToVoxModel(*figure.figure)), "exported.vox");
    FuzzCheck(vox.model.has_value(), "the .vox reader takes back the exported figure", vox.error);
    return 0;
}
