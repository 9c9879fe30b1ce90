#pragma once
// The box colliders that are currently active and enabled, so ray casts need not walk the
// scene. Colliders add and remove themselves; nothing else should call Add/Remove.
//
// Adding and removing cost O(1): removals are gathered and swept out of the list in one pass
// the next time it is read, so building or tearing down a figure of n bricks costs O(n), not
// O(n^2).

#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class BoxCollider;

class ColliderRegistry : public EngineService {
public:
    explicit ColliderRegistry(Engine&) { }

    // In the order in which they were enabled.
    const std::vector<BoxCollider*>& Colliders() const;

    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);

private:
    void Sweep() const;

    // Members mark themselves (BoxCollider::m_Listed): no table entry each.
    mutable std::vector<BoxCollider*> m_Colliders;
    // Removed but still in m_Colliders until the next Sweep.
    mutable std::unordered_set<const BoxCollider*> m_Removed;
};

} // namespace engine
