#pragma once

#include <string>
#include <vector>

#include "game/onboarding/template/IOnboardinStepConfig.h"

namespace Velder::Tech::Template {

class DialogueStepConfig : public IOnboardinStepConfig {
public:
    // The dialogue lines, in the order they are shown.
    std::vector<std::string> Dialogues;
};

} // namespace Velder::Tech::Template
