// Tuning overlays (game/scene/Tuning.h, laid over content/tuning.json as --tuning does): any
// text is refused with a message, or builds the game scene, whose built-in player then plays a
// small fixture level for a few seconds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "game/scene/Tuning.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string overlay = FuzzFile("tuning.json", std::string_view(reinterpret_cast<const char*>(data), size));
    engine::Log::SetPrinting(false); // unknown keys are warned of
    Tuning tuning;
    std::string error;
    if (!tuning.Load(ZEZOD_SOURCE_DIR "/content/tuning.json", overlay, error)) {
        // The game says so and plays on with the shipped tuning alone, as the seeds do.
        FuzzCheck(!error.empty(), "a refused overlay has a message");
        return 0;
    }
    FuzzPlay play;
    play.level = ZEZOD_SOURCE_DIR "/tests/fixtures/levels/buffer.json";
    play.tuning = overlay;
    play.autoplay = true;
    play.frames = 300;
    PlayHeadless(play);
    return 0;
}
