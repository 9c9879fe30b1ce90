#pragma once
// A box that ray casts can hit: centre and size in the object's local space, so the box turns
// and scales with its transform (non-uniform scale included; a shear from a rotated parent
// under a non-uniform scale is honoured too, as the test runs in local space).
//
// Only colliders that are active and enabled are hit: they register with the
// ColliderRegistry of the current engine on enable and leave it on disable.

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/gfx/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class ColliderRegistry;

class BoxCollider : public Component {
public:
    ~BoxCollider() override;

    // This box alone, ignoring its layer and active state. A ray starting inside the box
    // does not hit it (it has no face to enter), nor does one pointing away from it.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    // The world-space axis-aligned box that holds it.
    Bounds WorldBounds() const;

    glm::vec3 center { 0.0f };
    glm::vec3 size { 1.0f };

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ColliderRegistry;

    ColliderRegistry* m_Registry = nullptr;
    bool m_Listed = false; // a live member of its registry (ColliderRegistry keeps it)
};

} // namespace engine
