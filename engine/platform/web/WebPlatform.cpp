#include "engine/platform/web/WebPlatform.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/LateContent.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "engine/haptics/Haptics.h"
#include "engine/platform/AppEvents.h"
#include "engine/store/Store.h"

namespace engine::web {

namespace {

struct WebState {
    std::function<void(double)> frame;
    double lastMs = 0.0;
    double lastStepMs = 0.0; // the last frame's time in the game (CPU), without the GPU's
    bool paused = false;
    Subscription saved;
    Subscription haptic;
};

WebState& State()
{
    static WebState state;
    return state;
}

// A longer gap between frames (a hidden tab, a stall) is stepped as this much.
constexpr double MAX_STEP = 0.1;

void LoopBody(void*)
{
    WebState& s = State();
    const double now = emscripten_get_now();
    double dt = s.lastMs > 0.0 ? (now - s.lastMs) / 1000.0 : 1.0 / 60.0;
    s.lastMs = now;
    if (dt < 0.0) {
        dt = 0.0;
    }
    if (dt > MAX_STEP) {
        dt = MAX_STEP;
    }
    s.frame(dt);
    s.lastStepMs = emscripten_get_now() - now;
}

// Copies the in-memory folder to IndexedDB; the page coalesces saves that come while one
// copy is still being written.
void PersistDataFolder()
{
    EM_ASM({
        if (typeof Module.zezodPersist == 'function') {
            Module.zezodPersist();
        }
    });
}

// Vibration patterns in milliseconds, after the engine's rumble: a light tick, a firm buzz,
// a short hard knock.
void Vibrate(HapticPreset preset)
{
    int ms = 0;
    switch (preset) {
    case HapticPreset::Selection:
        ms = 10;
        break;
    case HapticPreset::Success:
        ms = 60;
        break;
    case HapticPreset::RigidImpact:
        ms = 25;
        break;
    }
    EM_ASM(
        {
            if (typeof Module.zezodVibrate == 'function') {
                Module.zezodVibrate($0);
            }
        },
        ms);
}

// The late packages' folders not written yet, one a line.
EM_JS(char*, zz_web_pending_folders, (), {
    const list = typeof Module.zezodPendingFolders == 'function' ? String(Module.zezodPendingFolders()) : "";
    const size = lengthBytesUTF8(list) + 1;
    const out = _malloc(size);
    stringToUTF8(list, out, size);
    return out;
});

EM_JS(char*, zz_web_gpu_name, (), {
    const name = String(Module.zezodGpuName || "");
    const size = lengthBytesUTF8(name) + 1;
    const out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});

} // namespace

std::string GpuName()
{
    char* name = zz_web_gpu_name();
    std::string out = name ? name : "";
    std::free(name);
    return out;
}

void SetSoftwareRenderer(bool software)
{
    EM_ASM({ Module.zezodSoftwareRenderer = !!$0; }, software ? 1 : 0);
}

void FetchSafeArea()
{
    EM_ASM({
        if (typeof Module.zezodFeedInsets == 'function') {
            Module.zezodFeedInsets();
        }
    });
}

void ExpectLateContent(Engine& engine)
{
    char* list = zz_web_pending_folders();
    std::string_view rest = list ? list : "";
    LateContent& late = engine.Service<LateContent>();
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (end > 0) {
            late.Expect(std::string(rest.substr(0, end)));
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::free(list);
}

void Start(Engine& engine)
{
    WebState& s = State();
    s.saved = engine.Service<Store>().OnSaved.Subscribe([] { PersistDataFolder(); });
    s.haptic = engine.Service<Haptics>().OnPlay.Subscribe([](HapticPreset preset) { Vibrate(preset); });
}

void RunMainLoop(std::function<void(double)> frame)
{
    State().frame = std::move(frame);
    // 0 fps: the browser's animation frames pace the loop; false: main returns and the
    // runtime stays alive.
    emscripten_set_main_loop_arg(LoopBody, nullptr, 0, false);
    // The first frame is drawn at once rather than at the next animation frame: the level shows
    // up to a display frame sooner. The browser presents it when this task ends.
    LoopBody(nullptr);
}

void Fail(const std::string& message)
{
    Log::Error(message);
    EM_ASM(
        {
            if (typeof Module.zezodFailed == 'function') {
                Module.zezodFailed(UTF8ToString($0));
            }
        },
        message.c_str());
}

void FramePresented(unsigned long long frame)
{
    EM_ASM(
        {
            if (typeof Module.zezodFramePresented == 'function') {
                Module.zezodFramePresented($0, $1);
            }
        },
        static_cast<double>(frame), State().lastStepMs);
}

} // namespace engine::web

extern "C" {

// The page's visibilitychange: a hidden page pauses the game as a phone app in the background.
EMSCRIPTEN_KEEPALIVE void zezod_web_set_paused(int paused)
{
    engine::web::WebState& s = engine::web::State();
    if (s.paused == (paused != 0)) {
        return;
    }
    s.paused = paused != 0;
    // The time between the last frame before hiding and the first after showing is no play time.
    s.lastMs = 0.0;
    engine::AppEvents::OnPause().Raise(s.paused);
}

// The game clock's current speed (0 while paused), for the page's tests.
EMSCRIPTEN_KEEPALIVE double zezod_web_time_scale()
{
    return engine::Time::TimeScale();
}

// The page has written a late package's folder into the file system (or given up on it).
EMSCRIPTEN_KEEPALIVE void zezod_web_content_arrived(const char* folder)
{
    engine::Engine::Get().Service<engine::LateContent>().Arrived(folder ? folder : "");
}

// The page's safe-area insets (env(safe-area-inset-*)), already in drawable pixels.
EMSCRIPTEN_KEEPALIVE void zezod_web_set_insets(double left, double top, double right, double bottom)
{
    engine::Screen::SetSafeArea(
        { static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom) });
}
}

#endif
