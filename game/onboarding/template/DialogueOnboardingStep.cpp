/*
 * Completing the step removes it from its observable; the other members defined here have empty
 * bodies.
 */
#include "game/onboarding/template/DialogueOnboardingStep.h"

#include <stdexcept>

namespace Velder::Tech::Template {

void DialogueOnboardingStep::Initialise(const IOnboardinStepConfig*)
{ }

void DialogueOnboardingStep::ShowOnboarding()
{ }

void DialogueOnboardingStep::OnConditionMet()
{ }

void DialogueOnboardingStep::OnConditionNotMet()
{ }

void DialogueOnboardingStep::OnCompleted()
{
    if (!m_Observable) {
        throw std::logic_error("DialogueOnboardingStep completed before SetupObserver gave it an observable");
    }
    // The pointer is kept, so completing again unsubscribes again.
    m_Observable->Unsubscribe(this);
}

} // namespace Velder::Tech::Template
