#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TutorialWorld.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/UiRect.h"
#include "game/onboarding/ClickHereStep.h"
#include "game/onboarding/SimpleMessageStep.h"

namespace {

using namespace tutorial_test;

SimpleMessageStepData Message(std::string text)
{
    SimpleMessageStepData data;
    data.HideOnScreenClick = true;
    data.Message = std::move(text);
    return data;
}

float ZAngle(const engine::GameObject& o)
{
    return o.transform().LocalEulerAngles().z;
}

TEST(HandPointer, SitsOverTheWorldPointAndStaysPutWhenItIsBehindTheCamera)
{
    TutorialWorld world(NoScript());
    OnboardingHandPointer& pointer = world.Pointer();
    ASSERT_EQ(pointer.Camera(), world.camera);
    const glm::vec2 before = pointer.m_HandPointer->anchoredPosition;

    pointer.SetToPointPosition({ 0.0f, 0.0f, 0.0f });
    EXPECT_NEAR(glm::length(pointer.m_HandPointer->anchoredPosition), 0.0f, 1e-3f) << "on the view axis: the centre";
    pointer.SetToPointPosition({ 2.0f, -1.0f, 0.0f });
    const glm::vec2 placed = pointer.m_HandPointer->anchoredPosition;
    EXPECT_GT(placed.x, 0.0f);
    EXPECT_GT(placed.y, 0.0f) << "below the centre: y runs down";
    // The guide's screen rectangle is centred on the projected point.
    const glm::vec3 screen = world.camera->WorldToScreenPoint({ 2.0f, -1.0f, 0.0f });
    EXPECT_NEAR(glm::distance(pointer.m_HandPointer->ScreenRect().Center(), glm::vec2(screen)), 0.0f, 0.01f);

    pointer.SetToPointPosition({ 2.0f, -1.0f, -20.0f }); // behind the camera
    EXPECT_EQ(pointer.m_HandPointer->anchoredPosition, placed);

    pointer.m_Camera = nullptr;
    pointer.SetToPointPosition({ 0.0f, 0.0f, 0.0f });
    EXPECT_EQ(pointer.m_HandPointer->anchoredPosition, placed);
    EXPECT_NE(placed, before);
}

TEST(HandPointer, AnimationsLoopAndHideResetsTheHand)
{
    TutorialWorld world(NoScript());
    OnboardingHandPointer& pointer = world.Pointer();
    engine::GameObject& hand = *pointer.m_HandPointerImg;
    engine::GameObject& hint = *pointer.m_RotateHereImg;

    const struct {
        HandAnimationType type;
        float loop;
    } cases[] = { { HandAnimationType::ClickHere, 0.6f }, { HandAnimationType::TapAndHold, 2.6f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        pointer.SetOnboardingType(OnboardingDisplayType::HandPointing);
        EXPECT_TRUE(hand.ActiveSelf());
        EXPECT_FALSE(hint.ActiveSelf());
        pointer.PlayHandAnimation(c.type);
        engine::TweenHandle seq = pointer.AnimationSequence();
        ASSERT_TRUE(seq);
        EXPECT_NEAR(seq->Duration(false), c.loop, 1e-4f);
        EXPECT_EQ(seq->Loops(), -1);
        world.Seconds(0.3);
        EXPECT_NEAR(ZAngle(hand), 90.0f, 1.0f);
        world.Seconds(c.loop - 0.3f);
        EXPECT_NEAR(ZAngle(hand), 55.0f, 1.0f) << "back at rest at the end of a loop";
        world.Seconds(0.15);
        EXPECT_GT(ZAngle(hand), 60.0f) << "and pressing again";

        pointer.Hide();
        EXPECT_FALSE(seq);
        EXPECT_NEAR(ZAngle(hand), 55.0f, 1e-3f);
        EXPECT_FALSE(hand.ActiveSelf());
        EXPECT_TRUE(pointer.gameObject().ActiveSelf()) << "the guide's own object stays active";
    }

    pointer.SetOnboardingType(OnboardingDisplayType::RotateLeftToRight);
    EXPECT_TRUE(hint.ActiveSelf());
    EXPECT_FALSE(hand.ActiveSelf());
    world.Seconds(0.5);
    EXPECT_NEAR(hint.transform().LocalScale().x, 1.15f, 0.01f);
    world.Seconds(0.5);
    EXPECT_NEAR(hint.transform().LocalScale().x, 0.85f, 0.01f);
    world.Seconds(0.25);
    pointer.Hide();
    const float kept = hint.transform().LocalScale().x;
    world.Seconds(0.3);
    EXPECT_FLOAT_EQ(hint.transform().LocalScale().x, kept) << "stopped where it was";

    pointer.PlayHandAnimation(static_cast<HandAnimationType>(7));
    EXPECT_FALSE(pointer.AnimationSequence()) << "an unknown animation plays nothing";
}

TEST(MessagePanel, SlidesOutWhenHiddenWithAnimationAndComesBackWhenShownMidWay)
{
    TutorialWorld world(NoScript());
    OnboardingMessageHandler& message = world.Message();
    engine::ExitTransition& panel = *message.m_TransitionBase;
    message.SetMessage("Hello");
    message.Show();
    EXPECT_TRUE(message.IsShown());
    EXPECT_EQ(world.MessageText(), "Hello");
    world.Seconds(0.5);

    message.Hide(true);
    EXPECT_TRUE(panel.IsExiting());
    world.Seconds(0.5);
    EXPECT_FALSE(message.IsShown()) << "deactivated when the exit ends";

    message.Show();
    world.Seconds(0.5);
    message.Hide(true);
    world.Seconds(0.1);
    message.Show(); // the next message arrives while the last one is still leaving
    world.Seconds(0.6);
    EXPECT_TRUE(message.IsShown());
    EXPECT_FALSE(panel.IsExiting());

    message.Hide(false);
    EXPECT_FALSE(message.IsShown());
}

TEST(OnboardingSteps, RefuseForeignDataAndDriveTheGuides)
{
    TutorialWorld world(NoScript());
    OnboardingManager& manager = world.Manager();
    SimpleMessageStepData wrong;
    EXPECT_THROW(ClickHereStep(manager, wrong), std::invalid_argument);

    SimpleMessageStep closing(manager, Message("Bye"));
    closing.TriggerStep();
    EXPECT_TRUE(world.MessageShown());
    EXPECT_EQ(world.MessageText(), "Bye");
    closing.ClearStep();
    EXPECT_FALSE(world.MessageShown());
    EXPECT_FALSE(closing.IsCompleted());

    ClickHereStepData data;
    data.TargetPos = world.centreTarget;
    data.DisplayType = OnboardingDisplayType::RotateLeftToRight;
    data.ShowMessage = false;
    ClickHereStep rotate(manager, data);
    rotate.TriggerStep();
    EXPECT_TRUE(world.HintShown());
    EXPECT_FALSE(world.HandShown());
    EXPECT_FALSE(world.MessageShown());
    const glm::vec2 at = world.Pointer().m_HandPointer->anchoredPosition;
    world.centreTarget->transform().SetPosition({ 3.0f, 0.0f, 0.0f });
    rotate.UpdateStep();
    EXPECT_EQ(world.Pointer().m_HandPointer->anchoredPosition, at) << "does not follow";
    EXPECT_FALSE(rotate.IsCompleted());
    rotate.ClearStep();
    EXPECT_TRUE(rotate.IsCompleted());
}

TEST(OnboardingManagerRules, OnlyTheRunningStepsMomentCounts)
{
    TutorialWorld world;
    OnboardingManager& manager = world.Manager();
    world.Seconds(1.1);
    ASSERT_EQ(manager.CurrentStates(), OnboardingState::Running);
    for (GameStates other : { GameStates::NONE, static_cast<GameStates>(0), GameStates::ScreenClicked }) {
        manager.TriggerGameState(other);
    }
    EXPECT_EQ(manager.CurrentStepIndex(), 0);
    EXPECT_EQ(world.Stored(), -1);
    manager.TriggerGameState(GameStates::FirstBlockClicked);
    EXPECT_EQ(manager.CurrentStepIndex(), 1);
    manager.ClearSavedData();
    EXPECT_FALSE(world.Store().HasKey(OnboardingManager::OB_SAVE_NAME));
}

TEST(OnboardingManagerRules, WithNoStepsInTimeTheTutorialIsCompletedAndLaterStepsNeverPlay)
{
    TutorialWorld plain(NoScript());
    plain.Seconds(1.1);
    EXPECT_EQ(plain.Manager().CurrentStates(), OnboardingState::Completed);
    OnboardingStep late;
    late.Step = std::make_shared<SimpleMessageStep>(plain.Manager(), Message("late"));
    plain.Manager().AddStep(late);
    plain.Seconds(1.0);
    EXPECT_FALSE(plain.MessageShown());
}

} // namespace
