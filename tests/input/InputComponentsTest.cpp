/*
 * Drives the hold, orbit and zoom components through a real engine, one fixed frame at a time.
 * Touches are injected into the touch service and take effect as frames are stepped, so each test
 * alternates between injecting and stepping. Durations are therefore frame counts, with 60 frames
 * to a second, and do not depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"
#include "engine/tween/Tweens.h"
#include "game/input/HoldNotifier.h"
#include "game/input/ObjectZoomer.h"
#include "game/input/SwipeRotateCameraRelative.h"

namespace {

constexpr double STEP = 1.0 / 60.0;

struct KeyCase {
    float seconds;
    float key;
};

class HoldKeys : public ::testing::TestWithParam<KeyCase> { };

// Hold times are matched by a key in whole hundredths of a second, so nearby float durations share
// one key.
TEST_P(HoldKeys, RoundHundredthsHalfToEven)
{
    EXPECT_EQ(HoldNotifier::ToKey(GetParam().seconds), GetParam().key);
}

// The two ties show the rule: 0.125 s is 12.5 hundredths and goes down to 12, while 0.135 s is
// 13.5 and goes up to 14. Plain rounding half up would give 13 for the first.
INSTANTIATE_TEST_SUITE_P(Input, HoldKeys,
    ::testing::Values(KeyCase { 0.5f, 50.0f }, KeyCase { 1.2345f, 123.0f }, KeyCase { 0.125f, 12.0f },
        KeyCase { 0.135f, 14.0f }, KeyCase { 0.0f, 0.0f }, KeyCase { 0.494f, 49.0f }));

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Screen::SetSize(540, 960); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(STEP);
        }
    }
    engine::Engine eng;
    // Declared after eng, so the service is fetched once the engine exists.
    engine::TouchService& touch = engine::TouchService::Get();
};

// Follows one long hold over the free screen, then one over the UI, with a single subscriber for
// lifts.
TEST_F(InputTest, HoldFiresOncePerHoldAtTheRoundedDurationAndLiftsAreAnnounced)
{
    auto& hold = eng.GetScene().CreateObject("hold").AddComponent<HoldNotifier>();
    int fired = 0, stopped = 0, sameKey = 0;
    hold.SubscribeAt(0.5f, [&] { ++fired; });
    hold.SubscribeAt(0.504f, [&] { ++sameKey; }); // same key as 0.5 s
    auto sub = hold.OnStoppedHolding.Subscribe([&] { ++stopped; });

    touch.InjectDown(1, { 100, 100 });
    Frames(29); // 29 frames held = 0.483 s
    EXPECT_EQ(fired, 0);
    // The finger has now been down for 89 frames, nearly 1.5 s, and the callback must still have
    // run only once.
    Frames(60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(sameKey, 1);
    touch.InjectUp(1, { 100, 100 });
    Frames(1);
    EXPECT_EQ(stopped, 1);

    // Over the UI: no hold, but the lift is still announced.
    touch.SetOverUiTest([](glm::vec2) { return true; });
    touch.InjectDown(2, { 10, 10 });
    Frames(60);
    EXPECT_EQ(fired, 1);
    touch.InjectUp(2, { 10, 10 });
    Frames(1);
    EXPECT_EQ(stopped, 2);
}

// A new finger sets the hold time back to zero even though the first stays down.
TEST_F(InputTest, SecondFingerRestartsTheHold)
{
    auto& hold = eng.GetScene().CreateObject("hold").AddComponent<HoldNotifier>();
    int fired = 0;
    hold.SubscribeAt(0.5f, [&] { ++fired; });
    touch.InjectDown(1, { 100, 100 });
    Frames(20);
    touch.InjectDown(2, { 200, 200 });
    Frames(20); // 40 frames since the first finger, 20 since the second
    EXPECT_EQ(fired, 0);
    // Now 35 frames, about 0.58 s, have passed since the second finger, which is beyond the 0.5 s
    // mark.
    Frames(15);
    EXPECT_EQ(fired, 1);
}

// Adds a tagged camera, a figure to turn and an orbit component wired to two event channels. The
// counters record how often a rotation or the start of one is announced.
class OrbitTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        auto& camObject = eng.GetScene().CreateObject("cam");
        camObject.SetTag("MainCamera");
        cam = &camObject.AddComponent<engine::Camera>();
        target = &eng.GetScene().CreateObject("figure");
        orbit = &eng.GetScene().CreateObject("orbit").AddComponent<SwipeRotateCameraRelative>();
        orbit->Init(target->transform());
        orbit->m_ReferenceCamera = cam;
        orbit->m_OnRotated = &rotated;
        orbit->m_OnRotationStarted = &started;
        orbit->SetIsEnabled(true);
        subs.push_back(rotated.Subscribe([this] { ++rotations; }));
        subs.push_back(started.Subscribe([this] { ++starts; }));
        Frames(1);
    }
    engine::Camera* cam = nullptr;
    engine::GameObject* target = nullptr;
    SwipeRotateCameraRelative* orbit = nullptr;
    engine::VoidEventChannel rotated, started;
    engine::Disposables subs;
    int rotations = 0, starts = 0;
};

// Swipes right at a steady 10 units a frame, then lifts and lets the turn run out. The velocity
// after n frames is 10 * (1 - 0.5^n), so after 10 frames it is about 9.99.
TEST_F(OrbitTest, HorizontalSwipeTurnsAboutTheCameraUpAndCoastsToAStop)
{
    touch.InjectDown(1, { 100, 400 });
    Frames(1);
    EXPECT_EQ(starts, 1);
    for (int i = 1; i <= 30; ++i) {
        touch.InjectMove(1, { 100.0f + 10.0f * i, 400 });
        Frames(1);
        if (i == 10) {
            // Velocity blends toward 10 units per frame, halving the gap each frame.
            EXPECT_NEAR(orbit->SwipeVelocity().x, 10.0f * (1.0f - std::pow(0.5f, 10.0f)), 1e-3f);
        }
    }
    // About 0.8 degrees a frame for 30 frames: two announcements of 10 degrees.
    EXPECT_EQ(rotations, 2);
    EXPECT_NEAR(orbit->SwipeVelocity().y, 0.0f, 1e-5f);
    // A turn about the camera's up axis only: the figure's up stays up.
    glm::vec3 up = target->transform().Up();
    // A dot product of 1 means that the two up axes still point the same way.
    EXPECT_NEAR(glm::dot(up, cam->transform().Up()), 1.0f, 1e-4f);

    touch.InjectUp(1, { 200, 400 });
    Frames(1);
    glm::vec2 v = orbit->SwipeVelocity();
    Frames(1);
    // After the lift each frame keeps 1 - 10/60, about 0.83, of the velocity. Over 120 frames that
    // leaves practically nothing.
    EXPECT_NEAR(orbit->SwipeVelocity().x, v.x * (1.0f - 10.0f / 60.0f), 1e-4f);
    Frames(120);
    EXPECT_LT(std::fabs(orbit->SwipeVelocity().x), 1e-3f);
}

// Disabling stops the turning, not the listening: the start is announced, but no rotation is.
TEST_F(OrbitTest, DisabledOrbitStillAnnouncesTouchesButDoesNotTurn)
{
    orbit->SetIsEnabled(false);
    glm::quat before = target->transform().Rotation();
    touch.InjectDown(1, { 100, 400 });
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
        touch.InjectMove(1, { 100.0f + 20.0f * i, 400 });
        Frames(1);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(rotations, 0);
    EXPECT_FLOAT_EQ(glm::dot(before, target->transform().Rotation()), 1.0f);
}

TEST_F(OrbitTest, ResetRotationReturnsToRest)
{
    target->transform().SetEulerAngles({ 30, 40, 0 });
    orbit->ResetRotation();
    // The return is given half a second of frames to finish before the check.
    Frames(30);
    // A quaternion and its negative are the same rotation, hence the absolute value. The reference
    // is the identity, with w first.
    EXPECT_NEAR(std::fabs(glm::dot(target->transform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

// Places the end points at z = 0 and z = 10, so a zoom value t should put the figure at z = 10 *
// t.
class ZoomTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        auto& a = eng.GetScene().CreateObject("min");
        a.transform().SetPosition({ 0, 0, 0 });
        auto& b = eng.GetScene().CreateObject("max");
        b.transform().SetPosition({ 0, 0, 10 });
        target = &eng.GetScene().CreateObject("figure");
        zoomer = &eng.GetScene().CreateObject("zoom").AddComponent<ObjectZoomer>();
        zoomer->m_MinPoint = &a;
        zoomer->m_MaxPoint = &b;
        zoomer->m_ZoomValue = &value;
        // The subscription is made when enabled: re-enable to pick the value asset up.
        zoomer->SetEnabled(false);
        zoomer->SetEnabled(true);
        zoomer->Init(&target->transform());
        Frames(1);
    }
    engine::FloatVariable value;
    engine::GameObject* target = nullptr;
    ObjectZoomer* zoomer = nullptr;
};

TEST_F(ZoomTest, StartsAtTheStartValueAndFollowsTheSliderClamped)
{
    // Halfway between the points, before the slider value has been set.
    EXPECT_FLOAT_EQ(target->transform().Position().z, 5.0f);
    value.SetValue(1.3f);
    Frames(30);
    // The value 1.3 is clamped to 1, which is the far point. The clamp applies to the position
    // only, as the variable still reads 1.3 below.
    EXPECT_NEAR(target->transform().Position().z, 10.0f, 1e-4f);
    zoomer->ResetZoom();
    Frames(30);
    // A reset goes to the near point, not back to the starting position at z = 5.
    EXPECT_NEAR(target->transform().Position().z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(value.Value(), 1.3f); // the controls do not write the slider
}

TEST_F(ZoomTest, WithoutSmoothingUpdatePositionJumps)
{
    zoomer->smoothZoom = false;
    value.SetValue(0.2f);
    // Moves the figure off its place, so the check shows that the update put it at 0.2 * 10 = 2.
    // No frame is stepped, so the move has to happen inside the call.
    target->transform().SetPosition({ 0, 0, 7 });
    zoomer->UpdatePosition();
    EXPECT_FLOAT_EQ(target->transform().Position().z, 2.0f);
}

TEST_F(ZoomTest, MissingReferencesDisableTheZoomer)
{
    zoomer->m_MaxPoint = nullptr;
    // Init is where the references are checked; a missing end point switches the component off
    // instead of throwing.
    zoomer->Init(&target->transform());
    EXPECT_FALSE(zoomer->Enabled());
}

} // namespace
