#pragma once
// Turns the figure root about the axes of a reference camera: a horizontal swipe spins it
// about the camera's up axis, a vertical swipe tips it about the camera's right axis. The
// swipe speed is smoothed while the finger moves and decays after the lift, so the figure
// coasts to a stop. Every m_DragNeededBeforeEventTrigger degrees of turning raise m_OnRotated.
//
// Units: swipeVelocity is finger movement per frame in the touch service's reference units,
// with y pointing UP the screen (the touch service's y points down; the sign is flipped on
// the way in). rotationSpeed is degrees per reference unit per second.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Transform;
struct Finger;
} // namespace engine

class SwipeRotateCameraRelative : public engine::Component {
public:
    void Init(engine::Transform& target);
    // Animates the target back to its rest orientation (0.4 s, in-out quad, shortest way).
    void ResetRotation();

    bool IsEnabled() const { return m_IsEnabled; }
    void SetIsEnabled(bool enabled) { m_IsEnabled = enabled; }

    engine::Transform* RotationTarget() const { return m_RotationTarget.Get(); }
    glm::vec2 SwipeVelocity() const { return swipeVelocity; }
    float TotalAngleRotated() const { return totalAngleRotated; }
    bool IsDragging() const { return isDragging; }

    // Configuration (set by the scene).
    float rotationSpeed = 5.0f;
    float dragDamping = 10.0f;
    float m_DragNeededBeforeEventTrigger = 10.0f;
    bool Inverted = false;
    bool m_DisableOnUI = false;
    engine::Ref<engine::Camera> m_ReferenceCamera;
    engine::VoidEventChannel* m_OnRotationStarted = nullptr; // may be unset
    engine::VoidEventChannel* m_OnRotated = nullptr; // may be unset

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void HandleFingerDown(const engine::Finger& finger);
    void HandleFingerUp(const engine::Finger& finger);
    void HandleFingerUpdate(const engine::Finger& finger);
    // Degrees between two rotations, as the turning measure counts them.
    static float AngleBetween(const glm::quat& a, const glm::quat& b);

    // The transform is reached through its object's handle, so a destroyed target reads empty.
    struct TargetRef {
        engine::Ref<engine::GameObject> object;
        engine::Transform* Get() const;
        void Reset(engine::Transform* t);
    } m_RotationTarget;
    glm::vec2 swipeVelocity { 0.0f };
    bool isDragging = false;
    glm::quat lastRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    float totalAngleRotated = 0.0f;
    bool m_IsEnabled = false;
    engine::Disposables m_Disposables;
};
