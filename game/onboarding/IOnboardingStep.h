#pragma once
// One step of the tutorial: what it shows and how it follows the scene while it is current.
// The onboarding manager only calls TriggerStep and UpdateStep; ClearStep and IsCompleted are
// for scripts that manage their own steps.

class IOnboardingStep {
public:
    virtual ~IOnboardingStep() = default;
    // Shows the step's guides.
    virtual void TriggerStep() = 0;
    // Every frame while the step is the manager's current step (in every manager state).
    virtual void UpdateStep() = 0;
    virtual void ClearStep() = 0;
    virtual bool IsCompleted() const = 0;
};
