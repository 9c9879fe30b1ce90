/*
 * Sets the text of the tutorial's message panel and switches the panel's object on and off. Each
 * reference is checked before use, so an unset label or panel turns a call into a no-op. An
 * animated hide only starts the exit; the subscription made in Awake does the deactivating once
 * that exit completes.
 */
#include "game/onboarding/OnboardingMessageHandler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/Text.h"

void OnboardingMessageHandler::Awake()
{
    if (engine::ExitTransition* transition = m_TransitionBase.Get()) {
        m_ExitCompleted = transition->OnExitCompleted.Subscribe([this] { Hide(false); });
    }
}

void OnboardingMessageHandler::SetMessage(const std::string& msg)
{
    if (engine::Text* label = m_OnboardingMessage.Get()) {
        label->text = msg;
    }
}

void OnboardingMessageHandler::Show()
{
    engine::ExitTransition* transition = m_TransitionBase.Get();
    if (!transition) {
        return;
    }
    // A panel that is still leaving is active, so activating it alone would let the exit run
    // on and hide the message just shown.
    if (transition->IsExiting()) {
        transition->CancelExit();
    }
    transition->gameObject().SetActive(true);
}

void OnboardingMessageHandler::Hide(bool withAnimation)
{
    engine::ExitTransition* transition = m_TransitionBase.Get();
    if (!transition) {
        return;
    }
    if (withAnimation) {
        transition->PlayExit();
    } else {
        transition->gameObject().SetActive(false);
    }
}

bool OnboardingMessageHandler::IsShown() const
{
    const engine::ExitTransition* transition = m_TransitionBase.Get();
    // Also true while an exit is still playing, because the panel is deactivated only at its end.
    return transition && transition->gameObject().ActiveSelf();
}
