#pragma once

#include "game/onboarding/GameStates.h"
#include "game/onboarding/template/IOnboardingConditionChecker.h"

namespace Velder::Tech::Template {

class GameStateCheckerConfig : public IOnboardingConditionCheckerConfig {
public:
    // The moment to wait for.
    GameStates GameState = GameStates::NONE;
};

} // namespace Velder::Tech::Template
