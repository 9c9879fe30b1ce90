#include "app/Headless.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/AutoplayRun.h"
#include "app/GameSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screen.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiRenderer.h"
#include "game/flow/AutoPlayer.h"

namespace {
constexpr double FIXED_STEP = 1.0 / 60.0;
// A real frame longer than this is taken as this long (a breakpoint, a stall).
constexpr double MAX_STEP = 0.1;
// A headless run without a script, frames or seconds plays this long and stops.
constexpr int DEFAULT_HEADLESS_FRAMES = 600;
// A screenshot without a script or frames is taken after this many frames.
constexpr int DEFAULT_SCREENSHOT_FRAMES = 30;
} // namespace

int RunHeadless(const Options& options)
{
    Options o = options;
    if (o.autoplay && o.level == "all") {
        return RunAutoplayAll(o);
    }
    if (!o.frames && !o.seconds && o.script.empty() && !o.autoplay) {
        o.frames = DEFAULT_HEADLESS_FRAMES;
    }
    // Headless runs follow the fixed-step clock, never a sound card's.
    engine::AudioDevice::UseNullDevice(true);
    // The layout follows --width and --height as a window of that size would.
    engine::Screen::SetSize(o.width, o.height);
    GameSession session(o);
    if (auto status = session.Start()) {
        return *status;
    }
    while (!session.Done()) {
        session.Frame(FIXED_STEP);
    }
    if (const AutoPlayer::Result* result = session.PlayerResult(); result && o.autoplay) {
        const auto& r = *result;
        PlayResult summary;
        summary.level = session.LevelIndex();
        summary.won = r.won;
        summary.stuck = r.stuck;
        summary.taps = r.taps;
        summary.seconds = r.seconds;
        summary.name = session.LevelName();
        std::printf("%s\n", SummaryLine(summary).c_str());
        return r.won ? session.ExitStatus() : 1;
    }
    return session.ExitStatus();
}

int RunWindow(const Options& options)
{
    const bool screenshotMode = !options.screenshot.empty();
    Options o = options;
    int screenshotFrames = o.frames.value_or(o.script.empty() ? DEFAULT_SCREENSHOT_FRAMES : 0);
    if (screenshotMode) {
        // The picture decides when the run ends, not the frame budget.
        o.frames.reset();
        // A picture is the same on every run: fixed step, no sound card.
        engine::AudioDevice::UseNullDevice(true);
    }
    // The level files are read while the window opens.
    PrepareGameCatalogue(GameSession::FindContentDir(o.contentDir), o.level);
    // The window outlives the engine: the UI and GL resources go before their context.
    engine::Platform platform;
    GameSession session(o);
    engine::Engine& eng = session.GetEngine();
    // A script may take its screenshots between frames, when the window holds no finished
    // frame: such a run keeps its frames beside the window.
    if (!platform.Init(eng, false, o.width, o.height, o.msaa, o.script.empty())) {
        if (screenshotMode) {
            engine::Log::Error("cannot take a screenshot: no window or GL context could be made");
            return 1;
        }
        engine::Log::Warning("no window could be opened; running headless instead");
        return RunHeadless(options);
    }
    // The sound device is opened while the scene is built; the UI renderer is made after (it
    // draws the glyphs the first frame shows when that frame is drawn).
    engine::AudioDevice::PrepareOutput();
    session.SetScreenshotHandler([&eng](const std::string& path, std::string& error) {
        engine::Renderer* r = eng.FindService<engine::Renderer>();
        if (!r || !r->Screenshot(path)) {
            error = "could not write the screenshot '" + path + "'";
            return false;
        }
        return true;
    });
    session.SetResizeHandler([&platform](int width, int height) { platform.ResizeWindow(width, height); });
    if (auto status = session.Start()) {
        return *status;
    }
    eng.Service<engine::UiRenderer>();

    auto last = std::chrono::steady_clock::now();
    int frames = 0;
    while (!eng.QuitRequested()) {
        platform.PumpEvents(eng);
        const auto now = std::chrono::steady_clock::now();
        double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, MAX_STEP);
        last = now;
        session.Frame(screenshotMode ? FIXED_STEP : dt);
        ++frames;
        if (screenshotMode && session.Done() && frames >= screenshotFrames) {
            std::string error;
            engine::Renderer* r = eng.FindService<engine::Renderer>();
            if (!r || !r->Screenshot(o.screenshot)) {
                engine::Log::Error("could not write the screenshot '" + o.screenshot + "'");
                return 1;
            }
            return session.ExitStatus();
        }
        if (platform.Surface()) {
            platform.Surface()->Swap();
        }
        if (frames == 1) {
            engine::Trace::Emit("first_frame");
        }
        // After the swap, so the last frame of --frames N is shown too.
        if (!screenshotMode && session.Done()) {
            break;
        }
        const int target = engine::Time::TargetFrameRate();
        if (!screenshotMode && target > 0 && engine::Time::VSyncCount() == 0) {
            std::this_thread::sleep_until(now
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(1.0 / target)));
        }
    }
    return session.ExitStatus();
}
