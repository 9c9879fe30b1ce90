#pragma once
// One entry of the tutorial's step list.

#include <memory>

#include "game/onboarding/GameStates.h"
#include "game/onboarding/IOnboardingStep.h"

struct OnboardingStep {
    std::shared_ptr<IOnboardingStep> Step;
    // Seconds of game time between advancing to this step and showing it.
    float Delay = 0.0f;
    // Seconds of game time between showing this step and accepting moments again.
    float CheckDelay = 0.2f;
    // The moment that completes the step; the default 0 matches no moment.
    GameStates CompletedState = static_cast<GameStates>(0);
};
