/*
 * Turns a hint request into a pointing hand and a pulse on a suggested brick, a limited number of
 * times per level. RequestHint only notes the wish; Update waits until play has settled, asks the
 * advisor and calls ShowHint, which spends the hint. Update also moves the hand with the brick and
 * hides it when its time is up or the brick is gone.
 */
#include "game/comforts/HintGiver.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/haptics/Haptics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/figure/LegoBlock.h"
#include "game/flow/AutoPlayer.h"
#include "game/flow/GameplayManager.h"
#include "game/onboarding/OnboardingHandPointer.h"

namespace {
constexpr float PULSE_SECONDS = 0.8f;
const glm::vec3 PULSE { 0.35f, 0.35f, 0.35f };
} // namespace

void HintGiver::Awake()
{
    m_HintsLeft = hintsPerLevel;
    RefreshButton();
}

void HintGiver::RequestHint()
{
    // Further requests during the wait are ignored, so several quick ones lead to a single hint.
    if (m_HintsLeft <= 0 || m_Waiting) {
        return;
    }
    engine::Haptics::Get().Play(engine::HapticPreset::Selection);
    m_Waiting = true;
}

bool HintGiver::IsSettled() const
{
    const GameplayManager* gameplay = m_Gameplay.Get();
    // Without a gameplay manager this is false, so a request simply keeps waiting.
    return gameplay && gameplay->AllowGameplay() && !gameplay->IsOnCooldown() && !gameplay->IsBufferLogicRunning();
}

void HintGiver::Update()
{
    // A negative m_HandUntil means that no hint is on display; otherwise it is the time at which
    // the hand goes away.
    if (m_HandUntil >= 0.0) {
        LegoBlock* brick = m_LastHint.Get();
        if (!brick || brick->WasRemoved() || engine::Time::Now() >= m_HandUntil) {
            HideHand();
        } else if (OnboardingHandPointer* hand = m_HandPointer.Get()) {
            hand->SetToPointPosition(brick->TopFaceCenter()); // the figure may turn meanwhile
        }
    }
    const GameplayManager* gameplay = m_Gameplay.Get();
    if (m_Waiting && gameplay && (gameplay->IsWon() || gameplay->IsLost())) {
        m_Waiting = false; // nothing left to hint at; the hint is not spent
    }
    if (m_Waiting && IsSettled()) {
        // Cleared before the advisor is asked: if it has no suggestion, the request ends there and
        // the count stays as it was.
        m_Waiting = false;
        if (LegoBlock* brick = m_Advisor ? m_Advisor->Suggest() : nullptr) {
            ShowHint(*brick);
        }
    }
    RefreshButton();
}

void HintGiver::ShowHint(LegoBlock& brick)
{
    --m_HintsLeft;
    // Must run before m_Pulse and m_HandUntil are overwritten, so that an earlier hint's pulse is
    // completed first. Otherwise a second hint on the same brick could start its punch from a
    // half-scaled body.
    HideHand();
    m_LastHint = &brick;
    engine::Trace::Emit("hint", { { "brick", brick.BlockID() } });
    if (engine::GameObject* body = brick.m_BlockBody.Get()) {
        m_Pulse = engine::Tweens::PunchScale(body->transform(), PULSE, PULSE_SECONDS, 3, 0.5f);
    }
    if (OnboardingHandPointer* hand = m_HandPointer.Get()) {
        hand->Show();
        hand->SetOnboardingType(OnboardingDisplayType::HandPointing);
        hand->PlayHandAnimation(HandAnimationType::ClickHere);
        hand->SetToPointPosition(brick.TopFaceCenter());
    }
    m_HandUntil = engine::Time::Now() + SHOW_SECONDS;
}

void HintGiver::HideHand()
{
    // With no hint on display the hand is left alone, even if something else is showing it.
    if (m_HandUntil < 0.0) {
        return;
    }
    m_HandUntil = -1.0;
    // A pulse cut short by the brick's removal goes back to the body's rest size at once.
    if (engine::Tween* pulse = m_Pulse.Get()) {
        pulse->Kill(true);
    }
    if (OnboardingHandPointer* hand = m_HandPointer.Get()) {
        hand->Hide();
    }
}

void HintGiver::RefreshButton()
{
    if (engine::Button* button = m_Button.Get()) {
        button->interactable = m_HintsLeft > 0;
    }
    if (engine::Text* label = m_CountLabel.Get()) {
        label->text = std::to_string(m_HintsLeft);
    }
}
