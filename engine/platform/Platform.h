#pragma once
// The window and app layer (SDL2): one window titled "Zezod" with a GL context, the event
// pump, frame pacing, and the link between them and the engine.
//
// Use:
//   Platform platform;
//   platform.Init(engine, headless);        // window + GlRenderer, or nothing when headless
//   while (!engine.QuitRequested()) platform.RunFrame(engine);
// Init installs the GlRenderer as the engine's Renderer service (window mode only); the
// renderer draws in the engine's Render phase and the platform swaps after Step.
//
// Lifetime: make the Platform before the Engine's GL users and let the Engine (with its GL
// renderer and UI) go first, or call Shutdown() while the engine still runs: Shutdown swaps
// the GL renderer for the null one while the context still exists.
//
// Headless: no window, no SDL video; RunFrame steps the engine by the fixed 1/60 s as fast
// as it can. With no display (DISPLAY and WAYLAND_DISPLAY unset) window mode uses SDL's
// offscreen driver, which still draws through EGL (screenshots work).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"

#include <glm/glm.hpp>

union SDL_Event;

namespace engine {

class GlSurface;

class Platform {
public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // False, with the reason logged, when the window or the GL context cannot be made.
    // width, height: window size in screen coordinates (portrait by default); msaaSamples:
    // multisampling of the scene (GlRenderer::Options, negative: chosen by the renderer);
    // drawToWindow: without multisampling the scene is drawn straight into the window, with no
    // frame of its own kept (GlRenderer::Options::drawToWindow); false for a run that reads
    // frames back between frames, such as a script's screenshots.
    bool Init(Engine& engine, bool headless, int width = 540, int height = 960, int msaaSamples = -1,
        bool drawToWindow = true);
    void Shutdown();
    bool IsHeadless() const { return m_Headless; }

    // Pumps events, steps the engine by the real time since the last frame (headless: 1/60 s),
    // swaps, and waits to keep Time::TargetFrameRate() when vsync is off.
    void RunFrame(Engine& engine);
    // Reads every pending window-system event: quit, resize, pause/resume, pointers (fed to
    // the TouchService, the mouse as TouchService::MOUSE_FINGER_ID while its left button is held).
    void PumpEvents(Engine& engine);

    // Every raw SDL event, before the platform handles it (the UI backend listens here).
    Notification<const SDL_Event&> OnSdlEvent;

    GlSurface* Surface() const { return m_Surface.get(); }
    // Asks the window system for a new window size; the Screen follows the drawable it gets.
    // Headless: the Screen takes the size at once.
    void ResizeWindow(int width, int height);

private:
    void HandleEvent(Engine& engine, const SDL_Event& e);
    void SetPaused(bool paused);
    void UpdateScreenSize();
    int FingerIndex(long long sdlFingerId, bool create);
    void ReleaseFinger(long long sdlFingerId);
    glm::vec2 WindowToPixels(int x, int y) const;

    static constexpr long long FREE_FINGER = -1;

    Engine* m_Engine = nullptr;
    std::unique_ptr<GlSurface> m_Surface;
    bool m_Headless = true;
    bool m_Paused = false;
    bool m_SdlStarted = false;
    int m_SwapInterval = -2;
    bool m_MouseDown = false;
    std::vector<long long> m_Fingers; // SDL finger id per finger index, FREE_FINGER when free
    std::chrono::steady_clock::time_point m_LastFrame;
    bool m_HaveLastFrame = false;
};

} // namespace engine
