/*
 * These tests drive the platform layer through its frame loop, both headless and with a window.
 * SDL events are pushed into SDL's own queue, and the next RunFrame takes them out and turns them
 * into pause messages, pointer events, finger taps or a quit request. Init has to come before
 * RunFrame, and the subscriptions before the frame whose events they are to see. The windowed test
 * skips itself where no window can be opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PointerEvents.h"

using namespace engine;

namespace {

// Only queues the event; nothing reacts until the next RunFrame. The same goes for PushMouse.
void PushWindowEvent(Uint8 kind)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    SDL_PushEvent(&e);
}

// SDL_Event is a union in which the type tells the reader which member is valid, so the position
// has to be written to motion for moves and to button for presses and releases.
void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event e {};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

TEST(Platform, HeadlessStepsAtTheFixedRateWithoutAWindow)
{
    Engine engine;
    Platform platform;
    ASSERT_TRUE(platform.Init(engine, true, 540, 960));
    EXPECT_EQ(platform.Surface(), nullptr);
    platform.RunFrame(engine);
    platform.RunFrame(engine);
    // Time advances by 1/60 s per headless frame however long the frame really took, which is why
    // two frames give an exact figure.
    EXPECT_NEAR(Time::UnscaledNow(), 2.0 / 60.0, 1e-9);
    EXPECT_FALSE(engine.Service<Renderer>().IsDrawing());
    EXPECT_EQ(Screen::Width(), 540);
}

TEST(Platform, AWindowWithoutADisplaySaysOnceThatItIsDrawnOffscreen)
{
    // Without these variables SDL has no display or chosen driver to go by. They stay unset for
    // the rest of the process, so tests that run later see the same environment.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::vector<std::string> messages;
    auto sub = Log::OnMessage().Subscribe([&](LogLevel, const std::string& text) { messages.push_back(text); });
    Engine engine;
    Platform platform;
    platform.Init(engine, false, 540, 960);
    platform.Shutdown();
    // Starting again after Shutdown must not repeat the message. The results of Init are not
    // checked, as this test is only about what gets logged.
    platform.Init(engine, false, 540, 960);
    const auto said = std::count_if(messages.begin(), messages.end(),
        [](const std::string& text) { return text.find("drawn offscreen") != std::string::npos; });
    EXPECT_EQ(said, 1);
}

TEST(Platform, WindowDrawsAndTurnsEventsIntoEngineInput)
{
    Engine engine;
    Platform platform;
    Time::SetVSyncCount(0);
    if (!platform.Init(engine, false, 540, 960)) {
        GTEST_SKIP() << "no window or GL context in this environment";
    }
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    ASSERT_TRUE(engine.Service<Renderer>().IsDrawing());
    platform.RunFrame(engine);
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(engine.Service<Renderer>().ReadPixels(pixels, w, h));
    // Opening the window may have queued events of its own, such as a change of focus. They are
    // dropped so that the lists below hold only what the test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Pause and resume are reported once per change.
    std::vector<bool> pauses;
    auto pauseSub = AppEvents::OnPause().Subscribe([&](bool p) { pauses.push_back(p); });
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    platform.RunFrame(engine);
    // Losing focus and being minimized are two reasons for the same pause, so three window events
    // make only two reports.
    EXPECT_EQ(pauses, (std::vector<bool> { true, false }));

    // The mouse is one finger while its button is held; moves without a button are not input.
    std::vector<PointerEvent::Kind> kinds;
    auto pointerSub = PointerEvents::OnPointer().Subscribe([&](const PointerEvent& p) {
        kinds.push_back(p.kind);
        EXPECT_EQ(p.fingerId, PointerEvent::MOUSE_ID);
    });
    int taps = 0;
    glm::vec2 tapAt { 0.0f };
    auto tapSub = TouchService::Get().OnFingerTap.Subscribe([&](const Finger& f) {
        ++taps;
        tapAt = f.screenPosition;
    });
    PushMouse(SDL_MOUSEMOTION, 10, 10);
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    PushMouse(SDL_MOUSEMOTION, 101, 201);
    PushMouse(SDL_MOUSEBUTTONUP, 101, 201);
    platform.RunFrame(engine);
    // Four events were pushed but three arrive: the first move came before the button went down.
    EXPECT_EQ(kinds,
        (std::vector<PointerEvent::Kind> {
            PointerEvent::Kind::Down, PointerEvent::Kind::Move, PointerEvent::Kind::Up }));
    EXPECT_EQ(taps, 1);
    // The tap is reported where the finger was lifted, not where it went down at (100, 200); the
    // move of one pixel each way does not spoil it.
    EXPECT_NEAR(tapAt.x, 101.0f, 1e-3f);
    EXPECT_NEAR(tapAt.y, 201.0f, 1e-3f);

    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    platform.RunFrame(engine);
    // A quit event only sets a request on the engine; the platform keeps running until Shutdown is
    // called.
    EXPECT_TRUE(engine.QuitRequested());
    platform.Shutdown();
    EXPECT_FALSE(engine.Service<Renderer>().IsDrawing());
}

} // namespace
