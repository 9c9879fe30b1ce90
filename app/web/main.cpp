// The web build's entry point. The page passes its URL parameters as the command line
// (?level=3 -> --level 3, ?trace=1 -> --trace /dev/stdout, ...) and has mounted the saved
// progress folder before main runs. The frame loop then runs once per animation frame.

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTree.h"
#include "game/presentation/GameSettings.h"
#include "game/scene/GameQueries.h"

namespace {

struct WebGame {
    explicit WebGame(const Options& options)
        : session(options)
    { }
    // The platform outlives the engine's GL users (both live as long as the page).
    engine::Platform platform;
    GameSession session;
};

} // namespace

extern "C" {
// Where the brick with that id shows on the canvas, in drawable pixels: 1 with out[0], out[1]
// set, or 0 when it is not on the figure (for the browser tests).
EMSCRIPTEN_KEEPALIVE int zezod_web_brick_point(int brickId, float* out)
{
    const auto point = BrickScreenPoint(brickId);
    if (!point) {
        return 0;
    }
    out[0] = point->x;
    out[1] = point->y;
    return 1;
}

// The centre of the UI button with that name on the canvas, in drawable pixels: 1 with out[0],
// out[1] set, or 0 when no such button shows (for the browser tests).
EMSCRIPTEN_KEEPALIVE int zezod_web_button_point(const char* name, float* out)
{
    engine::Engine& eng = engine::Engine::Get();
    const engine::Button* button = eng.Service<engine::UiInput>().FindButton(name);
    if (!button) {
        return 0;
    }
    for (const engine::UiNode& node : engine::UiTree::Collect(eng.GetScene())) {
        if (node.object == &button->gameObject()) {
            const engine::PixelRect r = node.visualFrame.ScreenBounds();
            out[0] = (r.min.x + r.max.x) * 0.5f;
            out[1] = (r.min.y + r.max.y) * 0.5f;
            return 1;
        }
    }
    return 0;
}

// 1 when the setting with that name (Sound, Haptics, Symbols) is on, 0 when off, -1 for no
// such setting (for the browser tests).
EMSCRIPTEN_KEEPALIVE int zezod_web_setting_on(const char* name)
{
    for (GameSetting setting : { GameSetting::Sound, GameSetting::Haptics, GameSetting::Symbols }) {
        if (std::string_view(GameSettings::Name(setting)) == name) {
            return GameSettings::Get(setting) ? 1 : 0;
        }
    }
    return -1;
}
}

int main(int argc, char** argv)
{
    Options options;
    if (auto status = ParseOptions(argc, argv, options)) {
        return *status;
    }
    if (options.dataDir.empty()) {
        options.dataDir = engine::web::DATA_DIR;
    }
    if (options.contentDir.empty()) {
        options.contentDir = engine::web::CONTENT_DIR;
    }
    // The browser's canvas is the display (without DISPLAY the platform would pick SDL's
    // offscreen driver).
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    // WebGL names itself "WebKit WebGL"; the page found the GPU's own name. A software WebGL
    // (SwiftShader, llvmpipe) gets no multisampling and a canvas within the page's pixel budget.
    const std::string gpu = engine::web::GpuName();
    engine::web::SetSoftwareRenderer(engine::GlRenderer::IsSoftwareRenderer(gpu.c_str()));
    const int msaa = options.msaa >= 0 ? options.msaa : engine::GlRenderer::AutoMsaaSamples(gpu.c_str());
    // Never destroyed: the page keeps calling the frame loop after main returns.
    auto* game = new WebGame(options);
    engine::Engine& eng = game->session.GetEngine();
    if (!game->platform.Init(eng, false, options.width, options.height, msaa)) {
        engine::web::Fail("This browser could not give the game a WebGL 2 drawing surface.");
        return 1;
    }
    engine::web::FetchSafeArea();
    engine::web::ExpectLateContent(eng);
    eng.Service<engine::UiRenderer>();
    if (auto status = game->session.Start()) {
        engine::web::Fail("The game could not start (the console names the reason).");
        return *status;
    }
    engine::web::Start(eng);
    engine::web::RunMainLoop([game](double seconds) {
        engine::Engine& e = game->session.GetEngine();
        game->platform.PumpEvents(e);
        game->session.Frame(seconds);
        // The browser presents the canvas when the animation frame ends.
        engine::web::FramePresented(engine::Time::FrameCount());
    });
    return 0;
}
