#pragma once
// Turns a tap on the screen into "this tappable object was tapped": a ray from the main
// camera through the tap, the nearest collider on m_Layer, and when its object bears m_Tag
// and carries an ITapReciever that accepts taps, InputGameEvents.OnObjectTapped.
// It listens from creation to destruction (being disabled does not stop it). Whether the tap
// lies over the UI is not checked: a tap on a label in front of a brick still taps the brick.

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
};
