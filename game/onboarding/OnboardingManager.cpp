#include "game/onboarding/OnboardingManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"
#include "game/onboarding/OnboardingHandPointer.h"
#include "game/onboarding/OnboardingMessageHandler.h"

namespace {
engine::Store& GetStore()
{
    return engine::Engine::Get().Service<engine::Store>();
}
} // namespace

void OnboardingManager::Init()
{
    m_OnboardingSteps.clear();
    m_CurrentStep.reset();
    m_CurrentState = OnboardingState::Idle;
    const int stored = GetStore().GetInt(OB_SAVE_NAME, 0);
    if (stored < 0) {
        engine::Log::Warning("OnboardingManager: stored " + std::string(OB_SAVE_NAME) + " is " + std::to_string(stored)
            + "; the tutorial starts at its first step");
    }
    m_CurrentStepIndex = stored < 0 ? 0 : stored;
    HideGuides();
}

void OnboardingManager::AddStep(OnboardingStep step)
{
    m_OnboardingSteps.push_back(std::move(step));
}

void OnboardingManager::TriggerOnBoardingCheck()
{
    ++m_CheckCount;
    StopRoutine(m_CheckRoutine);
    m_CheckRoutine = StartRoutine(PlayFromLastSaved());
}

void OnboardingManager::TriggerGameState(GameStates states)
{
    if (m_CurrentState != OnboardingState::Running) {
        return;
    }
    if (!m_CurrentStep || states != m_CurrentStep->CompletedState) {
        return;
    }
    StoreIndex(m_CurrentStepIndex);
    PlayNextStep();
}

void OnboardingManager::PlayNextStep()
{
    m_CurrentState = OnboardingState::Idle;
    HideGuides();
    ++m_CurrentStepIndex;
    StoreIndex(m_CurrentStepIndex);
    if (m_CurrentStepIndex < StepCount()) {
        m_CurrentStep = m_OnboardingSteps[static_cast<std::size_t>(m_CurrentStepIndex)];
        // Reached only from a running step, so at most one is pending; a direct call while one
        // is still waiting replaces it rather than showing two steps.
        StopRoutine(m_NextStepRoutine);
        m_NextStepRoutine = StartRoutine(CallNextStepAfter());
    }
}

void OnboardingManager::ClearSavedData()
{
    GetStore().DeleteKey(OB_SAVE_NAME);
}

OnboardingState OnboardingManager::CurrentState() const
{
    return m_CurrentStepIndex >= StepCount() ? OnboardingState::Completed : OnboardingState::Idle;
}

int OnboardingManager::StartingStepIndex() const
{
    if (m_ShowFromBeginningIfNotCompleted && m_CurrentStepIndex < StepCount()) {
        return 0;
    }
    return m_CurrentStepIndex;
}

void OnboardingManager::Update()
{
    if (m_CurrentStep && m_CurrentStep->Step) {
        m_CurrentStep->Step->UpdateStep();
    }
}

engine::Routine OnboardingManager::PlayFromLastSaved()
{
    co_await engine::Wait(m_InitalOnboardingDisplayDelay);
    if (m_CurrentStepIndex < StepCount()) {
        if (m_ShowFromBeginningIfNotCompleted) {
            m_CurrentStepIndex = 0;
        }
        m_CurrentStep = m_OnboardingSteps[static_cast<std::size_t>(m_CurrentStepIndex)];
        m_CurrentState = OnboardingState::Running;
        if (m_CurrentStep->Step) {
            m_CurrentStep->Step->TriggerStep();
        }
        TraceStepShown(m_CurrentStepIndex);
    } else {
        m_CurrentState = OnboardingState::Completed;
    }
}

engine::Routine OnboardingManager::CallNextStepAfter()
{
    co_await engine::Wait(m_CurrentStep->Delay);
    if (m_CurrentStep->Step) {
        m_CurrentStep->Step->TriggerStep();
    }
    TraceStepShown(m_CurrentStepIndex);
    co_await engine::Wait(m_CurrentStep->CheckDelay);
    m_CurrentState = OnboardingState::Running;
}

void OnboardingManager::HideGuides()
{
    if (OnboardingHandPointer* pointer = m_HandPointer.Get()) {
        pointer->Hide();
    }
    if (OnboardingMessageHandler* message = m_MessageHandler.Get()) {
        message->Hide(false);
    }
}

void OnboardingManager::StoreIndex(int index)
{
    engine::Store& store = GetStore();
    store.SetInt(OB_SAVE_NAME, index);
    store.Save();
}

void OnboardingManager::TraceStepShown(int index)
{
    engine::Trace::Emit("tutorial_step", { { "index", index } });
}
