/*
 * Runs the game's window through SDL2: Init makes the window and installs the renderer, RunFrame
 * reads events, steps the engine and swaps, and Shutdown takes it all down. HandleEvent turns
 * events into screen size, pause state or pointer input, and Deliver hands pointer input to the
 * TouchService and then to the OnPointer listeners. The surface pointer decides the mode: while it
 * is null, RunFrame only takes fixed steps. Window coordinates and SDL finger ids are converted
 * here to drawable pixels and small indices.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/PointerEvents.h"

namespace engine {

namespace {

constexpr double FIXED_STEP = 1.0 / 60.0;
// A longer frame (a debugger stop, a window drag) is stepped as this much, so game time does
// not leap.
constexpr double MAX_STEP = 0.1;

bool HaveDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The TouchService is told first, so an OnPointer listener runs when the touch is already
// injected.
void Deliver(PointerEvent::Kind kind, int id, glm::vec2 px)
{
    TouchService& touch = TouchService::Get();
    switch (kind) {
    case PointerEvent::Kind::Down:
        touch.InjectDown(id, px);
        break;
    case PointerEvent::Kind::Move:
        touch.InjectMove(id, px);
        break;
    case PointerEvent::Kind::Up:
        touch.InjectUp(id, px);
        break;
    }
    PointerEvents::OnPointer().Raise(PointerEvent { kind, id, px });
}

} // namespace

Platform::Platform() = default;

Platform::~Platform()
{
    Shutdown();
}

bool Platform::Init(Engine& engine, bool headless, int width, int height, int msaaSamples, bool drawToWindow)
{
    // Drops any earlier window, fingers and pause state, so Init may be called again.
    Shutdown();
    m_Engine = &engine;
    m_Headless = headless;
    if (headless) {
        Screen::SetSize(width, height);
        return true;
    }
    // A driver named in SDL_VIDEODRIVER is respected; the choice must be made before SDL_Init,
    // which reads it.
    if (!HaveDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::Info("No display (DISPLAY and WAYLAND_DISPLAY are unset): the window is drawn offscreen and not shown");
    }
    // Touch and mouse come in separately; no synthetic copies of one as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("The window system could not start: ") + SDL_GetError());
        return false;
    }
    // Set before the window is made, so that Shutdown also calls SDL_Quit when GlSurface::Create
    // fails.
    m_SdlStarted = true;
    GlSurface::Options options;
    options.width = width;
    options.height = height;
    options.vsync = Time::VSyncCount();
    std::string error;
    m_Surface = GlSurface::Create(options, &error);
    if (!m_Surface) {
        Log::Error("The game window could not be made: " + error);
        Shutdown();
        return false;
    }
    m_SwapInterval = Time::VSyncCount();
    UpdateScreenSize();
    GlRenderer::Options rendererOptions;
    rendererOptions.msaaSamples = msaaSamples;
    rendererOptions.drawToWindow = drawToWindow;
    engine.InstallService<Renderer>(std::make_unique<GlRenderer>(engine, rendererOptions));
    // Starts the clock last, so the first frame's dt leaves out the time Init took.
    m_LastFrame = std::chrono::steady_clock::now();
    return true;
}

void Platform::Shutdown()
{
    if (m_Surface) {
        // The GL renderer must let go of its GL objects while the context still exists.
        // Only when that engine still runs: an app may destroy its engine before the platform.
        const bool engineAlive = m_Engine && Engine::Exists() && &Engine::Get() == m_Engine;
        if (engineAlive && m_Engine->FindService<Renderer>() && m_Engine->FindService<Renderer>()->IsDrawing()) {
            // GL objects are deleted in whichever context is current, so this one must be current
            // before the replaced renderer is destroyed.
            m_Surface->MakeCurrent();
            m_Engine->InstallService<Renderer>(std::make_unique<Renderer>(*m_Engine));
        }
        // The surface goes before SDL_Quit, which would end the video system its window belongs
        // to.
        m_Surface.reset();
    }
    m_Engine = nullptr;
    if (m_SdlStarted) {
        SDL_Quit();
        m_SdlStarted = false;
    }
    m_Fingers.clear();
    m_MouseDown = false;
    m_Paused = false;
}

void Platform::RunFrame(Engine& engine)
{
    if (m_Headless || !m_Surface) {
        engine.Step(FIXED_STEP);
        return;
    }
    PumpEvents(engine);
    if (Time::VSyncCount() != m_SwapInterval) {
        m_SwapInterval = Time::VSyncCount();
        m_Surface->SetSwapInterval(m_SwapInterval);
    }
    const auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - m_LastFrame).count();
    m_LastFrame = now;
    // A two-second stall becomes a step of 0.1 s; the rest is dropped, not caught up, as
    // m_LastFrame has already moved on.
    dt = std::clamp(dt, 0.0, MAX_STEP);
    engine.Step(dt);
    m_Surface->Swap();

    // Pacing by sleeping only when vsync does not pace the frames already.
    const int target = Time::TargetFrameRate();
    if (target > 0 && m_SwapInterval == 0) {
        // Counted from the time taken before Step, so the work is part of the budget: at a target
        // of 50 the frame lasts 20 ms, and after 8 ms of work the sleep is 12 ms. A frame already
        // over its time does not sleep.
        const auto frameEnd = now
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / target));
        std::this_thread::sleep_until(frameEnd);
    }
}

void Platform::PumpEvents(Engine& engine)
{
    if (!m_SdlStarted) {
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        OnSdlEvent.Raise(e);
        HandleEvent(engine, e);
    }
}

void Platform::HandleEvent(Engine& engine, const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        engine.Quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // The size in the event is not used: it is in window coordinates, while the Screen
            // wants the drawable's pixels.
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The releases may never reach a window that lost focus, so all touches are lifted
            // now. With m_MouseDown and m_Fingers cleared, a late move or release is ignored
            // instead of being delivered for a pointer that is already up.
            TouchService::Get().InjectUpAll();
            m_MouseDown = false;
            m_Fingers.clear();
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetPaused(false);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            m_MouseDown = true;
            Deliver(PointerEvent::Kind::Down, PointerEvent::MOUSE_ID, WindowToPixels(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_MouseDown && e.motion.which != SDL_TOUCH_MOUSEID) {
            Deliver(PointerEvent::Kind::Move, PointerEvent::MOUSE_ID, WindowToPixels(e.motion.x, e.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (m_MouseDown && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            m_MouseDown = false;
            Deliver(PointerEvent::Kind::Up, PointerEvent::MOUSE_ID, WindowToPixels(e.button.x, e.button.y));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger coordinates are 0..1 of the window; the drawable covers the same area.
        const glm::vec2 px(
            e.tfinger.x * static_cast<float>(Screen::Width()), e.tfinger.y * static_cast<float>(Screen::Height()));
        const long long id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            // Only a press may claim an index; a motion or release of an unknown finger gets -1
            // below and is dropped.
            Deliver(PointerEvent::Kind::Down, FingerIndex(id, true), px);
        } else if (const int index = FingerIndex(id, false); index >= 0) {
            if (e.type == SDL_FINGERMOTION) {
                Deliver(PointerEvent::Kind::Move, index, px);
            } else {
                Deliver(PointerEvent::Kind::Up, index, px);
                ReleaseFinger(id);
            }
        }
        break;
    }
    default:
        break;
    }
}

// Scales by drawable size over window size, since the two differ on high-DPI displays: with a
// window 540 wide and a drawable 1080 wide, x = 100 becomes 200. The window size is floored at 1
// against division by zero. Needs m_Surface.
glm::vec2 Platform::WindowToPixels(int x, int y) const
{
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(m_Surface->Window(), &ww, &wh);
    return glm::vec2(static_cast<float>(x) * static_cast<float>(Screen::Width()) / static_cast<float>(std::max(ww, 1)),
        static_cast<float>(y) * static_cast<float>(Screen::Height()) / static_cast<float>(std::max(wh, 1)));
}

void Platform::SetPaused(bool paused)
{
    // Several window events can report the same change; listeners hear it once.
    if (paused == m_Paused) {
        return;
    }
    m_Paused = paused;
    AppEvents::OnPause().Raise(paused);
}

void Platform::ResizeWindow(int width, int height)
{
    if (!m_Surface) {
        Screen::SetSize(width, height, Screen::Dpi());
        return;
    }
    m_Surface->SetSize(width, height);
    UpdateScreenSize();
}

void Platform::UpdateScreenSize()
{
    int w = 0;
    int h = 0;
    m_Surface->DrawableSize(w, h);
    float dpi = 0.0f;
    const int display = std::max(SDL_GetWindowDisplayIndex(m_Surface->Window()), 0);
    if (SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0.0f) {
        dpi = 0.0f; // unknown: Screen::PixelsPerDp goes by the screen's shape
    }
    Screen::SetSize(w, h, dpi);
}

// Maps SDL's finger id to a small index, or returns -1 when it is unknown and create is false.
// Fingers 7 and 9 take 0 and 1; once 7 is lifted, finger 12 takes 0 while 9 keeps 1.
int Platform::FingerIndex(long long sdlFingerId, bool create)
{
    for (std::size_t i = 0; i < m_Fingers.size(); ++i) {
        if (m_Fingers[i] == sdlFingerId) {
            return static_cast<int>(i);
        }
    }
    if (!create) {
        return -1;
    }
    // The lowest free index, so ids stay small and are reused like fingers on a phone.
    for (std::size_t i = 0; i < m_Fingers.size(); ++i) {
        if (m_Fingers[i] == FREE_FINGER) {
            m_Fingers[i] = sdlFingerId;
            return static_cast<int>(i);
        }
    }
    m_Fingers.push_back(sdlFingerId);
    return static_cast<int>(m_Fingers.size() - 1);
}

void Platform::ReleaseFinger(long long sdlFingerId)
{
    // The slot is marked free rather than erased, as erasing would shift the indices of fingers
    // still down.
    for (auto& f : m_Fingers) {
        if (f == sdlFingerId) {
            f = FREE_FINGER;
        }
    }
}

} // namespace engine
