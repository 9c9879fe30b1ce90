#pragma once
// An authored dialogue step.

#include "game/onboarding/template/DialogueStepConfig.h"
#include "game/onboarding/template/IOBDataSO.h"

namespace Velder::Tech::Template {

class OBDialogueSO : public IOBDataSO {
public:
    // How authoring tools offer and name the asset.
    static constexpr const char* ASSET_MENU_NAME = "Onboarding/OBDialogueSO";
    static constexpr const char* DEFAULT_FILE_NAME = "OBDialogueSO";
    static constexpr const char* CONFIG_HEADING = "OBDialogueSO configs";

    const IOnboardinStepConfig& OnboardinStepConfig() const override { return DialogueStepConfig; }

    Template::DialogueStepConfig DialogueStepConfig;
};

} // namespace Velder::Tech::Template
