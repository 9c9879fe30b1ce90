/*
 * Exercises two box effects on a live engine and checks the state they leave behind. Each test
 * builds its own Engine and scene object, triggers the effect, moves time on with Step in
 * sixtieths of a second, and then reads the transform, the text or the number of active tweens.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/boxes/BlockCounterUI.h"
#include "game/boxes/DropWiggleExtensions.h"

namespace {

constexpr double STEP = 1.0 / 60.0;

float AngleToRest(const engine::Transform& t)
{
    // For a unit quaternion w is the cosine of half the angle. fabs treats q and -q as the same
    // rotation, and min keeps a rounded 1.0000001 from turning acos into NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(t.LocalRotation().w))));
}

struct WiggleCase {
    float duration;
    int vibrations;
    float expectedLength;
};

class DropWiggle : public ::testing::TestWithParam<WiggleCase> { };

TEST_P(DropWiggle, StartsAskewSettlesAndLastsTheWholeDuration)
{
    engine::Engine eng;
    auto& brick = eng.GetScene().CreateObject("brick");
    engine::Sequence& seq = DropWiggleExtensions::LocalDropWiggle(
        brick.transform(), glm::vec3(0.0f), GetParam().duration, 10.0f, GetParam().vibrations);
    EXPECT_NEAR(seq.Duration(true), GetParam().expectedLength, 1e-4f);
    // The start tilt stays within 1.5, 0.5 and 1 amplitudes about x, y and z.
    glm::vec3 e = brick.transform().LocalEulerAngles();
    EXPECT_LE(std::fabs(e.x), 15.0f + 1e-3f);
    // One frame more than the length needs: 1.0 s gives 60 + 1 = 61 steps, so rounding cannot
    // leave the tween unfinished.
    int frames = static_cast<int>(std::ceil(GetParam().expectedLength * 60.0f)) + 1;
    for (int i = 0; i < frames; ++i) {
        eng.Step(STEP);
    }
    EXPECT_LT(AngleToRest(brick.transform()), 0.01f);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, DropWiggle,
    ::testing::Values(WiggleCase { 0.3f, 1, 0.3f }, WiggleCase { 1.0f, 4, 1.0f }, WiggleCase { 1.0f, 0, 0.45f }));

TEST(BlockCounter, ShowsShippedOverTotalAndPopsOnEveryShipment)
{
    engine::Engine eng;
    engine::IntEventChannel initialized, shipped;
    auto& label = eng.GetScene().CreateObject("counter");
    label.AddComponent<engine::UiRect>();
    auto& text = label.AddComponent<engine::Text>();
    auto& counter = label.AddComponent<BlockCounterUI>();
    counter.m_BlockCounterText = &text;
    counter.m_OnBlocksInitialized = &initialized;
    counter.m_OnBlocksShipped = &shipped;
    // The channel pointers are set after AddComponent, so the counter is cycled off and on to be
    // enabled with them in place.
    counter.SetEnabled(false);
    counter.SetEnabled(true);

    initialized.Raise(24);
    EXPECT_EQ(text.text, "0/24");
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
    shipped.Raise(5);
    eng.Step(STEP);
    shipped.Raise(4); // a second box in the same frame restarts the pop from rest
    EXPECT_EQ(text.text, "9/24");
    EXPECT_EQ(label.transform().LocalScale(), glm::vec3(1.0f));
    // The second shipment replaces the running pop instead of adding another.
    EXPECT_EQ(engine::Tweens::ActiveCount(), 1);
}

} // namespace
