/*
 * Checks how a UI panel leaves the screen: it slides and fades over a set time, is deactivated,
 * and then reports to the caller's callback and to the subscribers of its event. The fixture
 * builds one panel with short times and runs its entry to the end, so each test starts with the
 * panel at rest. The tests then start an exit and step frames to look at it half-way, after its
 * end, or after it was broken off. They also cover the choice between real and game time, and
 * input to a panel that is leaving.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"

namespace {

class TransitionFixture : public UiFixture {
protected:
    TransitionFixture()
    {
        panel = &Element("Message", { 800, 300 });
        transition = &panel->AddComponent<engine::ExitTransition>();
        // At 60 frames a second the exit takes 15 frames and the entry 6; the frame counts in the
        // tests rest on these.
        transition->exitDuration = 0.25f;
        transition->enterDuration = 0.1f;
        transition->exitOffset = { 0, 400 };
        subscription = transition->OnExitCompleted.Subscribe([this] {
            ++notified;
            // Records the panel's state at the moment of the report, which shows that it is
            // deactivated first.
            activeWhenNotified = panel->ActiveSelf();
        });
        Frames(10); // the entry is over
    }

    engine::GameObject* panel = nullptr;
    engine::ExitTransition* transition = nullptr;
    engine::Subscription subscription;
    int notified = 0;
    // Starts as true, so only a report that finds the panel inactive can turn it false.
    bool activeWhenNotified = true;
};

} // namespace

TEST_F(TransitionFixture, ExitSlidesFadesThenDeactivatesAndReportsOnce)
{
    int callbacks = 0;
    ASSERT_TRUE(transition->PlayExit([&] { ++callbacks; }));
    // A refused exit must drop its callback too: had it been kept, the count would end at 101
    // instead of 1.
    EXPECT_FALSE(transition->PlayExit([&] { callbacks += 100; })); // already leaving
    Frames(6); // 0.1 s
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_LT(transition->Alpha(), 1.0f);
    EXPECT_GT(panel->GetComponent<engine::UiRect>()->MotionOffset().y, 0.0f);
    Frames(12); // 0.3 s in all
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(activeWhenNotified);
    Frames(30);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(notified, 1);

    // Shown again: back in place, entering, then fully visible.
    panel->SetActive(true);
    EXPECT_TRUE(transition->IsEntering());
    Frames(10);
    EXPECT_FLOAT_EQ(transition->Alpha(), 1.0f);
    EXPECT_EQ(panel->GetComponent<engine::UiRect>()->MotionOffset(), glm::vec2(0.0f));
}

TEST_F(TransitionFixture, RunsOnRealTimeUnlessToldToUseGameTime)
{
    engine::Time::SetTimeScale(0.0f);
    ASSERT_TRUE(transition->PlayExit());
    Frames(20);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(notified, 1);

    // On game time at time scale 0 an entry would never end (and leaving a panel that never
    // appeared ends at once), so show this one without an entry.
    transition->useUnscaledTime = false;
    transition->playEnter = false;
    panel->SetActive(true);
    ASSERT_TRUE(transition->PlayExit());
    // Four times the length of the exit, yet with game time halted it makes no progress and the
    // panel stays.
    Frames(60);
    EXPECT_TRUE(panel->ActiveSelf());
    engine::Time::SetTimeScale(1.0f);
    Frames(20);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(notified, 2);
}

TEST_F(TransitionFixture, HidingOrCancellingMidExitReportsNothing)
{
    int callbacks = 0;
    ASSERT_TRUE(transition->PlayExit([&] { ++callbacks; }));
    Frames(3);
    // Hiding the panel from outside drops the exit, 3 of 15 frames in. Its callback must stay
    // silent even after the panel is shown again.
    panel->SetActive(false);
    Frames(30);
    panel->SetActive(true);
    Frames(30);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(notified, 0);

    ASSERT_TRUE(transition->PlayExit([&] { ++callbacks; }));
    Frames(3);
    // Cancelling keeps the panel active and brings it back to full alpha, without a report.
    transition->CancelExit();
    Frames(30);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FLOAT_EQ(transition->Alpha(), 1.0f);
    EXPECT_EQ(callbacks, 0);

    panel->SetActive(false);
    EXPECT_FALSE(transition->PlayExit()); // an inactive panel cannot leave
}

TEST_F(TransitionFixture, ButtonsOfALeavingPanelDoNotRespond)
{
    engine::GameObject& b = Element("ok", { 300, 150 }, { 0, 0 }, panel);
    b.AddComponent<engine::Image>();
    auto& button = b.AddComponent<engine::Button>();
    int clicks = 0;
    auto sub = button.onClick.Subscribe([&] { ++clicks; });
    // Long enough that the panel is still leaving during the touch and when the nodes are
    // collected.
    transition->exitDuration = 1.0f;
    ASSERT_TRUE(transition->PlayExit());
    Touch({ { 270, 480 } });
    EXPECT_EQ(clicks, 0);

    // Drawing sees the fade through the node's alpha.
    const auto nodes = engine::UiTree::Collect(engine.GetScene());
    // Asserted, since nodes[2] is read next.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_LT(nodes[2].alpha, 1.0f);
    EXPECT_FALSE(nodes[2].interactable);
}
