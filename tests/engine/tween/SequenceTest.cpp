// Sequences: placement on the time line, ordering of callbacks, loops, rewind and kill.

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Time.h"

using namespace engine;

// Frame numbers translate to time at 60 frames per second, as "zero@30" after a half-second
// interval shows.
TEST_F(TweenFixture, SequencePlacesAppendJoinInsertIntervalsAndCallbacksInTimeOrder)
{
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    std::vector<std::string> log;
    // Builds a callback that logs its label with the frame it fired in, so one list proves both
    // order and timing.
    auto note = [&](const char* what) {
        return [&log, what] { log.push_back(std::string(what) + "@" + std::to_string(Time::FrameCount())); };
    };
    // Before the prepend, x runs from 0 to 0.5 with scale joined at its start, the interval lasts
    // to 0.75, the callback fires there, and y runs to 1.0. PrependInterval then shifts everything
    // by 0.5, inserted entries included, which gives 1.5.
    Sequence& s = Tweens::CreateSequence();
    s.Append(Tweens::LocalMoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("x")))
        .Join(Tweens::ScaleX(a, 2.0f, 0.25f).SetEase(Ease::Linear).OnComplete(note("scale")))
        .AppendInterval(0.25f)
        .AppendCallback(note("callback"))
        .Append(Tweens::LocalMoveY(a, 1.0f, 0.25f).SetEase(Ease::Linear).OnComplete(note("y")))
        .Insert(0.1f, Tweens::LocalMoveZ(b, 1.0f, 0.1f).SetEase(Ease::Linear).OnStart(note("z-start")))
        .InsertCallback(0.0f, note("zero"))
        .PrependInterval(0.5f)
        .OnComplete(note("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1); // nested tweens are driven by the sequence only
    // Only the prepended half second has passed, so x has not moved yet.
    Frames(30);
    EXPECT_NEAR(a.LocalPosition().x, 0.0f, 1e-6f);
    // At 0.75 s, x is halfway. The scale tween ends on this very frame, and z finished earlier, at
    // 0.7 s.
    Frames(15);
    EXPECT_NEAR(a.LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(a.LocalScale().x, 2.0f);
    EXPECT_EQ(b.LocalPosition().z, 1.0f);
    Frames(45);
    EXPECT_EQ(a.LocalPosition(), glm::vec3(1, 1, 0));
    // For example, z was inserted at 0.1 and shifted to 0.6 s, which is frame 36. On frame 90 the
    // last nested tween completes before the sequence does.
    const std::vector<std::string> expected
        = { "zero@30", "z-start@36", "scale@45", "x@60", "callback@75", "y@90", "sequence@90" };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, SequenceStepsThroughEverythingPassedInOneLongFrame)
{
    Transform& t = MakeTransform();
    std::vector<int> order;
    Sequence& s = Tweens::CreateSequence();
    s.Append(Tweens::LocalMoveX(t, 1.0f, 0.1f).OnComplete([&] { order.push_back(1); }))
        .AppendCallback([&] { order.push_back(2); })
        .Append(Tweens::LocalMoveX(t, 3.0f, 0.1f).OnStart([&] { order.push_back(3); }))
        .OnComplete([&] { order.push_back(4); });
    // One step of 1.0 s jumps over the whole 0.2 s sequence. Callbacks must still fire in time
    // order, and the second move must end the value at 3.
    engine.Step(1.0);
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(t.LocalPosition().x, 3.0f);
}

TEST_F(TweenFixture, LoopingWarningSequenceRewindsToItsStartBeforeBeingKilled)
{
    GameObject& marker = Make("marker");
    Transform& t = marker.transform();
    glm::vec4 colour(0.1f, 0.2f, 0.3f, 1.0f);
    const glm::vec4 original = colour;
    auto get = [&] { return colour; };
    auto set = [&](const glm::vec4& c) { colour = c; };
    const glm::vec4 red(1, 0, 0, 1);
    // The colour goes to red and back while the inserted scale tweens grow and shrink the object
    // over the same two halves. The marker is passed as the target of the colour tweens, which
    // have only a getter and setter.
    Sequence& warning = Tweens::CreateSequence();
    warning.Append(Tweens::ColorTo(get, set, red, 0.5f, &marker))
        .Append(Tweens::ColorTo(get, set, original, 0.5f, &marker))
        .Insert(0.0f, Tweens::Scale(t, 1.2f, 0.5f).SetEase(Ease::OutQuad))
        .Insert(0.5f, Tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::OutBack))
        .SetLoops(-1, LoopType::Restart);
    // The sequence is used through a handle from here on, because the handle can still be tested
    // after the kill.
    TweenHandle handle = warning;
    // The loops are endless, so the argument false asks for the length of one pass.
    EXPECT_FLOAT_EQ(warning.Duration(false), 1.0f);
    Frames(30);
    EXPECT_NEAR(glm::length(colour - red), 0.0f, 1e-6f);
    EXPECT_NEAR(t.LocalScale().x, 1.2f, 1e-5f);
    Frames(45); // 0.25 s into the second loop: red again on the way
    EXPECT_GT(colour.r, 0.5f);
    EXPECT_GT(t.LocalScale().x, 1.1f);
    // Rewinding restores colour and scale at once, without waiting for a frame. It has to come
    // before Kill, since the handle refers to nothing afterwards.
    handle.Rewind();
    EXPECT_EQ(colour, original);
    EXPECT_EQ(t.LocalScale(), glm::vec3(1));
    handle.Kill();
    EXPECT_FALSE(handle);
    Frames(10);
    EXPECT_EQ(colour, original);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, YoyoSequencePlaysEverySecondLoopBackwards)
{
    Transform& hint = MakeTransform();
    Sequence& s = Tweens::CreateSequence();
    s.Append(Tweens::ScaleX(hint, 1.15f, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::ScaleX(hint, 0.85f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(-1, LoopType::Yoyo);
    // The first pass ends its halves at 1.15 and 0.85. The second runs backwards through 1.15 to
    // the initial 1.0, and the third goes forwards again.
    const float expected[] = { 1.15f, 0.85f, 1.15f, 1.0f, 1.15f, 0.85f };
    for (float x : expected) {
        Frames(30);
        EXPECT_NEAR(hint.LocalScale().x, x, 1e-4f);
    }
}

TEST_F(TweenFixture, DropWiggleSequenceOfShortestRotationsSettlesOnTheFinalRotation)
{
    Transform& brick = MakeTransform();
    brick.SetLocalEulerAngles(glm::vec3(12, -4, 8));
    const float d = 0.3f;
    const int n = 1;
    const float a = 10.0f;
    Sequence& s = Tweens::CreateSequence();
    s.Append(Tweens::LocalRotate(brick, glm::vec3(0), 0.25f * d).SetEase(Ease::OutQuad));
    // With n = 1 the loop runs once, swinging to 10 degrees and then to -7. The parts last 0.075,
    // 0.0825, 0.0825 and 0.06 s, which adds up to d = 0.3.
    for (int i = 0; i < n; ++i) {
        const float swing = a * (1.0f - static_cast<float>(i) / n);
        s.Append(Tweens::LocalRotate(brick, glm::vec3(0, 0, swing), 0.55f * d / (2 * n)).SetEase(Ease::OutQuad));
        s.Append(
            Tweens::LocalRotate(brick, glm::vec3(0, 0, -0.7f * swing), 0.55f * d / (2 * n)).SetEase(Ease::OutQuad));
    }
    s.Append(Tweens::LocalRotate(brick, glm::vec3(0), 0.2f * d).SetEase(Ease::OutCubic));
    EXPECT_NEAR(s.Duration(), d, 1e-6f);
    // The sequence is freed once it completes: only a handle may be asked afterwards.
    const TweenHandle handle = s;
    Frames(18);
    EXPECT_FALSE(handle);
    // A quaternion and its negative are the same rotation, so w may be 1 or -1 here.
    EXPECT_NEAR(std::abs(brick.LocalRotation().w), 1.0f, 1e-6f);
}

TEST_F(TweenFixture, SequenceTakesItsTargetFromTheFirstTweenAndKillsAsOne)
{
    GameObject& obj = Make();
    int completions = 0;
    Sequence& s = Tweens::CreateSequence();
    s.Append(Tweens::LocalMoveX(obj.transform(), 1.0f, 0.5f)).OnComplete([&] { ++completions; });
    Tween& nested = Tweens::LocalMoveY(obj.transform(), 1.0f, 0.5f);
    TweenHandle nestedHandle = nested;
    s.Append(nested);
    Frames(10);
    // Returns 1 because the nested tweens are not counted separately. Passing true completes the
    // sequence, so both moves jump to their ends after only 10 of 60 frames and the completion
    // callback runs.
    EXPECT_EQ(Tweens::KillTarget(obj.transform(), true), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(obj.transform().LocalPosition(), glm::vec3(1, 1, 0));
    EXPECT_FALSE(nestedHandle);

    // A destroyed target stops the sequence it lent its target to, silently.
    GameObject& gone = Make();
    Tweens::CreateSequence().Append(Tweens::LocalMoveX(gone.transform(), 1.0f, 0.5f)).OnComplete([&] {
        ++completions;
    });
    Destroy(gone);
    Frames(40);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, SequenceSkipsANestedTweenWhoseTargetIsGone)
{
    GameObject& owner = Make("owner");
    GameObject& gone = Make("gone");
    float goneValue = 0.0f;
    int goneSets = 0;
    int completions = 0;
    Sequence& s = Tweens::CreateSequence();
    // Setting the target first matters: otherwise the sequence would take "gone" from its first
    // tween and stop altogether when that object is destroyed.
    s.SetTarget(owner)
        .Append(Tweens::To([&] { return goneValue; }, [&](float v) { goneValue = v, ++goneSets; }, 1.0f, 0.5f, &gone))
        .Join(Tweens::LocalMoveX(owner.transform(), 1.0f, 0.5f))
        .OnComplete([&] { ++completions; });
    Frames(5);
    Destroy(gone);
    // The setter count is taken one frame after the destruction and must not grow, while the
    // joined move and the sequence still finish.
    Frames(1);
    const int sets = goneSets;
    Frames(30);
    EXPECT_EQ(goneSets, sets);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(owner.transform().LocalPosition().x, 1.0f);
}

TEST_F(TweenFixture, SequenceRefusesAdditionsOnceStarted)
{
    Transform& t = MakeTransform();
    Sequence& s = Tweens::CreateSequence();
    // An interval adds time but no entry, so EntryCount is still 0 at the end. One frame is enough
    // to start the sequence and close it to additions.
    s.AppendInterval(1.0f);
    Frames(1);
    s.Append(Tweens::LocalMoveX(t, 1.0f, 0.1f));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(s.EntryCount(), 0u);
    Frames(10);
    EXPECT_EQ(t.LocalPosition().x, 1.0f); // the refused tween still plays on its own
}
