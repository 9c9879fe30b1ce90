/*
 * Puts the step's text on the message panel when triggered and hides the panel when cleared.
 */
#include "game/onboarding/SimpleMessageStep.h"

#include "game/onboarding/OnboardingManager.h"
#include "game/onboarding/OnboardingMessageHandler.h"

SimpleMessageStep::SimpleMessageStep(OnboardingManager& manager, SimpleMessageStepData data)
    : m_MessageHandler(manager.MessageHandler())
    , m_Data(std::move(data))
{ }

void SimpleMessageStep::TriggerStep()
{
    if (OnboardingMessageHandler* message = m_MessageHandler.Get()) {
        // The text is set first, so the panel does not appear with an earlier step's message.
        message->SetMessage(m_Data.Message);
        message->Show();
    }
}

void SimpleMessageStep::ClearStep()
{
    if (OnboardingMessageHandler* message = m_MessageHandler.Get()) {
        message->Hide(false);
    }
}
