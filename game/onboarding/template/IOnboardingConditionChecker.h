#pragma once
// Condition checkers: given their configuration, they call back once their condition is met
// between Enter and Exit.

#include <functional>

namespace Velder::Tech::Template {

// Marks the configuration records of checkers.
class IOnboardingConditionCheckerConfig {
public:
    virtual ~IOnboardingConditionCheckerConfig() = default;
};

class IOnboardingConditionChecker {
public:
    virtual ~IOnboardingConditionChecker() = default;
    virtual void Initialize(const IOnboardingConditionCheckerConfig* config) = 0;
    virtual void Enter(std::function<void()> onConditionMet) = 0;
    virtual void Exit() = 0;
};

} // namespace Velder::Tech::Template
