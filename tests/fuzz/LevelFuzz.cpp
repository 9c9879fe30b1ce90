// Level files (game/common/LevelFile.h): any bytes are refused with a message, or give a level
// that the writer puts down in a form the loader takes back unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "game/common/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelFileResult first = ParseLevelFile(text, "fuzz.json");
    if (!first) {
        FuzzCheck(!first.error.empty(), "a refused level has a message");
        return 0;
    }
    const std::string written = WriteLevelFile(*first.level);
    const LevelFileResult again = ParseLevelFile(written, "written.json");
    FuzzCheck(again.level.has_value(), "the loader takes back what the writer wrote", again.error);
    FuzzCheck(WriteLevelFile(*again.level) == written, "a level written, read and written again is the same");
    return 0;
}
