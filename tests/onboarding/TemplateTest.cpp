#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "game/onboarding/template/DialogueOnboardingStep.h"
#include "game/onboarding/template/GameStateChecker.h"
#include "game/onboarding/template/GameStateCheckerConfig.h"
#include "game/onboarding/template/OBDialogueSO.h"
#include "game/onboarding/template/OnboardingStepListSO.h"

namespace {

using namespace Velder::Tech::Template;

class RecordingObservable : public IOnboardingObservable {
public:
    void SetActiveDataSO(const IOBDataSO*) override { }
    void Subscribe(IOnboardingObserver* observer) override { subscribed.push_back(observer); }
    void Unsubscribe(IOnboardingObserver* observer) override { unsubscribed.push_back(observer); }

    std::vector<IOnboardingObserver*> subscribed;
    std::vector<IOnboardingObserver*> unsubscribed;
};

class OtherCheckerConfig : public IOnboardingConditionCheckerConfig { };

TEST(OnboardingTemplate, GameStateCheckerTakesOnlyItsOwnConfiguration)
{
    GameStateChecker checker;
    GameStateCheckerConfig config;
    config.GameState = GameStates::FigureRotated;
    checker.Initialize(&config);
    EXPECT_EQ(checker.TrackingGameState(), GameStates::FigureRotated);

    OtherCheckerConfig other;
    EXPECT_THROW(checker.Initialize(&other), std::invalid_argument);
    EXPECT_THROW(checker.Initialize(nullptr), std::invalid_argument);
    EXPECT_EQ(checker.TrackingGameState(), GameStates::FigureRotated);

    bool called = false;
    checker.Enter([&] { called = true; });
    checker.OnGameStateUpdate(GameStates::FigureRotated);
    checker.Exit();
    EXPECT_FALSE(called) << "waiting is not implemented: nothing reports the condition";
}

TEST(OnboardingTemplate, DialogueStepLeavesItsObservableWhenCompleted)
{
    DialogueOnboardingStep step;
    EXPECT_THROW(step.Callback(), std::logic_error) << "completed before it was given an observable";

    RecordingObservable observable;
    step.SetupObserver(&observable);
    EXPECT_EQ(step.Observable(), &observable);
    EXPECT_FALSE(step.IsComplete());
    step.Callback();
    ASSERT_EQ(observable.unsubscribed.size(), 1u);
    EXPECT_EQ(observable.unsubscribed[0], static_cast<IOnboardingObserver*>(&step));
    EXPECT_FALSE(step.IsComplete()) << "completing the step does not mark its dialogue done";
}

TEST(OnboardingTemplate, DataAssetsCarryTheirConfiguration)
{
    EXPECT_EQ(static_cast<int>(OnboardingID::OB1), 0);
    EXPECT_EQ(static_cast<int>(OnboardingID::OB33), 32);

    auto dialogue = std::make_shared<OBDialogueSO>();
    dialogue->DialogueStepConfig.Dialogues = { "Hi", "Tap a brick" };
    dialogue->DialogueStepConfig.OnboardingID = OnboardingID::OB7;
    OnboardingStepListSO list;
    list.Steps.push_back(dialogue);
    const IOnboardinStepConfig& config = list.Steps[0]->OnboardinStepConfig();
    EXPECT_EQ(&config, &dialogue->DialogueStepConfig);
    EXPECT_EQ(config.OnboardingID, OnboardingID::OB7);
    EXPECT_EQ(dynamic_cast<const DialogueStepConfig&>(config).Dialogues.size(), 2u);
    EXPECT_FALSE(config.GameManager.IsSet());
}

} // namespace
