// Level files (game/common/LevelFile.h): any bytes are refused with a message, or give a level
// that the writer puts down in a form the loader takes back unchanged. The quick reader and the
// general one agree on every input: the same level or the same message.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "game/common/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelFileResult first = ParseLevelFile(text, "fuzz.json");
    const LevelFileResult general = ParseLevelFileGenerally(text, "fuzz.json");
    FuzzCheck(first.error == general.error, "both readers give the same message", first.error + " | " + general.error);
    FuzzCheck(first.level.has_value() == general.level.has_value(), "both readers take the same files");
    if (first && general) {
        FuzzCheck(WriteLevelFile(*first.level) == WriteLevelFile(*general.level), "both readers read the same level");
    }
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
