#include "game/onboarding/ClickHereStep.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/onboarding/OnboardingHandPointer.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/onboarding/OnboardingMessageHandler.h"

namespace {
const ClickHereStepData& CheckedData(const OnboardingStepData& data)
{
    if (const auto* clickHere = dynamic_cast<const ClickHereStepData*>(&data)) {
        return *clickHere;
    }
    throw std::invalid_argument(std::string("ClickHereStep needs ClickHereStepData, not ") + typeid(data).name());
}
} // namespace

ClickHereStep::ClickHereStep(OnboardingManager& manager, const OnboardingStepData& data)
    : m_Data(CheckedData(data))
    , m_Manager(manager)
{ }

void ClickHereStep::TriggerStep()
{
    OnboardingManager* manager = m_Manager.Get();
    if (!manager) {
        return;
    }
    if (m_Data.ChooseTarget) {
        if (engine::GameObject* chosen = m_Data.ChooseTarget()) {
            m_Data.TargetPos = chosen;
        }
    }
    if (OnboardingHandPointer* pointer = manager->HandPointer()) {
        pointer->SetOnboardingType(m_Data.DisplayType);
        PointAtTarget();
        if (m_Data.DisplayType == OnboardingDisplayType::HandPointing) {
            pointer->PlayHandAnimation(m_Data.HandAnimationType);
        }
        pointer->Show();
    }
    if (m_Data.ShowMessage) {
        if (OnboardingMessageHandler* message = manager->MessageHandler()) {
            message->SetMessage(m_Data.OnboardingMessage);
            message->Show();
        }
    }
}

void ClickHereStep::UpdateStep()
{
    if (m_Data.FollowTargetPos) {
        PointAtTarget();
    }
}

void ClickHereStep::PointAtTarget()
{
    OnboardingManager* manager = m_Manager.Get();
    OnboardingHandPointer* pointer = manager ? manager->HandPointer() : nullptr;
    engine::GameObject* target = m_Data.TargetPos.Get();
    if (pointer && target) {
        pointer->SetToPointPosition(target->transform().Position());
    }
}
