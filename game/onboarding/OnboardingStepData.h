#pragma once
// Base of the data records that steps are built from, so that a step can refuse data of the
// wrong kind when it is constructed.

class OnboardingStepData {
public:
    virtual ~OnboardingStepData() = default;
};
