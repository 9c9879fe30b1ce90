#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderRegistry.h"

namespace engine {

namespace {
// Below this the box is flattened to nothing by its scale and cannot be entered.
constexpr float MIN_DETERMINANT = 1e-12f;
// Direction components below this count as parallel to a face pair.
constexpr float PARALLEL_EPSILON = 1e-12f;
} // namespace

BoxCollider::~BoxCollider()
{
    if (m_Registry) {
        m_Registry->Remove(*this);
    }
}

void BoxCollider::OnEnable()
{
    m_Registry = &Engine::Get().Service<ColliderRegistry>();
    m_Registry->Add(*this);
}

void BoxCollider::OnDisable()
{
    if (m_Registry) {
        m_Registry->Remove(*this);
        m_Registry = nullptr;
    }
}

Bounds BoxCollider::WorldBounds() const
{
    return Bounds(center, glm::abs(size)).Transformed(transform().LocalToWorldMatrix());
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const
{
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    const glm::vec3 direction = ray.direction / length;

    const glm::mat4 localToWorld = transform().LocalToWorldMatrix();
    if (std::abs(glm::determinant(glm::mat3(localToWorld))) < MIN_DETERMINANT) {
        return std::nullopt;
    }
    const glm::mat4 worldToLocal = glm::inverse(localToWorld);
    // The local ray keeps the world parameter: origin + t * direction maps to o + t * d, so
    // t found here is the world distance along the unit world direction.
    const glm::vec3 o = glm::vec3(worldToLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 d = glm::mat3(worldToLocal) * direction;
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const glm::vec3 lo = center - half;
    const glm::vec3 hi = center + half;

    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < PARALLEL_EPSILON) {
            if (o[i] < lo[i] || o[i] > hi[i]) {
                return std::nullopt;
            }
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        // Entering through the low face when moving up the axis, whose normal points down it.
        float sign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        leave = std::min(leave, t2);
        if (enter > leave) {
            return std::nullopt;
        }
    }
    if (enterAxis < 0 || enter < 0.0f || enter > maxDistance) {
        return std::nullopt;
    }

    glm::vec3 localNormal { 0.0f };
    localNormal[enterAxis] = enterSign;
    RaycastHit hit;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = enter;
    hit.point = ray.origin + direction * enter;
    // Normals go through the inverse transpose so that they stay perpendicular under scale.
    hit.normal = glm::normalize(glm::transpose(glm::mat3(worldToLocal)) * localNormal);
    return hit;
}

} // namespace engine
