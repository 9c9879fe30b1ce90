/*
 * Checks the routines a component starts with StartRoutine: when each kind of wait resumes, and
 * what ends a routine early. Runner supplies the routines and leaves their traces in ticks and
 * finishedAtFrame, which the tests compare after stepping the engine with Frames. A routine runs
 * to its first wait inside StartRoutine and is resumed in later frames, after the updates. It is
 * tied to its component: once that is disabled, deactivated or destroyed, the routine must be gone
 * for good, which Count() on the scheduler confirms.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTestSupport.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

using namespace coretest;
using engine::Routine;

namespace {

// Owns the routines under test; each writes its progress into fields of its own.
class Runner : public engine::Component {
public:
    Routine WaitThenFinish(double seconds)
    {
        co_await engine::Wait(seconds);
        finishedAtFrame = static_cast<int>(engine::Time::FrameCount());
    }
    Routine CountFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The wait comes before the count, so ticks is still 0 when StartRoutine returns.
            co_await engine::NextFrame();
            ++ticks;
        }
        finishedAtFrame = static_cast<int>(engine::Time::FrameCount());
    }
    Routine TickForever()
    {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    }
    Routine UntilFlag()
    {
        co_await engine::WaitUntil([this] { return flag; });
        finishedAtFrame = static_cast<int>(engine::Time::FrameCount());
    }
    Routine ThrowAfterAFrame()
    {
        co_await engine::NextFrame();
        throw std::runtime_error("routine broke");
    }
    Routine ConditionThrows()
    {
        co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
        // Not reached, because the exception from the condition ends the routine; finishedAtFrame
        // staying at -1 is the proof.
        finishedAtFrame = 1;
    }
    Routine DisableSelfThenWait()
    {
        co_await engine::NextFrame();
        SetEnabled(false);
        ++ticks; // the code up to the next wait still runs
        co_await engine::NextFrame();
        // Not reached: the component is disabled by now, so the routine is not resumed and ticks
        // stays at 1.
        ++ticks;
    }

    int ticks = 0;
    // -1 means not finished. 0 would not do, as it is a real result for a routine that ends before
    // the first frame.
    int finishedAtFrame = -1;
    bool flag = false;
};

class Routines : public CoreTest {
protected:
    Runner& MakeRunner(engine::Transform* parent = nullptr)
    {
        return scene().CreateObject("runner", parent).AddComponent<Runner>();
    }
};

TEST_F(Routines, WaitCountsGameTimeAtTheFixedStep)
{
    struct Case {
        double seconds;
        int frames;
    };
    // A frame is 1/60 s, so 0.1 s takes 6. A wait that falls between frames ends with the next
    // one: 0.11 s is 6.6 frames and takes 7. Zero and negative waits still cost one frame.
    const Case cases[] = { { 0.1, 6 }, { 0.5, 30 }, { 1.0, 60 }, { 1.0 / 60.0, 1 }, { 0.0, 1 }, { -1.0, 1 },
        { 0.11, 7 }, { 2.0, 120 } };
    for (bool fromUpdate : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.seconds << " s" << (fromUpdate ? " from Update" : " between frames"));
            Frames(7); // not at time zero: the error of summed steps matters
            Runner& r = MakeRunner();
            auto& trigger = r.gameObject().AddComponent<Probe>("trigger");
            Frames();
            int startFrame = static_cast<int>(m_Engine.GetClock().frameCount);
            bool started = false;
            if (fromUpdate) {
                startFrame += 1; // it starts inside the next frame
                trigger.On(Step::Update, [&r, &started, seconds = c.seconds](Probe&) {
                    if (!std::exchange(started, true)) {
                        r.StartRoutine(r.WaitThenFinish(seconds));
                    }
                });
            } else {
                r.StartRoutine(r.WaitThenFinish(c.seconds));
            }
            // Three frames more than needed, so that a wait ending too late records its frame
            // instead of just leaving -1.
            Frames(c.frames + 3);
            EXPECT_EQ(r.finishedAtFrame - startFrame, c.frames) << "finished at frame " << r.finishedAtFrame;
            // The trigger's action refers to started, a local of this pass. The object is
            // therefore destroyed, and a frame run to carry that out, before the pass ends.
            engine::Destroy(r.gameObject());
            Frames();
        }
    }
}

TEST_F(Routines, NextFrameResumesOncePerFrame)
{
    Runner& r = MakeRunner();
    r.StartRoutine(r.CountFrames(3));
    EXPECT_EQ(r.ticks, 0);
    for (int frame = 1; frame <= 4; ++frame) {
        Frames();
        // The fourth frame shows that a finished routine is not resumed: ticks stays at min(4, 3)
        // = 3.
        EXPECT_EQ(r.ticks, std::min(frame, 3)) << "frame " << frame;
    }
    EXPECT_EQ(r.finishedAtFrame, 3);
    EXPECT_EQ(m_Engine.Routines().Count(), 0u);
}

TEST_F(Routines, WaitUntilResumesInTheFrameTheConditionHolds)
{
    Runner& r = MakeRunner();
    r.StartRoutine(r.UntilFlag());
    Frames(5);
    EXPECT_EQ(r.finishedAtFrame, -1);
    auto& setter = Spawn("setter");
    setter.On(Step::Update, [&](Probe&) { r.flag = true; }); // updates run before routines
    Frames();
    // The flag goes up in the update of frame 6, and the condition is tested later in that same
    // frame.
    EXPECT_EQ(r.finishedAtFrame, 6);
}

TEST_F(Routines, TimeScaleZeroHaltsWaitsButNotFrames)
{
    Runner& waiter = MakeRunner();
    Runner& ticker = MakeRunner();
    waiter.StartRoutine(waiter.WaitThenFinish(0.1));
    ticker.StartRoutine(ticker.TickForever());
    Frames(3);
    engine::Time::SetTimeScale(0.0f);
    Frames(100);
    EXPECT_EQ(waiter.finishedAtFrame, -1);
    EXPECT_EQ(ticker.ticks, 103);
    engine::Time::SetTimeScale(1.0f);
    Frames(2);
    EXPECT_EQ(waiter.finishedAtFrame, -1);
    Frames();
    // 0.1 s needs 6 frames of game time: 3 passed before the halt, none during the 100 frames at
    // scale zero, and 3 after it, which gives frame 106. NextFrame does not depend on the scale,
    // so the ticker counted all 103.
    EXPECT_EQ(waiter.finishedAtFrame, 106);
}

TEST_F(Routines, EndWhenTheirComponentStopsBeingActive)
{
    // stop ends the routine after two frames. restore makes the component active again, which must
    // not bring the routine back.
    struct Case {
        const char* what;
        std::function<void(Runner&, engine::GameObject& parent)> stop;
        std::function<void(Runner&, engine::GameObject& parent)> restore;
    };
    const Case cases[] = {
        { "component disabled", [](Runner& r, auto&) { r.SetEnabled(false); },
            [](Runner& r, auto&) { r.SetEnabled(true); } },
        { "object deactivated", [](Runner& r, auto&) { r.gameObject().SetActive(false); },
            [](Runner& r, auto&) { r.gameObject().SetActive(true); } },
        { "parent deactivated", [](Runner&, auto& p) { p.SetActive(false); },
            [](Runner&, auto& p) { p.SetActive(true); } },
        { "stopped by hand", [](Runner& r, auto&) { r.StopAllRoutines(); }, [](Runner&, auto&) {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& parent = scene().CreateObject("parent");
        Runner& r = MakeRunner(&parent.transform());
        r.StartRoutine(r.TickForever());
        Frames(2);
        c.stop(r, parent);
        Frames(2);
        c.restore(r, parent);
        Frames(2);
        EXPECT_EQ(r.ticks, 2) << "not resumed after re-enabling";
        EXPECT_EQ(m_Engine.Routines().Count(), 0u);
        engine::Destroy(parent);
        Frames();
    }
}

TEST_F(Routines, EndWhenTheirComponentIsDestroyed)
{
    Runner& r = MakeRunner();
    r.StartRoutine(r.TickForever());
    // 0.05 s is 3 frames, so this wait would fall due within the ten frames below if it outlived
    // its component.
    r.StartRoutine(r.WaitThenFinish(0.05));
    Frames();
    engine::Destroy(r.gameObject());
    Frames(10); // a resumed routine would touch the freed component
    EXPECT_EQ(m_Engine.Routines().Count(), 0u);
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine)
{
    Runner& r = MakeRunner();
    auto& probe = r.gameObject().AddComponent<Probe>("p");
    r.StartRoutine(r.ThrowAfterAFrame());
    r.StartRoutine(r.ConditionThrows());
    r.StartRoutine(r.TickForever());
    Frames(4);
    EXPECT_EQ(r.ticks, 4);
    EXPECT_EQ(probe.Count(Step::Update), 4);
    EXPECT_EQ(r.finishedAtFrame, -1);
    ASSERT_EQ(errors.size(), 2u);
    // The two errors may be logged in either order, so the text is looked for in the first and,
    // failing that, in the second.
    EXPECT_NE(
        errors[0].find("routine broke") == std::string::npos ? errors[1].find("routine broke") : 0, std::string::npos);
    EXPECT_NE(errors[0].find("condition broke") == std::string::npos ? errors[1].find("condition broke") : 0,
        std::string::npos);
    EXPECT_EQ(m_Engine.Routines().Count(), 1u);
}

TEST_F(Routines, StopRoutineEndsOnlyThatOne)
{
    Runner& r = MakeRunner();
    engine::RoutineId a = r.StartRoutine(r.TickForever());
    engine::RoutineId b = r.StartRoutine(r.CountFrames(100));
    EXPECT_NE(a, b);
    Frames(2);
    r.StopRoutine(b);
    Frames(3);
    // Both routines count in the same field: two frames with both give 2 + 2, and a alone adds 3.
    EXPECT_EQ(r.ticks, 2 + 2 + 3);
    EXPECT_EQ(m_Engine.Routines().Count(), 1u);
}

TEST_F(Routines, ARoutineMayDisableItsOwnComponent)
{
    Runner& r = MakeRunner();
    r.StartRoutine(r.DisableSelfThenWait());
    Frames(4);
    EXPECT_EQ(r.ticks, 1);
    EXPECT_EQ(m_Engine.Routines().Count(), 0u);
}

TEST_F(Routines, CannotStartOnAnInactiveComponentAndFinishingAtOnceGivesZero)
{
    Runner& r = MakeRunner();
    r.SetEnabled(false);
    // An id of 0 means there is no routine left to stop: here the start was refused, with a
    // warning that names the class.
    EXPECT_EQ(r.StartRoutine(r.TickForever()), 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Runner"), std::string::npos) << warnings[0];
    r.SetEnabled(true);
    r.flag = true;
    // The flag is already up, so UntilFlag runs to its end inside StartRoutine. No frame has
    // passed yet, hence frame 0.
    EXPECT_EQ(r.StartRoutine(r.UntilFlag()), 0u) << "a condition that holds does not suspend";
    EXPECT_EQ(r.finishedAtFrame, 0);
}

} // namespace
