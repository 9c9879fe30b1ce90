#pragma once
// An authored onboarding sequence.

#include <memory>
#include <vector>

#include "game/onboarding/template/IOBDataSO.h"

namespace Velder::Tech::Template {

class OnboardingStepListSO {
public:
    static constexpr const char* ASSET_MENU_NAME = "Onboarding/OnboardingStepListSO";
    static constexpr const char* DEFAULT_FILE_NAME = "OnboardingStepListSO";

    // The steps in the order they run.
    std::vector<std::shared_ptr<IOBDataSO>> Steps;
};

} // namespace Velder::Tech::Template
