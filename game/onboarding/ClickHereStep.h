#pragma once
// A tutorial step that points at a scene object: the hand (with its tap or tap-and-hold turn)
// or the rotate hint over the object's screen position, and optionally a message.

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/onboarding/IOnboardingStep.h"
#include "game/onboarding/OnboardingStepData.h"
#include "game/onboarding/OnboardingTypes.h"

namespace engine {
class GameObject;
}

class OnboardingManager;

struct ClickHereStepData : OnboardingStepData {
    // The object whose world position the guide points at.
    engine::Ref<engine::GameObject> TargetPos;
    // When set, asked as the step shows for the object to point at (TargetPos may be gone or
    // have moved away by then); an empty answer keeps TargetPos.
    std::function<engine::GameObject*()> ChooseTarget;
    // Re-place the guide over the target every frame.
    bool FollowTargetPos = false;
    OnboardingDisplayType DisplayType = OnboardingDisplayType::HandPointing;
    // Used with HandPointing only.
    ::HandAnimationType HandAnimationType = ::HandAnimationType::ClickHere;
    bool ShowMessage = false;
    std::string OnboardingMessage;
};

class ClickHereStep : public IOnboardingStep {
public:
    // data must be a ClickHereStepData: other data is a programming error and throws
    // std::invalid_argument.
    ClickHereStep(OnboardingManager& manager, const OnboardingStepData& data);

    void TriggerStep() override;
    void UpdateStep() override;
    void ClearStep() override { m_IsCompleted = true; }
    bool IsCompleted() const override { return m_IsCompleted; }

    const ClickHereStepData& Data() const { return m_Data; }
    void SetChooseTarget(std::function<engine::GameObject*()> choose) { m_Data.ChooseTarget = std::move(choose); }

private:
    void PointAtTarget();

    ClickHereStepData m_Data;
    engine::Ref<OnboardingManager> m_Manager;
    bool m_IsCompleted = false;
};
