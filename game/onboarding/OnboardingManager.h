#pragma once
// Starting version, to be completed: holds no tutorial steps yet and only counts the checks
// it is asked for.

#include "engine/core/Component.h"
#include "game/core/ICoreSystemManager.h"

class OnboardingManager : public engine::Component, public ICoreSystemManager {
public:
    void Init() override;

    // Starts the tutorial from the step last saved, if any step remains; returns at once.
    void TriggerOnBoardingCheck();

    int CheckCount() const { return m_CheckCount; }

private:
    int m_CheckCount = 0;
};
