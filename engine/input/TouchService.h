#pragma once
// The touch service: fingers from SDL touch, the mouse (as one finger) and injected fingers
// from scripts and tests, turned into per-finger notifications once a frame.
//
// Sources never call the notifications directly: they inject down / move / up events, which
// are queued and applied in the order given at the next Input phase of the frame. So the
// order of several fingers going down and up is kept, and a finger that goes down and up
// within one frame still produces its down, update, up and (possibly) tap.
//
// Notifications for one finger, in this order:
//   OnFingerDown    when its down event is applied (finger.down)
//   OnFingerUpdate  once every frame it touches the screen, its down frame and its up frame
//                   included; the up frame's update comes right before OnFingerUp
//   OnFingerUp      when its up event is applied (finger.up); the finger is gone next frame
//   OnFingerTap     right after OnFingerUp, when the press was a tap (finger.tap)
// Fingers that stay down get their update after all of the frame's events are applied, in
// the order in which they went down.
//
// A tap is a press lifted within tapThresholdSeconds (real seconds, inclusive) that never
// strayed farther than tapThresholdDistance (reference units, inclusive) from where it went
// down. Taps that start near the previous tap's position within multiTapSeconds after it
// are counted up in tapCount.
//
// Events injected while the notifications are being raised wait for the next frame.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"
#include "engine/input/Finger.h"

namespace engine {

class TouchService : public EngineService {
public:
    static constexpr int MOUSE_FINGER_ID = -1;
    // Reference units are pixels of a screen this many pixels high (see Finger).
    static constexpr float REFERENCE_HEIGHT = 960.0f;

    explicit TouchService(Engine& engine);
    TouchService(const TouchService&) = delete;
    TouchService& operator=(const TouchService&) = delete;

    // Shorthand for the current engine's service (created on first use).
    static TouchService& Get() { return Engine::Get().Service<TouchService>(); }

    // Injection, screen pixels (top-left origin). The id is the source's; a down for an id
    // that is already down counts as a move, a move or up for an id that is not down is
    // ignored.
    void InjectDown(int id, glm::vec2 px);
    void InjectMove(int id, glm::vec2 px);
    void InjectUp(int id, glm::vec2 px);
    // Lifts every finger at its current position at the next Input phase (focus lost).
    void InjectUpAll();

    // The fingers touching the screen this frame, and those lifted this frame (up), in the
    // order they went down.
    const std::vector<Finger>& Fingers() const { return m_Fingers; }

    // The predicate the UI toolkit installs: true when the pixel lies over one of its
    // elements. Without one, nothing is over the UI. A predicate that throws counts as false.
    void SetOverUiTest(std::function<bool(glm::vec2)> test) { m_OverUiTest = std::move(test); }
    bool IsOverUi(glm::vec2 px) const;

    // Reference units per pixel for the current screen.
    static float ScalingFactor();

    Notification<const Finger&> OnFingerDown;
    Notification<const Finger&> OnFingerUpdate;
    Notification<const Finger&> OnFingerUp;
    Notification<const Finger&> OnFingerTap;

    float tapThresholdSeconds = 0.25f;
    float tapThresholdDistance = 20.0f; // reference units (about 3 mm on a phone)
    float multiTapSeconds = 0.4f;

private:
    enum class EventKind { Down, Move, Up, UpAll };
    struct Event {
        EventKind kind;
        int id;
        glm::vec2 px;
    };

    void ProcessFrame();
    void ApplyDown(int id, glm::vec2 px);
    void ApplyMove(Finger& f, glm::vec2 px);
    void ApplyUp(std::size_t fingerSlot, glm::vec2 px);
    // The finger with that id that is still touching, or -1.
    int FindPressed(int id) const;

    Engine& m_Engine;
    Subscription m_Hook;
    std::vector<Event> m_Queue;
    std::vector<Finger> m_Fingers;
    std::function<bool(glm::vec2)> m_OverUiTest;
    double m_LastTapTime = -1.0e9;
    glm::vec2 m_LastTapPosition { 0.0f };
    int m_LastTapCount = 0;
};

} // namespace engine
