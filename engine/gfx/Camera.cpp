#include "engine/gfx/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/RenderRegistry.h"
#include "engine/gfx/Screen.h"

namespace engine {

namespace {

// Camera space (x right, y up, z forward) to the camera's world pose, scale ignored.
glm::mat4 CameraToWorld(const Transform& t)
{
    glm::mat4 m = glm::mat4_cast(t.Rotation());
    m[3] = glm::vec4(t.Position(), 1.0f);
    return m;
}

} // namespace

Camera::~Camera()
{
    if (m_Registry) {
        m_Registry->Remove(*this);
    }
}

Camera* Camera::Main()
{
    if (!Engine::Exists()) {
        return nullptr;
    }
    auto* registry = Engine::Get().FindService<RenderRegistry>();
    if (!registry || registry->Cameras().empty()) {
        return nullptr;
    }
    const auto& cameras = registry->Cameras();
    auto tagged = std::find_if(
        cameras.begin(), cameras.end(), [](Camera* c) { return c->gameObject().CompareTag("MainCamera"); });
    return tagged != cameras.end() ? *tagged : cameras.front();
}

glm::quat Camera::LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    if (glm::length(forward) < 1e-6f) {
        return glm::quat(1, 0, 0, 0);
    }
    const glm::vec3 f = glm::normalize(forward);
    // An up parallel to forward has no sideways direction; any perpendicular one will do.
    glm::vec3 u = up;
    if (glm::length(glm::cross(u, f)) < 1e-6f) {
        u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    }
    const glm::vec3 right = glm::normalize(glm::cross(u, f));
    const glm::vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

void Camera::OnEnable()
{
    m_Registry = &Engine::Get().Service<RenderRegistry>();
    m_Registry->Add(*this);
}

void Camera::OnDisable()
{
    if (m_Registry) {
        m_Registry->Remove(*this);
        m_Registry = nullptr;
    }
}

float Camera::Aspect() const
{
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

glm::mat4 Camera::ViewMatrix() const
{
    // Camera space looks along +z; GL eye space along -z.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flip * glm::inverse(CameraToWorld(transform()));
}

glm::mat4 Camera::ProjectionMatrix() const
{
    const float nearZ = std::max(nearClip, 1e-4f);
    const float farZ = std::max(farClip, nearZ * 1.001f);
    return glm::perspective(glm::radians(fieldOfView), Aspect(), nearZ, farZ);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screenPx) const
{
    const glm::vec3 start = ScreenToWorldPoint(glm::vec3(screenPx, nearClip));
    const glm::vec3 far = ScreenToWorldPoint(glm::vec3(screenPx, nearClip + 1.0f));
    return Ray(start, far - start);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    const glm::vec3 local = glm::vec3(glm::inverse(CameraToWorld(transform())) * glm::vec4(world, 1.0f));
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float depth = local.z;
    // Perspective divide by the depth; at depth 0 the point has no screen position.
    const float d = std::abs(depth) < 1e-12f ? 1e-12f : depth;
    const float ndcX = local.x / (d * tanHalf * Aspect());
    const float ndcY = local.y / (d * tanHalf);
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    return glm::vec3((ndcX * 0.5f + 0.5f) * w, (0.5f - ndcY * 0.5f) * h, depth);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPxAndDepth) const
{
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    const float ndcX = screenPxAndDepth.x / w * 2.0f - 1.0f;
    const float ndcY = 1.0f - screenPxAndDepth.y / h * 2.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float depth = screenPxAndDepth.z;
    const glm::vec3 local(ndcX * tanHalf * Aspect() * depth, ndcY * tanHalf * depth, depth);
    return glm::vec3(CameraToWorld(transform()) * glm::vec4(local, 1.0f));
}

} // namespace engine
