#pragma once
// Runs the tutorial: an ordered list of steps, each showing a guide (a hand or a rotate hint
// over a point of the scene, and a short message) and naming the game moment that completes
// it. When the running step's moment is reported, the guides are hidden, the reached index is
// written under OB_SAVE_NAME and flushed, and after the next step's Delay that step is shown;
// moments count again CheckDelay seconds later. Moments reported at any other time are
// dropped, not queued.
//
// Start-up resumes from the stored index: a finished tutorial is not shown again, one left
// mid-way resumes at the step it had reached (or at the first step when
// m_ShowFromBeginningIfNotCompleted is set). Every step shown writes the trace event
// "tutorial_step" {index}.
//
// Steps are added by the tutorial script in its start step; TriggerOnBoardingCheck (from the
// game manager, on every level load) waits m_InitalOnboardingDisplayDelay, at least one frame,
// so that those steps are in the list when the first one is chosen.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/ICoreSystemManager.h"
#include "game/onboarding/GameStates.h"
#include "game/onboarding/OnboardingStep.h"
#include "game/onboarding/OnboardingTypes.h"

class OnboardingHandPointer;
class OnboardingMessageHandler;

class OnboardingManager : public engine::Component, public ICoreSystemManager {
public:
    static constexpr const char* OB_SAVE_NAME = "OBShowingIndex";

    // Empties the step list, reads the stored index and hides both guides.
    void Init() override;
    void AddStep(OnboardingStep step);
    // Starts the tutorial after the initial wait; returns at once. A second call while the
    // first is still waiting replaces it.
    void TriggerOnBoardingCheck();
    // Reports a moment: completes the running step when it is that step's CompletedState.
    void TriggerGameState(GameStates states);
    // Hides the guides, advances and stores the index, and shows the next step after its
    // delays; past the last step the state stays Idle.
    void PlayNextStep();
    // Forgets the stored index (the next start-up begins at the first step).
    void ClearSavedData();

    OnboardingHandPointer* HandPointer() const { return m_HandPointer.Get(); }
    OnboardingMessageHandler* MessageHandler() const { return m_MessageHandler.Get(); }
    // Completed once the index has passed every step, otherwise Idle (never Running).
    OnboardingState CurrentState() const;
    // The runner's own state: Running only while a shown step accepts its moment.
    OnboardingState CurrentStates() const { return m_CurrentState; }

    int CurrentStepIndex() const { return m_CurrentStepIndex; }
    // The step on show (or last shown), or nullptr.
    const OnboardingStep* CurrentStep() const { return m_CurrentStep ? &*m_CurrentStep : nullptr; }
    int StepCount() const { return static_cast<int>(m_OnboardingSteps.size()); }
    // The index of the step the pending start will show: the stored index, or 0 when the
    // tutorial restarts from its beginning. Scripts read it after adding their steps.
    int StartingStepIndex() const;
    // How many times TriggerOnBoardingCheck was called on this manager.
    int CheckCount() const { return m_CheckCount; }

    // Configuration (set by the scene).
    engine::Ref<OnboardingHandPointer> m_HandPointer;
    engine::Ref<OnboardingMessageHandler> m_MessageHandler;
    float m_InitalOnboardingDisplayDelay = 1.0f; // seconds
    bool m_ShowFromBeginningIfNotCompleted = false;

protected:
    void Update() override;

private:
    engine::Routine PlayFromLastSaved();
    engine::Routine CallNextStepAfter();
    void HideGuides();
    void StoreIndex(int index);
    static void TraceStepShown(int index);

    std::vector<OnboardingStep> m_OnboardingSteps;
    std::optional<OnboardingStep> m_CurrentStep;
    OnboardingState m_CurrentState = OnboardingState::Idle;
    int m_CurrentStepIndex = 0;
    int m_CheckCount = 0;
    engine::RoutineId m_CheckRoutine = 0;
    engine::RoutineId m_NextStepRoutine = 0;
};
