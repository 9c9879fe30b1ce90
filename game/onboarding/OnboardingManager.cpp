#include "game/onboarding/OnboardingManager.h"

void OnboardingManager::Init()
{
    m_CheckCount = 0;
}

void OnboardingManager::TriggerOnBoardingCheck()
{
    ++m_CheckCount;
}
