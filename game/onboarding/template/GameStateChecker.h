#pragma once
// Waits for one game state. Only its configuration is in place: Enter, Exit and the state
// updates are where the waiting would attach, and do nothing yet.

#include <functional>

#include "game/onboarding/GameStates.h"
#include "game/onboarding/template/IGameStateUpdateListener.h"
#include "game/onboarding/template/IOnboardingConditionChecker.h"

namespace Velder::Tech::Template {

class GameStateChecker : public IOnboardingConditionChecker, public IGameStateUpdateListener {
public:
    // config must be a GameStateCheckerConfig; anything else (or none) throws
    // std::invalid_argument.
    void Initialize(const IOnboardingConditionCheckerConfig* config) override;
    void Enter(std::function<void()> onConditionMet) override;
    void Exit() override;
    void OnGameStateUpdate(GameStates state) override;

    GameStates TrackingGameState() const { return m_TrackingGameState; }

protected:
    // Runs the condition-met callback, if one is set.
    void MarkConditionMet();

private:
    GameStates m_TrackingGameState = static_cast<GameStates>(0);
    std::function<void()> m_OnConditionMet;
};

} // namespace Velder::Tech::Template
