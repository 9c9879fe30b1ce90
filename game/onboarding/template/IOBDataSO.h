#pragma once
// An authored onboarding step: when it saves, whether and how it waits for its condition, and
// the step configuration it carries. How the condition fields are applied is up to the driver
// of the framework, which this game does not have.

#include "game/onboarding/template/OnboardingTemplateTypes.h"

namespace Velder::Tech::Template {

class IOnboardinStepConfig;

class IOBDataSO {
public:
    virtual ~IOBDataSO() = default;

    virtual const IOnboardinStepConfig& OnboardinStepConfig() const = 0;

    bool SaveOnCompletion = false;
    bool WaitForCondition = false;
    float DeltaWaitTime = 0.0f; // seconds
    OBConditionCheckType OnboardingConditionCheckType = OBConditionCheckType::GAME_STATE_CHECK;
    double CoinsRequired = 0.0;
    int ConditionLevelRequired = 0;
};

} // namespace Velder::Tech::Template
