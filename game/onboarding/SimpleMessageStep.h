#pragma once
// A tutorial step that only shows a message.

#include <string>

#include "engine/core/Object.h"
#include "game/onboarding/IOnboardingStep.h"
#include "game/onboarding/OnboardingStepData.h"

class OnboardingManager;
class OnboardingMessageHandler;

struct SimpleMessageStepData : OnboardingStepData {
    // Set by scripts on a step that a screen tap completes; the step itself does not read it.
    bool HideOnScreenClick = false;
    std::string Message;
};

class SimpleMessageStep : public IOnboardingStep {
public:
    // Takes the manager's message panel now; a panel configured later is not seen.
    SimpleMessageStep(OnboardingManager& manager, SimpleMessageStepData data);

    void TriggerStep() override;
    void UpdateStep() override { }
    void ClearStep() override;
    // A message step never completes on its own.
    bool IsCompleted() const override { return m_IsCompleted; }

    const SimpleMessageStepData& Data() const { return m_Data; }

private:
    engine::Ref<OnboardingMessageHandler> m_MessageHandler;
    SimpleMessageStepData m_Data;
    bool m_IsCompleted = false;
};
