#pragma once
// The game's tutorial script: four steps (tap a brick, press and hold on the figure, drag to
// rotate, a closing message) registered with the onboarding manager when it starts, fed by
// four channels of game moments. A moment counts only once every moment before it in
// m_SequentialOrder has counted, and only while the manager has a step running; a moment out
// of order is refused with a warning. The swipe orbit stays locked from the start of an
// unfinished tutorial until press-and-hold has been learned.
//
// Its start step must run after the gameplay manager's, which switches the orbit on: give it a
// higher execution order.
//
// A tutorial resumed at a later step counts the moments of the steps already passed as
// learned, so the order rule and the orbit lock go by the stored progress.

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/onboarding/GameStates.h"

namespace engine {
class GameObject;
}

class CoreSystems;
class OnboardingManager;
class SwipeRotateCameraRelative;

class ZezodOdudovuOnboarding : public engine::Component {
public:
    static constexpr const char* TAP_MESSAGE = "Tap to remove the block";
    static constexpr const char* HOLD_MESSAGE = "Hold on the model to see available blocks";
    static constexpr const char* DRAG_MESSAGE = "Drag to rotate the view";
    static constexpr const char* CLOSING_MESSAGE = "Collect all blocks to complete the level";

    // Whether each moment has been accepted (every GameStates value has an entry).
    const std::map<GameStates, bool>& StateTriggeredDict() const { return m_StateTriggeredDict; }
    OnboardingManager* Manager() const { return m_OnboardingManager.Get(); }

    // Configuration (set by the scene).
    engine::Ref<CoreSystems> m_CoreSystems; // the OnboardingManager is fetched from it at start
    // The scene's orbit, locked until press-and-hold has been learned.
    engine::Ref<SwipeRotateCameraRelative> m_SwipeRotateCamera;
    engine::Ref<engine::GameObject> m_FirstClickableBlock;
    // Asked as the first step shows, for what to point at then (the first brick may have been
    // taken during the first wait); may be empty.
    std::function<engine::GameObject*()> m_ChooseFirstTarget;
    engine::Ref<engine::GameObject> m_BlockCenter;
    engine::Ref<engine::GameObject> m_RotateCenter;
    engine::VoidEventChannel* m_OnBlockRemoved = nullptr;
    engine::VoidEventChannel* m_OnTransparencyTriggered = nullptr;
    engine::VoidEventChannel* m_OnObjectRotated = nullptr;
    engine::VoidEventChannel* m_OnScreenClicked = nullptr;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void AddSteps(OnboardingManager& manager);
    void HandleState(GameStates state);
    bool CanTriggerState(GameStates state) const;
    void SetOrbitEnabled(bool enabled);

    engine::Ref<OnboardingManager> m_OnboardingManager;
    std::map<GameStates, bool> m_StateTriggeredDict;
    const std::vector<GameStates> m_SequentialOrder { GameStates::FirstBlockClicked, GameStates::TransparencyTriggered,
        GameStates::FigureRotated, GameStates::ScreenClicked };
    engine::Disposables m_Disposables;
};
