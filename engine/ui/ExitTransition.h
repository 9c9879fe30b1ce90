#pragma once
// The show and hide animation of a panel. The panel is this component's object.
//
// PlayExit slides the panel by exitOffset and/or fades it out over exitDuration, then
// deactivates the object, raises OnExitCompleted and calls the callback given to PlayExit,
// each exactly once. While it leaves, the panel's buttons and sliders do not respond.
// Each time the object becomes active, the panel enters the reverse way over enterDuration
// (when playEnter is set).
//
// Time: by default the animation runs on unscaled (real) time, so panels still move while the
// game's time scale is 0 (the app paused, a result screen over a frozen scene); set
// useUnscaledTime to false to tie it to game time. Deactivating the object during the exit
// cancels it: the panel is hidden already, and neither the notification nor the callback runs.
// Needs a UiRect on the same object for the slide; fading works without one.

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"

namespace engine {

class ExitTransition : public Component {
public:
    // Starts the exit. Returns false (and does nothing) when the panel is inactive or already
    // leaving; the callback is then not kept.
    bool PlayExit(std::function<void()> onComplete = {});
    // Stops a running exit and puts the panel back in place, visible; no completion is reported.
    void CancelExit();
    bool IsExiting() const { return m_Phase == Phase::Exit; }
    bool IsEntering() const { return m_Phase == Phase::Enter; }

    // The panel's current opacity factor (1 when idle) and slide, read by drawing.
    float Alpha() const { return m_Alpha; }

    Notification<> OnExitCompleted;

    float exitDuration = 0.25f; // seconds
    float enterDuration = 0.25f; // seconds
    // Where the panel slides to on exit (and comes from on entry), in canvas units.
    glm::vec2 exitOffset { 0.0f, 0.0f };
    bool fade = true;
    bool playEnter = true;
    bool useUnscaledTime = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Phase { Idle, Enter, Exit };
    void Apply(float hiddenAmount);
    void Finish();

    Phase m_Phase = Phase::Idle;
    float m_Elapsed = 0.0f;
    float m_Alpha = 1.0f;
    std::function<void()> m_OnComplete;
};

} // namespace engine
