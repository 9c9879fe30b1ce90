// Headless scripts (app/Script.h): any text is refused with file:line, or plays against the
// real game on a small fixture level for at most a few seconds of game time.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedScript script = ParseScript(text, "fuzz.txt");
    if (!script.error.empty()) {
        FuzzCheck(script.error.rfind("fuzz.txt:", 0) == 0, "a refused script names its file and line", script.error);
        return 0;
    }
    if (script.commands.empty()) {
        return 0;
    }
    FuzzPlay play;
    play.level = ZEZOD_SOURCE_DIR "/tests/fixtures/levels/buffer.json";
    play.script = FuzzFile("script.txt", text);
    play.frames = 240;
    PlayHeadless(play);
    return 0;
}
