#pragma once
// A dialogue step of the data-driven framework. It records its observable and leaves it when
// completed; showing the dialogue and reacting to conditions are not implemented (those
// members do nothing).

#include "game/onboarding/template/DialogueStepConfig.h"
#include "game/onboarding/template/IOnboardingObservable.h"
#include "game/onboarding/template/IOnboardingStep.h"

namespace Velder::Tech::Template {

class DialogueOnboardingStep : public IOnboardingStep, public IOnboardingObserver {
public:
    void Initialise(const IOnboardinStepConfig* stepConfig) override;
    bool IsComplete() const override { return m_AreDialoguesComplete; }
    // Completes the step.
    void Callback() override { OnCompleted(); }

    void ShowOnboarding();
    void OnConditionMet() override;
    void OnConditionNotMet() override;
    void SetupObserver(IOnboardingObservable* observable) override { m_Observable = observable; }
    // Unsubscribes from the observable given to SetupObserver; without one it throws
    // std::logic_error.
    void OnCompleted() override;

    const IOnboardingObservable* Observable() const { return m_Observable; }

protected:
    void OnDialoguesComplete() { m_AreDialoguesComplete = true; }

private:
    const DialogueStepConfig* m_DialogueStepConfig = nullptr;
    bool m_AreDialoguesComplete = false;
    IOnboardingObservable* m_Observable = nullptr;
};

} // namespace Velder::Tech::Template
