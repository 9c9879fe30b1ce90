#pragma once
// Hints: the brick the built-in player would take now, pulsed and pointed at by the
// tutorial's hand for SHOW_SECONDS. A few per level (hintsPerLevel, counted down on the
// button, which greys out at zero). A hint asked for while the play is not settled (a brick
// lifting or flying, buffered bricks leaving, a result on its way) waits until it is; asking
// again meanwhile changes nothing. Each shown hint writes `hint {brick}` to the trace.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class Text;
} // namespace engine

class AutoPlayer;
class GameplayManager;
class LegoBlock;
class OnboardingHandPointer;

class HintGiver : public engine::Component {
public:
    static constexpr float SHOW_SECONDS = 2.0f;

    // The hint button's press: a selection tick, then a hint as soon as the play has settled.
    void RequestHint();
    int HintsLeft() const { return m_HintsLeft; }
    bool IsWaiting() const { return m_Waiting; }
    // The brick of the last hint shown (empty before one, or once it is gone).
    LegoBlock* LastHint() const { return m_LastHint.Get(); }

    // Configuration (set by the scene builder).
    engine::Ref<GameplayManager> m_Gameplay;
    engine::Ref<AutoPlayer> m_Advisor; // a disabled built-in player: only its choice is used
    engine::Ref<OnboardingHandPointer> m_HandPointer;
    engine::Ref<engine::Button> m_Button;
    engine::Ref<engine::Text> m_CountLabel;
    int hintsPerLevel = 3;

protected:
    void Awake() override;
    void Update() override;

private:
    bool IsSettled() const;
    void ShowHint(LegoBlock& brick);
    void HideHand();
    void RefreshButton();

    int m_HintsLeft = 0;
    bool m_Waiting = false;
    engine::Ref<LegoBlock> m_LastHint;
    double m_HandUntil = -1.0; // game time at which the hand goes, while it shows
    engine::TweenHandle m_Pulse;
};
