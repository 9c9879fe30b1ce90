// Timing, eases, callbacks and control of single tweens, driven by a real engine at 1/60 s.

#include <cmath>
#include <stdexcept>

#include "TweenFixture.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// atHalf is the eased value at half the duration. The test moves from 0 to 1, so the position can
// be compared with it directly.
struct EaseCase {
    Ease ease;
    float atHalf;
};

// Each In value and its Out partner add up to 1, as 0.25 and 0.75 do for Quad, and an InOut ease
// passes through 0.5. Back and Elastic leave the 0 to 1 range here, so a position must not be
// clamped to the end points.
const EaseCase EASE_CASES[] = {
    { Ease::Linear, 0.5f },
    { Ease::InSine, 0.2928932f },
    { Ease::OutSine, 0.7071068f },
    { Ease::InOutSine, 0.5f },
    { Ease::InQuad, 0.25f },
    { Ease::OutQuad, 0.75f },
    { Ease::InOutQuad, 0.5f },
    { Ease::InCubic, 0.125f },
    { Ease::OutCubic, 0.875f },
    { Ease::InOutCubic, 0.5f },
    { Ease::InQuart, 0.0625f },
    { Ease::OutQuart, 0.9375f },
    { Ease::InOutQuart, 0.5f },
    { Ease::InQuint, 0.03125f },
    { Ease::OutQuint, 0.96875f },
    { Ease::InOutQuint, 0.5f },
    { Ease::InExpo, 0.03125f },
    { Ease::OutExpo, 0.96875f },
    { Ease::InOutExpo, 0.5f },
    { Ease::InCirc, 0.1339746f },
    { Ease::OutCirc, 0.8660254f },
    { Ease::InOutCirc, 0.5f },
    { Ease::InBack, -0.0876975f },
    { Ease::OutBack, 1.0876975f },
    { Ease::InOutBack, 0.5f },
    { Ease::InElastic, -0.015625f },
    { Ease::OutElastic, 1.015625f },
    { Ease::InOutElastic, 0.5f },
    { Ease::InBounce, 0.234375f },
    { Ease::OutBounce, 0.765625f },
    { Ease::InOutBounce, 0.5f },
};

} // namespace

TEST_F(TweenFixture, EachEaseStartsMovesAndEndsOnTime)
{
    for (const EaseCase& c : EASE_CASES) {
        SCOPED_TRACE(EaseName(c.ease));
        Transform& t = MakeTransform();
        int completions = 0;
        // The callback holds a reference to a counter of this round. The tween completes within
        // the round, so it never calls back into a counter that is gone.
        Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(c.ease).OnComplete([&] { ++completions; });
        EXPECT_EQ(t.LocalPosition().x, 0.0f);
        Frames(30);
        EXPECT_NEAR(t.LocalPosition().x, c.atHalf, 1e-4f);
        // This makes 59 of the 60 frames. Completion must come in the next one, neither a frame
        // early from rounding nor a frame late.
        Frames(29);
        EXPECT_EQ(completions, 0);
        Frames(1);
        EXPECT_EQ(completions, 1);
        // Compared exactly: the last step has to leave the end value itself, not one interpolated
        // close to it.
        EXPECT_EQ(t.LocalPosition().x, 1.0f);
        Frames(5);
        EXPECT_EQ(completions, 1);
    }
}

TEST(Ease, InAndOutMirrorEachOtherAndEndPointsAreExact)
{
    // The order In, Out, InOut matters, since the checks below pick the eases by index.
    const Ease families[][3] = {
        { Ease::InSine, Ease::OutSine, Ease::InOutSine },
        { Ease::InQuad, Ease::OutQuad, Ease::InOutQuad },
        { Ease::InCubic, Ease::OutCubic, Ease::InOutCubic },
        { Ease::InQuart, Ease::OutQuart, Ease::InOutQuart },
        { Ease::InQuint, Ease::OutQuint, Ease::InOutQuint },
        { Ease::InExpo, Ease::OutExpo, Ease::InOutExpo },
        { Ease::InCirc, Ease::OutCirc, Ease::InOutCirc },
        { Ease::InBack, Ease::OutBack, Ease::InOutBack },
        { Ease::InElastic, Ease::OutElastic, Ease::InOutElastic },
        { Ease::InBounce, Ease::OutBounce, Ease::InOutBounce },
    };
    for (const auto& f : families) {
        SCOPED_TRACE(EaseName(f[0]));
        for (Ease e : f) {
            EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
            EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
            // Input outside 0 to 1 gives the nearer end point, so a step that overshoots the
            // duration still ends on the target.
            EXPECT_EQ(Evaluate(e, -3.0f), 0.0f);
            EXPECT_EQ(Evaluate(e, 7.0f), 1.0f);
        }
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // Out is In turned by half a circle. InQuad at 0.25 is 0.0625, and OutQuad at 0.75 is
            // 0.9375, which is 1 - 0.0625.
            EXPECT_NEAR(Evaluate(f[0], t), 1.0f - Evaluate(f[1], 1.0f - t), 1e-5f) << t;
            EXPECT_NEAR(Evaluate(f[2], t) + Evaluate(f[2], 1.0f - t), 1.0f, 1e-5f) << t;
        }
    }
}

TEST_F(TweenFixture, DelayThenMoveStartsFromWhereTheObjectIsWhenTheDelayEnds)
{
    Transform& t = MakeTransform();
    int completions = 0;
    int frameOfCompletion = -1;
    // The delay takes 6 frames and the move 12, so the tween completes in frame 18.
    Tween& move = Tweens::Move(t, glm::vec3(0, 2, 0), 0.2f).SetDelay(0.1f).SetEase(Ease::Linear);
    move.OnComplete([&] {
        ++completions;
        frameOfCompletion = static_cast<int>(Time::FrameCount());
    });
    TweenHandle handle = move;
    Frames(3);
    t.SetPosition(glm::vec3(1, 0, 0)); // moved while the tween still waits
    // Five frames have run, one short of the delay. The tween has written nothing yet, so the
    // position set by hand still stands.
    Frames(2);
    EXPECT_EQ(t.Position(), glm::vec3(1, 0, 0));
    // Six of the twelve moving frames are done. x goes from 1 to 0 and reads 0.5, which holds only
    // if the start is read when the delay ends; a start taken at creation would give 0.
    Frames(7); // 0.2 s: half-way through the move
    EXPECT_NEAR(t.Position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(t.Position().y, 1.0f, 1e-4f);
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(frameOfCompletion, 18); // 0.1 s + 0.2 s at 1/60 s
    EXPECT_EQ(t.Position(), glm::vec3(0, 2, 0));
    EXPECT_FALSE(handle);
}

TEST_F(TweenFixture, UnsetEaseUsesTheConfigurableDefault)
{
    Transform& a = MakeTransform();
    Transform& b = MakeTransform();
    Tweens::LocalMoveX(a, 1.0f, 1.0f);
    Frames(30);
    EXPECT_NEAR(a.LocalPosition().x, 0.75f, 1e-4f); // OutQuad out of the box
    // Set before the second tween is created, which then reads 0.5 at half time instead of 0.75.
    Tweens::SetDefaultEase(Ease::Linear);
    Tweens::LocalMoveX(b, 1.0f, 1.0f);
    Frames(30);
    EXPECT_NEAR(b.LocalPosition().x, 0.5f, 1e-4f);
}

TEST_F(TweenFixture, LoopsRestartYoyoAndIncremental)
{
    struct Case {
        LoopType type;
        // The position after 36 frames, or 0.6 s. With loops of 0.5 s that is 0.2 of the way
        // through the second: Restart gives 0.2, Yoyo on its way back 1 - 0.2 = 0.8, Incremental 1
        // + 0.2 = 1.2.
        float at036;
        // The third loop of a Yoyo runs forwards again and so ends at 1, while Incremental adds 1
        // in each loop and ends at 3.
        float atEnd;
    } cases[]
        = { { LoopType::Restart, 0.2f, 1.0f }, { LoopType::Yoyo, 0.8f, 1.0f }, { LoopType::Incremental, 1.2f, 3.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Transform& t = MakeTransform();
        int completions = 0;
        Tween& tw = Tweens::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, c.type);
        tw.OnComplete([&] { ++completions; });
        // Duration counts all loops: 3 times 0.5 s.
        EXPECT_FLOAT_EQ(tw.Duration(), 1.5f);
        Frames(36);
        EXPECT_NEAR(t.LocalPosition().x, c.at036, 1e-4f);
        // This makes 89 of 90 frames. Two loops have ended by now, so a count of 0 also shows that
        // OnComplete is not called per loop.
        Frames(53);
        EXPECT_EQ(completions, 0);
        Frames(1);
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(t.LocalPosition().x, c.atEnd, 1e-5f);
    }
}

TEST_F(TweenFixture, KillWithAndWithoutCompleting)
{
    for (bool complete : { false, true }) {
        SCOPED_TRACE(complete);
        Transform& t = MakeTransform();
        int completions = 0;
        int kills = 0;
        Tween& tw = Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
        tw.OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
        TweenHandle handle = tw;
        Frames(30);
        // Without completing, the object stays where it is and only OnKill runs. With it, the
        // object jumps to the end value and OnComplete runs as well.
        handle.Kill(complete);
        EXPECT_FALSE(handle);
        EXPECT_NEAR(t.LocalPosition().x, complete ? 1.0f : 0.5f, 1e-4f);
        const float after = t.LocalPosition().x;
        // The tween had 30 frames left, so these 40 run past the point where it would have ended
        // by itself.
        Frames(40);
        EXPECT_EQ(t.LocalPosition().x, after);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        handle.Kill(true); // an empty handle does nothing
        EXPECT_EQ(completions, complete ? 1 : 0);
    }
}

TEST_F(TweenFixture, CompletingEndlessLoopsEndsTheLoopUnderWay)
{
    Transform& t = MakeTransform();
    int completions = 0;
    Tween& tw = Tweens::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    tw.OnComplete([&] { ++completions; });
    Frames(36); // second loop, x = 1.2
    // An endless tween has no last loop to jump to, so it goes to the end of the current one: 1
    // from the first loop plus 1 from the second.
    tw.Complete();
    EXPECT_NEAR(t.LocalPosition().x, 2.0f, 1e-5f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenFixture, RewindRestoresTheStartAndPausesUntilPlayed)
{
    Transform& t = MakeTransform();
    t.SetLocalPosition(glm::vec3(3, 0, 0));
    Tween& tw = Tweens::LocalMoveX(t, 5.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // 30 frames of delay and 30 of the 60 moving frames: half-way from 3 to 5.
    Frames(60);
    EXPECT_NEAR(t.LocalPosition().x, 4.0f, 1e-4f);
    tw.Rewind();
    EXPECT_EQ(t.LocalPosition().x, 3.0f);
    EXPECT_FALSE(tw.IsPlaying());
    Frames(10);
    EXPECT_EQ(t.LocalPosition().x, 3.0f);
    tw.Play();
    Frames(60); // the delay runs again
    EXPECT_NEAR(t.LocalPosition().x, 4.0f, 1e-4f);
    // Restart goes back to the start at once as Rewind does, but leaves the tween playing.
    tw.Restart();
    EXPECT_EQ(t.LocalPosition().x, 3.0f);
    EXPECT_TRUE(tw.IsPlaying());
}

TEST_F(TweenFixture, KillTargetStopsOnlyThatObjectsTweens)
{
    for (bool complete : { false, true }) {
        SCOPED_TRACE(complete);
        Transform& a = MakeTransform("a");
        Transform& b = MakeTransform("b");
        int completions = 0;
        Tweens::LocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        Tweens::Scale(a, 2.0f, 1.0f).SetEase(Ease::Linear);
        Tweens::LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear);
        Frames(30);
        // Both tweens of a are counted, the move and the scale. Only the move has an OnComplete,
        // so completing them adds one completion.
        EXPECT_EQ(Tweens::KillTarget(a, complete), 2);
        EXPECT_NEAR(a.LocalPosition().x, complete ? 1.0f : 0.5f, 1e-4f);
        EXPECT_NEAR(a.LocalScale().x, complete ? 2.0f : 1.5f, 1e-4f);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(Tweens::ActiveCount(), 1);
        // Lets the tween of b finish. The next round then begins with no active tweens, and its
        // count of 1 holds again.
        Frames(30);
        EXPECT_EQ(b.LocalPosition().x, 1.0f);
    }
}

TEST_F(TweenFixture, DestroyedTargetStopsTheTweenWithoutTouchingItOrCallingBack)
{
    GameObject& obj = Make();
    Transform& t = obj.transform();
    int sets = 0;
    // One counter serves all three callbacks, so a completion or kill call after the object's
    // death would show up as well as an update.
    int callbacks = 0;
    float value = 0.0f;
    // The getter and setter say nothing about an object. The last argument ties the tween to obj,
    // so that it stops when obj is destroyed.
    Tweens::To([&] { return value; }, [&](float v) { value = v, ++sets; }, 1.0f, 1.0f, &obj)
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; })
        .OnUpdate([&] { ++callbacks; });
    Tweens::Move(t, glm::vec3(5, 0, 0), 1.0f);
    Frames(10);
    const int callbacksBefore = callbacks;
    Destroy(obj);
    Frames(1); // the object goes at the end of this frame
    // Taken after the frame of Destroy, because the tween still steps in that frame while the
    // object exists.
    const int setsAtDeath = sets;
    Frames(60);
    EXPECT_EQ(sets, setsAtDeath);
    EXPECT_EQ(callbacks, callbacksBefore + 1); // the update of the frame of Destroy, nothing after
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, TimeScaleZeroHaltsTweens)
{
    Transform& t = MakeTransform();
    Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.1f);
    Frames(36);
    EXPECT_NEAR(t.LocalPosition().x, 0.5f, 1e-4f);
    Time::SetTimeScale(0.0f);
    Frames(100);
    EXPECT_NEAR(t.LocalPosition().x, 0.5f, 1e-4f);
    Time::SetTimeScale(1.0f);
    // 6 frames of delay and 30 of movement ran before the halt. These 15 make 45 of 60, or 0.75,
    // so the 100 halted frames count for nothing.
    Frames(15);
    EXPECT_NEAR(t.LocalPosition().x, 0.75f, 1e-4f);
}

TEST_F(TweenFixture, AThrowingCallbackIsLoggedAndOthersGoOn)
{
    Transform& t = MakeTransform();
    int others = 0;
    // Both calls fall due in the same frame and the throwing one was created first, so the second
    // runs only if the exception is caught around each callback.
    Tweens::DelayedCall(0.1f, [] { throw std::runtime_error("broken handler"); });
    Tweens::DelayedCall(0.1f, [&] { ++others; });
    Tweens::LocalMoveX(t, 1.0f, 0.2f);
    Frames(12);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
    // The fixture gathers messages logged at Error level here. The assert stops the test before
    // errors[0] is read from an empty vector.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken handler"), std::string::npos);
}

TEST_F(TweenFixture, TweensCreatedInCallbacksStepFromTheNextFrame)
{
    Transform& t = MakeTransform();
    Tweens::DelayedCall(0.5f, [&] { Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear); });
    Frames(30);
    // The delayed call has ended in frame 30 and the one active tween is the move it started,
    // which has not stepped yet.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    Frames(1);
    EXPECT_NEAR(t.LocalPosition().x, 1.0f / 60.0f, 1e-5f);
}

namespace {
// Starts a tween from its first Update: the tween advances in that same frame.
class StartsTween : public Component {
protected:
    void Update() override
    {
        // Update runs each frame; without the flag every frame would start another tween.
        if (!m_Done) {
            m_Done = true;
            Tweens::LocalMoveX(transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
        }
    }

private:
    bool m_Done = false;
};
} // namespace

TEST_F(TweenFixture, TweenStartedInAnUpdateAdvancesInThatFrame)
{
    GameObject& obj = Make();
    obj.AddComponent<StartsTween>();
    Frames(1);
    // Update comes before the tween step of a frame, so one frame already moves the object by
    // 1/60. A tween started inside the tween step waits for the next frame instead.
    EXPECT_NEAR(obj.transform().LocalPosition().x, 1.0f / 60.0f, 1e-5f);
}

TEST_F(TweenFixture, KillingInsideCallbacksIsSafe)
{
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    int completions = 0;
    // Declared before the callback that refers to it and filled in below, before the first frame
    // runs.
    TweenHandle other;
    Tween& first = Tweens::LocalMoveX(a, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    TweenHandle self = first;
    // Kills a tween that is still to be stepped in this frame, then the very tween whose callback
    // is running.
    first.OnUpdate([&] {
        other.Kill();
        self.Kill();
    });
    other = Tweens::LocalMoveX(b, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    // Due in the third frame. It ends all tweens from inside a tween's own callback, including the
    // scale, which would otherwise run for 60 frames.
    Tweens::DelayedCall(0.05f, [&] { Tweens::KillAll(); });
    Tweens::Scale(b, 3.0f, 1.0f);
    Frames(1);
    EXPECT_FALSE(self);
    EXPECT_FALSE(other);
    EXPECT_EQ(b.LocalPosition().x, 0.0f); // killed before its first step
    EXPECT_GT(a.LocalPosition().x, 0.0f);
    Frames(10);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Neither Kill without an argument nor KillAll counts as completing.
    EXPECT_EQ(completions, 0);
}
