#include "engine/physics/ColliderRegistry.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"

namespace engine {

const std::vector<BoxCollider*>& ColliderRegistry::Colliders() const
{
    Sweep();
    return m_Colliders;
}

void ColliderRegistry::Add(BoxCollider& collider)
{
    if (collider.m_Listed) {
        return;
    }
    collider.m_Listed = true;
    if (!m_Removed.empty() && m_Removed.contains(&collider)) {
        // Its old place is still in the list: sweep it out so it joins at the end, as enabled.
        Sweep();
    }
    m_Colliders.push_back(&collider);
}

void ColliderRegistry::Remove(BoxCollider& collider)
{
    if (collider.m_Listed) {
        collider.m_Listed = false;
        m_Removed.insert(&collider);
    }
}

void ColliderRegistry::Sweep() const
{
    if (m_Removed.empty()) {
        return;
    }
    std::erase_if(m_Colliders, [this](const BoxCollider* c) { return m_Removed.contains(c); });
    m_Removed.clear();
}

} // namespace engine
