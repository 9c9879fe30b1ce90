#pragma once
// A data-driven onboarding step (not the tutorial runner's ::IOnboardingStep).

namespace Velder::Tech::Template {

class IOnboardinStepConfig;

class IOnboardingStep {
public:
    virtual ~IOnboardingStep() = default;
    virtual void Initialise(const IOnboardinStepConfig* stepConfig) = 0;
    virtual bool IsComplete() const = 0;
    virtual void Callback() = 0;
};

} // namespace Velder::Tech::Template
