#pragma once
// A source of onboarding conditions and the steps that observe it. Observers are not owned:
// an observer unsubscribes itself before it goes away, and an observable outlives the steps
// it was handed to.

namespace Velder::Tech::Template {

class IOBDataSO;
class IOnboardingObservable;

class IOnboardingObserver {
public:
    virtual ~IOnboardingObserver() = default;
    virtual void OnConditionMet() = 0;
    virtual void OnConditionNotMet() = 0;
    virtual void SetupObserver(IOnboardingObservable* observable) = 0;
    virtual void OnCompleted() = 0;
};

class IOnboardingObservable {
public:
    virtual ~IOnboardingObservable() = default;
    virtual void SetActiveDataSO(const IOBDataSO* onboardingDataSO) = 0;
    virtual void Subscribe(IOnboardingObserver* observer) = 0;
    virtual void Unsubscribe(IOnboardingObserver* observer) = 0;
};

} // namespace Velder::Tech::Template
