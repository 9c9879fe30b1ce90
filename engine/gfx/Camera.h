#pragma once
// A perspective camera on a game object. It looks along its transform's Forward() (+z local)
// with Up() (+y local) up, and its Right() (+x local) runs to the right of the screen, so the
// game's screen-space reasoning (a swipe to the right moves along the camera's right) holds
// as written. Screen points are in pixels, origin at the top-left, y down (Screen).
//
// The aspect ratio is the Screen's. Enabled cameras register with the RenderRegistry of the
// current engine; Main() reads it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/gfx/Ray.h"

namespace engine {

class RenderRegistry;

class Camera : public Component {
public:
    ~Camera() override;

    // The first active camera tagged "MainCamera", else the first active camera, else nullptr
    // (also when no engine is running).
    static Camera* Main();
    // The rotation whose Forward() is forward and whose Up() leans towards up (for placing
    // cameras and objects that face a point).
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

    // World to eye space: x right, y up, -z along Forward() (the usual GL eye space).
    glm::mat4 ViewMatrix() const;
    // Eye space to clip space for the Screen's aspect ratio.
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
    float Aspect() const;

    // The ray from the camera's position through the screen point (pixels, top-left origin).
    Ray ScreenPointToRay(const glm::vec2& screenPx) const;
    // x, y: screen pixels (top-left origin); z: distance in front of the camera along
    // Forward(), negative for points behind it (x, y are then mirrored and meaningless).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The inverse: screen pixels x, y and distance z in front of the camera to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPxAndDepth) const;

    float fieldOfView = 40.0f; // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200.0f;
    // Vertical background gradient behind the scene, top and bottom of the screen.
    glm::vec4 backgroundTop { 0.55f, 0.78f, 0.98f, 1.0f };
    glm::vec4 backgroundBottom { 0.95f, 0.92f, 1.0f, 1.0f };

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderRegistry* m_Registry = nullptr;
};

} // namespace engine
