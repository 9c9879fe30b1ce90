#include "app/Headless.h"

#include <cstdio>

#include "app/GameSession.h"
#include "engine/core/Log.h"

namespace {
constexpr double FIXED_STEP = 1.0 / 60.0;
// A headless run without a script, frames or seconds plays this long and stops.
constexpr int DEFAULT_HEADLESS_FRAMES = 600;
} // namespace

int RunHeadless(const Options& options)
{
    Options o = options;
    if (!o.frames && !o.seconds && o.script.empty() && !o.autoplay) {
        o.frames = DEFAULT_HEADLESS_FRAMES;
    }
    GameSession session(o);
    if (auto status = session.Start()) {
        return *status;
    }
    while (!session.Done()) {
        session.Frame(FIXED_STEP);
    }
    return session.ExitStatus();
}

int RunWindow(const Options& options)
{
    engine::Log::Warning("the window is not available in this build yet; running headless");
    return RunHeadless(options);
}
