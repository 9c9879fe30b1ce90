/*
 * Turns channel events into tutorial progress. Start registers the steps and presets the accepted
 * flags from the stored index; after that each event goes through HandleState, which filters it,
 * sets its flag and passes it to the manager. The flags in m_StateTriggeredDict are the shared
 * state: they drop repeats, enforce the order and decide whether the orbit starts locked.
 */
#include "game/onboarding/ZezodOdudovuOnboarding.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/CoreSystems.h"
#include "game/input/SwipeRotateCameraRelative.h"
#include "game/onboarding/ClickHereStep.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/onboarding/SimpleMessageStep.h"

void ZezodOdudovuOnboarding::Awake()
{
    for (GameStates state : { GameStates::FirstBlockClicked, GameStates::TransparencyTriggered,
             GameStates::FigureRotated, GameStates::ScreenClicked, GameStates::NONE }) {
        // try_emplace leaves an existing entry as it is, so moments already accepted are not
        // cleared.
        m_StateTriggeredDict.try_emplace(state, false);
    }
}

void ZezodOdudovuOnboarding::OnEnable()
{
    auto subscribe = [this](engine::VoidEventChannel* channel, GameStates state) {
        if (channel) {
            // The state is captured by value, because the handler runs long after this lambda's
            // arguments are gone.
            m_Disposables.push_back(channel->Subscribe([this, state] { HandleState(state); }));
        }
    };
    subscribe(m_OnBlockRemoved, GameStates::FirstBlockClicked);
    subscribe(m_OnTransparencyTriggered, GameStates::TransparencyTriggered);
    subscribe(m_OnObjectRotated, GameStates::FigureRotated);
    subscribe(m_OnScreenClicked, GameStates::ScreenClicked);
}

void ZezodOdudovuOnboarding::OnDisable()
{
    m_Disposables.clear();
}

void ZezodOdudovuOnboarding::Start()
{
    OnboardingManager* manager = m_CoreSystems ? m_CoreSystems->GetManager<OnboardingManager>() : nullptr;
    m_OnboardingManager = manager;
    if (!manager) {
        engine::Log::Error("ZezodOdudovuOnboarding: no OnboardingManager is registered; the tutorial does not run");
        return;
    }
    // The steps go in first: CurrentState, asked below, compares the index with the number of
    // steps.
    AddSteps(*manager);

    // With a stored index of 2, the flags of FirstBlockClicked and TransparencyTriggered are set,
    // so FigureRotated is accepted next and the orbit is not locked; with 0 or 1 it is. The clamp
    // keeps a larger index from reading past the end of the order.
    const int start = std::clamp(manager->StartingStepIndex(), 0, static_cast<int>(m_SequentialOrder.size()));
    for (int i = 0; i < start; ++i) {
        m_StateTriggeredDict[m_SequentialOrder[static_cast<std::size_t>(i)]] = true;
    }
    if (manager->CurrentState() != OnboardingState::Completed
        && !m_StateTriggeredDict[GameStates::TransparencyTriggered]) {
        SetOrbitEnabled(false);
    }
}

void ZezodOdudovuOnboarding::AddSteps(OnboardingManager& manager)
{
    auto pointAt = [&manager](const engine::Ref<engine::GameObject>& target, OnboardingDisplayType display,
                       HandAnimationType hand, bool follow, const char* message) {
        ClickHereStepData data;
        data.TargetPos = target;
        data.FollowTargetPos = follow;
        data.DisplayType = display;
        data.HandAnimationType = hand;
        data.ShowMessage = true;
        data.OnboardingMessage = message;
        return std::make_shared<ClickHereStep>(manager, data);
    };
    auto add = [&manager](std::shared_ptr<IOnboardingStep> step, float delay, GameStates completedBy) {
        OnboardingStep entry;
        entry.Step = std::move(step);
        entry.Delay = delay;
        entry.CompletedState = completedBy;
        manager.AddStep(std::move(entry));
    };

    // The steps must be added in the order of m_SequentialOrder, because Start takes the step
    // index as a position in that list.
    std::shared_ptr<ClickHereStep> first = pointAt(
        m_FirstClickableBlock, OnboardingDisplayType::HandPointing, HandAnimationType::ClickHere, true, TAP_MESSAGE);
    // Done before the move, while the pointer still has the concrete type that offers this setter.
    first->SetChooseTarget(m_ChooseFirstTarget);
    add(std::move(first), 0.1f, GameStates::FirstBlockClicked);
    add(pointAt(m_BlockCenter, OnboardingDisplayType::HandPointing, HandAnimationType::TapAndHold, false, HOLD_MESSAGE),
        0.2f, GameStates::TransparencyTriggered);
    add(pointAt(m_RotateCenter, OnboardingDisplayType::RotateLeftToRight, HandAnimationType::ClickHere, false,
            DRAG_MESSAGE),
        0.5f, GameStates::FigureRotated);
    SimpleMessageStepData closing;
    closing.HideOnScreenClick = true;
    closing.Message = CLOSING_MESSAGE;
    add(std::make_shared<SimpleMessageStep>(manager, std::move(closing)), 0.5f, GameStates::ScreenClicked);
}

void ZezodOdudovuOnboarding::HandleState(GameStates state)
{
    OnboardingManager* manager = m_OnboardingManager.Get();
    // This must ask CurrentStates, the runner's own state: CurrentState never reports Running, so
    // it would block every moment. Repeats and moments between steps are dropped here without a
    // warning.
    if (m_StateTriggeredDict[state] || !manager || manager->CurrentStates() != OnboardingState::Running) {
        return;
    }
    if (!CanTriggerState(state)) {
        engine::Log::Warning("❌ Cannot trigger " + ToString(state) + " yet! Previous step not completed.");
        return;
    }
    if (state == GameStates::TransparencyTriggered) {
        SetOrbitEnabled(true);
    }
    // The flag is set before the manager is told, so the same moment raised again during that call
    // is dropped as a repeat.
    m_StateTriggeredDict[state] = true;
    manager->TriggerGameState(state);
}

bool ZezodOdudovuOnboarding::CanTriggerState(GameStates state) const
{
    const auto it = std::find(m_SequentialOrder.begin(), m_SequentialOrder.end(), state);
    // The first moment has nothing before it, and a state outside the order, such as NONE, is not
    // held back.
    if (it == m_SequentialOrder.end() || it == m_SequentialOrder.begin()) {
        return true;
    }
    // For FigureRotated this checks FirstBlockClicked and TransparencyTriggered; one flag that is
    // false or absent refuses it.
    for (auto before = m_SequentialOrder.begin(); before != it; ++before) {
        const auto accepted = m_StateTriggeredDict.find(*before);
        if (accepted == m_StateTriggeredDict.end() || !accepted->second) {
            return false;
        }
    }
    return true;
}

void ZezodOdudovuOnboarding::SetOrbitEnabled(bool enabled)
{
    if (SwipeRotateCameraRelative* orbit = m_SwipeRotateCamera.Get()) {
        orbit->SetIsEnabled(enabled);
    }
}
