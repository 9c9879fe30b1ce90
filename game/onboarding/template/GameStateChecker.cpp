/*
 * Checks the configuration it is given and takes from it the state to wait for.
 */
#include "game/onboarding/template/GameStateChecker.h"

#include <stdexcept>

#include "game/onboarding/template/GameStateCheckerConfig.h"

namespace Velder::Tech::Template {

void GameStateChecker::Initialize(const IOnboardingConditionCheckerConfig* config)
{
    // A dynamic_cast of a null pointer yields null, so one test catches both a missing
    // configuration and one of another type.
    const auto* gameState = dynamic_cast<const GameStateCheckerConfig*>(config);
    if (!gameState) {
        throw std::invalid_argument(config ? "GameStateChecker needs a GameStateCheckerConfig"
                                           : "GameStateChecker needs a configuration, got none");
    }
    m_TrackingGameState = gameState->GameState;
}

void GameStateChecker::Enter(std::function<void()>)
{ }

void GameStateChecker::Exit()
{ }

void GameStateChecker::OnGameStateUpdate(GameStates)
{ }

void GameStateChecker::MarkConditionMet()
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (m_OnConditionMet) {
        m_OnConditionMet();
    }
}

} // namespace Velder::Tech::Template
