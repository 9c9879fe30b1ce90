#pragma once
// Turns a tap on the screen into "this tappable object was tapped": a ray from the main
// camera through the tap, the nearest collider on m_Layer, and when its object bears m_Tag
// and carries an ITapReciever that accepts taps, InputGameEvents.OnObjectTapped.
// It listens from creation to destruction (being disabled does not stop it).
//
// A tap that went down or came up over a touchable UI element (a button, the slider) belongs
// to the UI and reaches no brick; a label in front of a brick lets the tap through.

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
struct Finger;
} // namespace engine

class InputGameEvents;
class ITapReciever;

class TapNotifier : public engine::Component {
public:
    // The receiver a tap at this screen point would reach, or nullptr (also used by tools).
    ITapReciever* FindReceiver(const glm::vec2& screenPx) const;
    // Whether this tap (the finger of the touch service's tap notification now being raised)
    // was handed to a receiver. Listeners that subscribed after this component's creation
    // step hear the tap after it, so they can ask.
    bool TookTap(const engine::Finger& finger) const;

    // Configuration (set by the scene).
    std::uint32_t m_Layer = 0;
    std::string m_Tag;
    InputGameEvents* m_InputEvents = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleTap(const engine::Finger& finger);

    engine::Ref<engine::Camera> mainCam;
    engine::Subscription m_TapSubscription;
    // The last tap handed to a receiver: its finger and frame.
    int m_TakenFinger = -1;
    std::uint64_t m_TakenFrame = 0;
};
