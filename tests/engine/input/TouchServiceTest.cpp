/*
 * Checks how injected touches turn into finger notifications. Inject calls only queue events; Step
 * runs a frame, which delivers them to the handlers the fixture subscribed. Record stores each
 * notification twice: as text in m_Log, which TakeLog empties so that a test can compare one
 * stretch at a time, and with a copy of the finger in m_Seen, where Last looks up its details.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"

namespace {

using engine::Finger;
using engine::TouchService;

constexpr double FRAME = 1.0 / 60.0;

class TouchServiceTest : public ::testing::Test {
protected:
    TouchServiceTest()
        : m_Touch(TouchService::Get())
    {
        // At a height of 960 one pixel equals one unit of ScaledDelta, so pixel distances in these
        // tests are also scaled distances.
        engine::Screen::SetSize(540, 960);
        m_Subscriptions.push_back(m_Touch.OnFingerDown.Subscribe([this](const Finger& f) { Record("down", f); }));
        m_Subscriptions.push_back(m_Touch.OnFingerUpdate.Subscribe([this](const Finger& f) { Record("update", f); }));
        m_Subscriptions.push_back(m_Touch.OnFingerUp.Subscribe([this](const Finger& f) { Record("up", f); }));
        m_Subscriptions.push_back(m_Touch.OnFingerTap.Subscribe([this](const Finger& f) { Record("tap", f); }));
    }
    // The screen size is static and some tests change it, so it is put back for whatever runs
    // next.
    ~TouchServiceTest() override { engine::Screen::SetSize(540, 960); }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            m_Engine.Step(FRAME);
        }
    }
    void Record(const char* what, const Finger& f)
    {
        m_Log.push_back(std::string(what) + ":" + std::to_string(f.index));
        // Keeps a copy of the finger, so later frames do not alter what was seen at this moment.
        m_Seen.push_back({ m_Log.back(), f });
    }
    // Hands the log over and leaves it empty, so each comparison covers only what came since the
    // one before.
    std::vector<std::string> TakeLog() { return std::exchange(m_Log, {}); }
    // The last notification of that kind received for a finger.
    const Finger* Last(const std::string& what, int id) const
    {
        // Searches from the newest entry back; the test before the decrement keeps the unsigned
        // index from wrapping in the body. The result is null if nothing matches, and it points
        // into m_Seen, so it holds only until the next notification is added or the list is
        // cleared.
        for (std::size_t i = m_Seen.size(); i-- > 0;) {
            if (m_Seen[i].first == what + ":" + std::to_string(id)) {
                return &m_Seen[i].second;
            }
        }
        return nullptr;
    }

    // Members are built in this order, and m_Touch is fetched through TouchService::Get(), so the
    // engine has to come first.
    engine::Engine m_Engine;
    TouchService& m_Touch;
    engine::Disposables m_Subscriptions;
    std::vector<std::string> m_Log;
    std::vector<std::pair<std::string, Finger>> m_Seen; // every notification, never taken
};

TEST_F(TouchServiceTest, TapIsAShortStillPress)
{
    struct Case {
        const char* name;
        int heldFrames; // frames between the down frame and the up frame
        float strayPx; // how far it moved away mid-press (and came back before the lift)
        float thresholdSeconds;
        bool tap;
    };
    // At 60 frames a second the 0.25 s threshold is 15 frames: 14 frames (0.233 s) still make a
    // tap and 16 (0.267 s) do not. With 0.5 s, 20 frames (0.333 s) pass again. For distance the
    // cases close in on 20 from both sides, with 19.5 and 20.5.
    const Case cases[] = {
        { "down and up in one frame", 0, 0.0f, 0.25f, true },
        { "one frame", 1, 0.0f, 0.25f, true },
        { "just under the time", 14, 0.0f, 0.25f, true },
        { "just over the time", 16, 0.0f, 0.25f, false },
        { "long press", 60, 0.0f, 0.25f, false },
        { "long press with a longer threshold", 20, 0.0f, 0.5f, true },
        { "jitter within the distance", 3, 19.5f, 0.25f, true },
        { "just beyond the distance", 3, 20.5f, 0.25f, false },
        { "drag", 10, 120.0f, 0.25f, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Touch.tapThresholdSeconds = c.thresholdSeconds;
        const glm::vec2 start { 200.0f, 300.0f };
        m_Touch.InjectDown(7, start);
        // With 0 the down and the up are handled by the same step. Otherwise this step delivers
        // the down and the loop adds heldFrames - 1 more, so the up falls exactly heldFrames
        // frames after the down.
        if (c.heldFrames > 0) {
            Step();
            for (int i = 1; i < c.heldFrames; ++i) {
                // Strays in the first round and returns in the next. The lift is always at the
                // start, so a refused tap shows that the farthest distance counts and not the
                // final one.
                m_Touch.InjectMove(7, start + glm::vec2(i == 1 ? c.strayPx : 0.0f, 0.0f));
                Step();
            }
        }
        m_Touch.InjectUp(7, start);
        Step();
        const std::vector<std::string> log = TakeLog();
        const bool tapped = std::find(log.begin(), log.end(), "tap:7") != log.end();
        EXPECT_EQ(tapped, c.tap);
        ASSERT_FALSE(log.empty());
        // A tap is reported after the up of the same finger, so whichever of the two applies has
        // to end the log.
        EXPECT_EQ(log.back(), c.tap ? "tap:7" : "up:7");
        Step(30); // past the multi-tap window
        TakeLog();
    }
}

TEST_F(TouchServiceTest, EventsKeepTheirInjectedOrderAcrossFingers)
{
    m_Touch.InjectDown(1, { 10, 10 });
    m_Touch.InjectDown(2, { 20, 20 });
    Step();
    // Downs are delivered in their queued order first; the updates of the held fingers close the
    // frame.
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "down:1", "down:2", "update:1", "update:2" }));

    // Lifting one finger and putting another down in the same frame: the order decides
    // what a listener that tracks "a finger is held" ends with.
    m_Touch.InjectUp(2, { 20, 20 });
    m_Touch.InjectDown(3, { 30, 30 });
    Step();
    // Finger 2 gets its last update just before its up, at the place where the up was queued, so
    // all of it comes before down:3. Fingers still held follow at the end.
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "update:2", "up:2", "tap:2", "down:3", "update:1", "update:3" }));

    m_Touch.InjectDown(4, { 40, 40 });
    m_Touch.InjectUp(3, { 30, 30 });
    Step();
    // The same exchange the other way round: the down was queued first, so finger 4 is reported
    // before finger 3 is lifted.
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "down:4", "update:3", "up:3", "tap:3", "update:1", "update:4" }));

    // A down and an up within one frame give the whole press.
    m_Touch.InjectDown(5, { 50, 50 });
    m_Touch.InjectUp(5, { 50, 50 });
    Step();
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "down:5", "update:5", "up:5", "tap:5", "update:1", "update:4" }));
    ASSERT_EQ(m_Touch.Fingers().size(), 3u); // 1, 4 and 5, which is gone next frame
    Step();
    EXPECT_EQ(m_Touch.Fingers().size(), 2u);
    TakeLog();

    // Lifting everything (focus lost) lifts at the current positions.
    m_Touch.InjectUpAll();
    Step();
    // Finger 1 went down five frames earlier, about 0.083 s, and never moved, so even this lift
    // counts as a tap.
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "update:1", "up:1", "tap:1", "update:4", "up:4", "tap:4" }));
}

TEST_F(TouchServiceTest, StrayEventsAreHarmless)
{
    m_Touch.InjectMove(9, { 1, 1 });
    m_Touch.InjectUp(9, { 1, 1 });
    Step();
    // Finger 9 never went down, so neither its move nor its up may produce a notification.
    EXPECT_TRUE(TakeLog().empty());

    // A second down for a finger that is already down moves it.
    m_Touch.InjectDown(1, { 10, 10 });
    Step();
    m_Touch.InjectDown(1, { 15, 10 });
    Step();
    // Two steps give two updates but a single down; the repeated down shows up as a delta of 15 -
    // 10 = 5.
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "down:1", "update:1", "update:1" }));
    EXPECT_EQ(m_Touch.Fingers().size(), 1u);
    EXPECT_EQ(Last("update", 1)->ScreenDelta(), glm::vec2(5, 0));
}

TEST_F(TouchServiceTest, MovementIsMeasuredPerFrameAndSinceTheStart)
{
    m_Touch.InjectDown(1, { 100, 100 });
    m_Touch.InjectMove(1, { 104, 100 });
    Step();
    EXPECT_EQ(Last("down", 1)->ScreenDelta(), glm::vec2(0, 0)); // reported before its moves
    EXPECT_EQ(Last("update", 1)->ScreenDelta(), glm::vec2(4, 0));

    // Several moves in one frame add up to one delta.
    m_Touch.InjectMove(1, { 110, 103 });
    m_Touch.InjectMove(1, { 112, 108 });
    Step();
    // Measured from the previous frame's end: (112 - 104, 108 - 100) = (8, 8), with the stop at
    // (110, 103) leaving no trace.
    EXPECT_EQ(Last("update", 1)->ScreenDelta(), glm::vec2(8, 8));
    Step();
    // A held finger is updated even in a frame without a move, and its delta falls back to zero.
    EXPECT_EQ(Last("update", 1)->ScreenDelta(), glm::vec2(0, 0));

    m_Touch.InjectUp(1, { 130, 108 });
    Step();
    const Finger& up = *Last("up", 1);
    // The lift carries a movement of its own: 130 - 112 = 18 since the last frame, and (130 - 100,
    // 108 - 100) = (30, 8) since the start.
    EXPECT_EQ(up.ScreenDelta(), glm::vec2(18, 0));
    EXPECT_EQ(up.SwipeScreenDelta(), glm::vec2(30, 8));
    EXPECT_EQ(up.startScreenPosition, glm::vec2(100, 100));
    // The down came in the first of four steps, so three frames have passed at the up.
    EXPECT_NEAR(up.age, 3 * FRAME, 1e-6);
    EXPECT_FALSE(up.IsPressed());
}

TEST_F(TouchServiceTest, ScaledMovementIsTheSameFractionOfTheScreenOnEveryResolution)
{
    struct Case {
        int width, height;
    };
    for (Case c : { Case { 540, 960 }, Case { 1080, 1920 }, Case { 270, 480 }, Case { 1170, 2532 } }) {
        SCOPED_TRACE(c.height);
        engine::Screen::SetSize(c.width, c.height);
        const float h = static_cast<float>(c.height);
        const glm::vec2 start { 0.5f * static_cast<float>(c.width), 0.5f * h };
        m_Touch.InjectDown(1, start);
        Step();
        // Scaling goes by height alone: 0.1 of it is 96 units, whether that is 96 pixels of 960 or
        // 192 of 1920. The last case has a different aspect ratio and must give the same.
        m_Touch.InjectMove(1, start + glm::vec2(0.1f * h, -0.05f * h));
        Step();
        const glm::vec2 scaled = Last("update", 1)->ScaledDelta();
        EXPECT_NEAR(scaled.x, 96.0f, 1e-3f);
        EXPECT_NEAR(scaled.y, -48.0f, 1e-3f);

        // The tap distance is in the same units: 1.5 % of the height is still a tap.
        m_Touch.InjectUp(1, start + glm::vec2(0.015f * h, 0.0f));
        Step();
        EXPECT_EQ(Last("tap", 1) != nullptr, false) << "moved 10 % away first";
        m_Touch.InjectDown(2, start);
        m_Touch.InjectUp(2, start + glm::vec2(0.015f * h, 0.0f));
        Step(30);
        EXPECT_NE(Last("tap", 2), nullptr);
        TakeLog();
        // Last searches everything seen, so a tap left over from this resolution would satisfy the
        // check for the next one.
        m_Seen.clear();
    }
}

TEST_F(TouchServiceTest, OverUiFlagsFollowThePredicate)
{
    m_Touch.SetOverUiTest([](glm::vec2 px) { return px.y > 800.0f; }); // a bottom bar
    m_Touch.InjectDown(1, { 100, 900 });
    m_Touch.InjectDown(2, { 100, 100 });
    Step();
    EXPECT_TRUE(Last("down", 1)->startedOverGui);
    EXPECT_TRUE(Last("down", 1)->isOverGui);
    EXPECT_FALSE(Last("down", 2)->startedOverGui);

    // The fingers swap places across the edge at 800: startedOverGui keeps the answer from the
    // down, while isOverGui follows the current position.
    m_Touch.InjectMove(1, { 100, 500 });
    m_Touch.InjectMove(2, { 100, 850 });
    Step();
    EXPECT_TRUE(Last("update", 1)->startedOverGui);
    EXPECT_FALSE(Last("update", 1)->isOverGui);
    EXPECT_FALSE(Last("update", 2)->startedOverGui);
    EXPECT_TRUE(Last("update", 2)->isOverGui);

    m_Touch.InjectUp(2, { 100, 500 });
    Step();
    EXPECT_FALSE(Last("up", 2)->isOverGui);

    // A faulty predicate is reported and counts as "not over the UI".
    int errors = 0;
    auto logSub = engine::Log::OnMessage().Subscribe(
        [&](engine::LogLevel level, const std::string&) { errors += level == engine::LogLevel::Error ? 1 : 0; });
    // Turns off printing only; the subscriber above still receives the error and counts it.
    engine::Log::SetPrinting(false);
    m_Touch.SetOverUiTest([](glm::vec2) -> bool { throw std::runtime_error("no canvas"); });
    m_Touch.InjectDown(3, { 100, 900 });
    Step();
    engine::Log::SetPrinting(true);
    EXPECT_FALSE(Last("down", 3)->startedOverGui);
    EXPECT_GT(errors, 0);
    EXPECT_EQ(Last("update", 1)->index, 1) << "the other fingers were still updated";
}

TEST_F(TouchServiceTest, QuickTapsInOnePlaceAreCountedUp)
{
    // A tap takes two frames, so taps made one after another lift about 0.033 s apart.
    auto tap = [&](glm::vec2 px) {
        m_Touch.InjectDown(1, px);
        Step();
        m_Touch.InjectUp(1, px);
        Step();
        return Last("tap", 1)->tapCount;
    };
    EXPECT_EQ(tap({ 100, 100 }), 1);
    // Five pixels from the last tap continues the count; the next one is 195 pixels away and
    // starts again at 1.
    EXPECT_EQ(tap({ 105, 100 }), 2);
    EXPECT_EQ(tap({ 300, 100 }), 1) << "elsewhere";
    // Thirty frames are half a second, so the same spot starts a new count as well.
    Step(30);
    EXPECT_EQ(tap({ 300, 100 }), 1) << "after a pause";
}

TEST_F(TouchServiceTest, InjectionFromAHandlerWaitsForTheNextFrame)
{
    // Lifts the finger from within the notification of its own down, while the service is still
    // delivering the frame.
    auto sub = m_Touch.OnFingerDown.Subscribe([this](const Finger& f) {
        if (f.index == 1) {
            m_Touch.InjectUp(1, f.screenPosition);
        }
    });
    m_Touch.InjectDown(1, { 10, 10 });
    Step();
    // The up is missing here and the finger still gets its update as held; the whole lift, tap
    // included, comes with the next step.
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "down:1", "update:1" }));
    Step();
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "update:1", "up:1", "tap:1" }));
}

} // namespace
