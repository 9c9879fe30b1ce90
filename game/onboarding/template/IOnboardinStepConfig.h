#pragma once
// The configuration of one data-driven onboarding step. The two manager references are filled
// at run time (authors do not set them); the step's id is authored.

#include "engine/core/Object.h"
#include "game/onboarding/template/OnboardingTemplateTypes.h"

class GameManager;
class OnboardingManager;

namespace Velder::Tech::Template {

class IOnboardinStepConfig {
public:
    virtual ~IOnboardinStepConfig() = 0;

    engine::Ref<::GameManager> GameManager;
    engine::Ref<::OnboardingManager> OnboardingManager;
    Template::OnboardingID OnboardingID = Template::OnboardingID::OB1;
};

inline IOnboardinStepConfig::~IOnboardinStepConfig() = default;

} // namespace Velder::Tech::Template
