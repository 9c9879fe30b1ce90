#pragma once
// The box colliders that are currently active and enabled, so ray casts need not walk the
// scene. Colliders add and remove themselves; nothing else should call Add/Remove.

#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class BoxCollider;

class ColliderRegistry : public EngineService {
public:
    explicit ColliderRegistry(Engine&) { }

    // In the order in which they were enabled.
    const std::vector<BoxCollider*>& Colliders() const { return m_Colliders; }

    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);

private:
    std::vector<BoxCollider*> m_Colliders;
};

} // namespace engine
