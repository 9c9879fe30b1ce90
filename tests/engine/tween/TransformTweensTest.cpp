// Transform builders: punches, rotations the shortest way, turns, world and single-axis moves.

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "TweenFixture.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

// The absolute value treats a quaternion and its negative as one rotation, which keeps the result
// between 0 and 180 degrees. The limit of 1 is needed because rounding can push the dot product
// slightly above it, and acos would then return NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b)
{
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

glm::quat Yaw(float degrees)
{
    return glm::quat(glm::radians(glm::vec3(0, degrees, 0)));
}

} // namespace

// Steps each punch frame by frame, recording how far it swings to either side of the rest value,
// until its handle reports that it has ended.
TEST_F(TweenFixture, PunchesSwingAboutTheStartAndEndExactlyAtRest)
{
    enum Kind { Position, Scale };
    struct Case {
        Kind kind;
        glm::vec3 punch;
        float duration;
        int vibrato;
        float elasticity;
    } cases[] = {
        { Position, { 0, 0.1f, 0 }, 0.2f, 10, 1.0f }, // a refused tap's shake
        { Scale, { 0, 0.3f, 0 }, 1.0f, 10, 1.0f }, // a freed brick's wobble
        { Scale, { 0.35f, 0.35f, 0.35f }, 0.3f, 2, 0.2f },
        { Scale, { 0, 0, 0.2f }, 0.3f, 10, 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Transform& t = MakeTransform();
        // The scale's rest value is uneven on purpose: a punch that returned to 1 instead of the
        // start would be caught on y.
        const glm::vec3 rest = c.kind == Position ? glm::vec3(1, 2, 3) : glm::vec3(1, 1.5f, 1);
        c.kind == Position ? t.SetLocalPosition(rest) : t.SetLocalScale(rest);
        auto read = [&] { return c.kind == Position ? t.LocalPosition() : t.LocalScale(); };
        TweenHandle h = c.kind == Position ? Tweens::PunchPosition(t, c.punch, c.duration, c.vibrato, c.elasticity)
                                           : Tweens::PunchScale(t, c.punch, c.duration, c.vibrato, c.elasticity);
        // Measures along y if the punch has a y part, otherwise along z; the uniform punch is
        // measured on y alone.
        const int axis = c.punch.y != 0.0f ? 1 : 2;
        const float size = c.punch[axis];
        float high = 0.0f;
        float low = 0.0f;
        int frames = 0;
        // The longest case takes 60 frames, so the limit of 200 only stops a punch that never ends
        // from hanging the test.
        while (h && frames < 200) {
            Frames(1);
            ++frames;
            const float offset = read()[axis] - rest[axis];
            high = std::max(high, offset);
            low = std::min(low, offset);
        }
        // A duration of 0.2 s must take 12 frames. Rounding is needed because the float product
        // may fall just below 12, and a plain cast would give 11.
        EXPECT_EQ(frames, static_cast<int>(std::lround(c.duration * 60)));
        EXPECT_EQ(read(), rest);
        EXPECT_LE(high, size * 1.0001f);
        EXPECT_GE(high, size * 0.7f);
        // Elasticity limits the swing to the far side: with 0.2 it may reach a fifth of the punch,
        // and with 0 it may not pass the rest value at all.
        EXPECT_GE(low, -size * c.elasticity - 1e-6f);
        if (c.elasticity >= 1.0f) {
            EXPECT_LE(low, -size * 0.3f); // swings back past the rest value
        }
    }
}

TEST_F(TweenFixture, PunchCutShortByCompletingRestsAndTheNextPunchStartsFromRest)
{
    Transform& body = MakeTransform();
    Tweens::PunchPosition(body, glm::vec3(0, 0.1f, 0), 0.2f);
    Frames(4);
    EXPECT_NE(body.LocalPosition(), glm::vec3(0));
    // Completing the punch puts the value back at rest. Without that, the next punch would take
    // the offset position as its start and return there.
    Tweens::KillTarget(body, true);
    EXPECT_EQ(body.LocalPosition(), glm::vec3(0));
    // The delay of 0.03 s is almost two frames, so one frame later nothing may have moved. Delay
    // and punch together take about 14 frames, fewer than the 21 played.
    Tweens::PunchPosition(body, glm::vec3(0, 0.07f, 0), 0.2f).SetDelay(0.03f);
    Frames(1);
    EXPECT_EQ(body.LocalPosition(), glm::vec3(0));
    Frames(20);
    EXPECT_EQ(body.LocalPosition(), glm::vec3(0));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, PunchRotationReturnsToTheStartRotation)
{
    Transform& t = MakeTransform();
    const glm::quat start = Yaw(30);
    t.SetLocalRotation(start);
    Tweens::PunchRotation(t, glm::vec3(0, 0, 20), 0.5f, 6, 0.5f);
    float widest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        widest = std::max(widest, AngleBetween(t.LocalRotation(), start));
    }
    EXPECT_GT(widest, 10.0f);
    EXPECT_LE(widest, 20.01f);
    // Compares the components rather than the angle, so even the negated form of the start
    // rotation would fail.
    EXPECT_NEAR(
        glm::length(glm::vec4(t.LocalRotation().x, t.LocalRotation().y, t.LocalRotation().z, t.LocalRotation().w)
            - glm::vec4(start.x, start.y, start.z, start.w)),
        0.0f, 1e-6f);
}

// From 170 to -170 the short way is 20 degrees through 180, not 340 through 0. From 0 to 270 it is
// a quarter turn backwards, passing -45 halfway.
TEST_F(TweenFixture, RotationsTakeTheShortestWay)
{
    struct Case {
        float from;
        float to;
        float midway;
    } cases[] = { { 170, -170, 180 }, { -170, 170, 180 }, { 10, -80, -35 }, { 0, 270, -45 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Transform& t = MakeTransform();
        t.SetLocalRotation(Yaw(c.from));
        Tweens::LocalRotate(t, glm::vec3(0, c.to, 0), 1.0f).SetEase(Ease::Linear);
        const float span = AngleBetween(Yaw(c.from), Yaw(c.to));
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            // During the first half the rotation may stray from the start by at most half the
            // span, plus one degree of slack. Going the long way would break this well before the
            // midpoint.
            EXPECT_LE(AngleBetween(t.LocalRotation(), Yaw(c.from)), span / 2 + 1.0f);
        }
        EXPECT_LT(AngleBetween(t.LocalRotation(), Yaw(c.midway)), 0.1f);
        Frames(30);
        EXPECT_LT(AngleBetween(t.LocalRotation(), Yaw(c.to)), 1e-3f);
    }
}

TEST_F(TweenFixture, WorldTweensReachWorldGoalsUnderAMovedParent)
{
    // The parent is moved, turned and scaled, so the child reaches the goals only if they are
    // converted from world to local space.
    Transform& parent = MakeTransform("parent");
    parent.SetPosition(glm::vec3(10, 0, 0));
    parent.SetRotation(Yaw(90));
    parent.SetLocalScale(glm::vec3(2));
    Transform& child = MakeTransform("child");
    child.SetParent(&parent, false);
    Tweens::Move(child, glm::vec3(1, 2, 3), 0.5f);
    Tweens::Rotate(child, glm::vec3(0, 0, 0), 0.4f).SetEase(Ease::InOutQuad);
    Frames(30);
    EXPECT_NEAR(glm::length(child.Position() - glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_LT(AngleBetween(child.Rotation(), glm::quat(1, 0, 0, 0)), 1e-2f);
}

TEST_F(TweenFixture, SingleAxisTweensLeaveTheOtherAxesToOthers)
{
    Transform& box = MakeTransform();
    box.SetPosition(glm::vec3(1, 2, 3));
    // Three tweens run on one object together. If any of them wrote a full vector instead of its
    // own axis, it would overwrite the progress of the others.
    Tweens::MoveY(box, 10.0f, 1.0f).SetDelay(0.2f).SetEase(Ease::OutBack);
    Tweens::LocalMoveX(box, 5.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::ScaleY(box, 3.0f, 0.08f).SetEase(Ease::InCirc);
    Frames(30);
    // At 0.5 s the x move is done but y is still on its way, so only x and z are checked. After 72
    // frames, or 1.2 s, the delayed y move has also ended.
    EXPECT_NEAR(box.Position().x, 5.0f, 1e-4f);
    EXPECT_EQ(box.Position().z, 3.0f);
    EXPECT_EQ(box.LocalScale(), glm::vec3(1, 3, 1));
    Frames(42);
    EXPECT_EQ(box.Position(), glm::vec3(5, 10, 3));
}

TEST_F(TweenFixture, RotateByTurnsFullyAndIncrementalLoopsKeepAddingOn)
{
    Transform& body = MakeTransform();
    body.SetRotation(Yaw(20));
    // A goal given as a plain rotation would make 360 degrees no movement at all, so the turn has
    // to be applied as an amount. Half a second in, the body is at 20 + 180 = 200 degrees.
    Tweens::RotateBy(body, glm::vec3(0, 360, 0), 1.0f, Space::World)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Frames(30);
    EXPECT_LT(AngleBetween(body.Rotation(), Yaw(200)), 0.1f);
    Frames(60);
    EXPECT_LT(AngleBetween(body.Rotation(), Yaw(200)), 0.1f);
    // At 105 frames the body has made 1.75 turns, so it stands at 20 + 630 degrees, which is the
    // same as 290.
    Frames(15);
    EXPECT_LT(AngleBetween(body.Rotation(), Yaw(290)), 0.1f);

    // A quarter turn about the object's own axes, twice, adds up to a half turn.
    Transform& pivot = MakeTransform();
    pivot.SetLocalRotation(glm::quat(glm::radians(glm::vec3(90, 0, 0))));
    const glm::quat start = pivot.LocalRotation();
    // The second turn starts from the completion callback of the first, so it builds on the
    // reached rotation. Each takes 18 frames, and both fit into the 40 played below.
    Tweens::RotateBy(pivot, glm::vec3(0, 90, 0), 0.3f).SetEase(Ease::InOutSine).OnComplete([&] {
        Tweens::RotateBy(pivot, glm::vec3(0, 90, 0), 0.3f);
    });
    Frames(40);
    // Multiplying on the right applies the yaw about the object's own axes, which the start tilt
    // has turned away from the world's.
    EXPECT_LT(AngleBetween(pivot.LocalRotation(), start * Yaw(180)), 1e-2f);
}

TEST_F(TweenFixture, ColourAndRelativeTweensThroughGetterAndSetter)
{
    GameObject& marker = Make();
    glm::vec4 colour(0.2f, 0.4f, 0.6f, 1.0f);
    Tweens::ColorTo(
        [&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, glm::vec4(1, 0, 0, 1), 0.5f, &marker)
        .SetEase(Ease::Linear);
    // Halfway through, red has gone from 0.2 to 0.6 and blue from 0.6 to 0.3. The marker serves
    // only as the target by which the tween can be found and completed.
    Frames(15);
    EXPECT_NEAR(colour.r, 0.6f, 1e-4f);
    EXPECT_NEAR(colour.b, 0.3f, 1e-4f);
    Tweens::KillTarget(marker, true);
    EXPECT_EQ(colour, glm::vec4(1, 0, 0, 1));

    Transform& t = MakeTransform();
    t.SetLocalPosition(glm::vec3(1, 1, 1));
    // SetRelative makes the vector an offset: (1, 1, 1) plus (0, 2, 0) ends at (1, 3, 1).
    Tweens::LocalMove(t, glm::vec3(0, 2, 0), 0.25f).SetRelative();
    Frames(15);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 3, 1));
}

TEST_F(TweenFixture, ShakeIsReproducibleAndEndsAtRest)
{
    Transform& a = MakeTransform();
    Tweens::ShakePosition(a, glm::vec3(0.5f), 0.5f);
    float widest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        widest = std::max(widest, glm::length(a.LocalPosition()));
    }
    // The lower bound shows that the object really moved, since a shake that did nothing would
    // also pass the rest check.
    EXPECT_GT(widest, 0.05f);
    EXPECT_EQ(a.LocalPosition(), glm::vec3(0));
}

// A shake's pattern follows the seed of the engine's random source alone, not how many shakes
// the process has made before: a run with the same seed shakes the same way.
TEST_F(TweenFixture, ShakeFollowsTheSeedNotTheShakesBeforeIt)
{
    // Runs the given number of earlier shakes to their end, seeds the random source, then records
    // 30 positions of a new shake.
    auto pathOfShake = [&](std::uint64_t seed, int shakesBefore) {
        for (int i = 0; i < shakesBefore; ++i) {
            Tweens::ShakePosition(MakeTransform("earlier"), glm::vec3(1.0f), 0.1f);
        }
        // Ten frames outlast the earlier 0.1 s shakes. Seeding comes after them and directly
        // before the recorded shake, so they cannot use up numbers from the new seed.
        Frames(10);
        Random::Seed(seed);
        Transform& t = MakeTransform("shaken");
        Tweens::ShakePosition(t, glm::vec3(0.5f), 0.5f);
        std::vector<glm::vec3> path;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            path.push_back(t.LocalPosition());
        }
        return path;
    };
    const std::vector<glm::vec3> first = pathOfShake(7, 0);
    // The paths are compared exactly, float by float. The different seed below rules out a pattern
    // that is simply the same for everyone.
    EXPECT_EQ(pathOfShake(7, 3), first);
    EXPECT_NE(pathOfShake(8, 0), first);
}
