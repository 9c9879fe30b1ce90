#include "engine/physics/ColliderRegistry.h"

#include <algorithm>

namespace engine {

const std::vector<BoxCollider*>& ColliderRegistry::Colliders() const
{
    Sweep();
    return m_Colliders;
}

void ColliderRegistry::Add(BoxCollider& collider)
{
    if (!m_Members.insert(&collider).second) {
        return;
    }
    if (m_Removed.contains(&collider)) {
        // Its old place is still in the list: sweep it out so it joins at the end, as enabled.
        Sweep();
    }
    m_Colliders.push_back(&collider);
}

void ColliderRegistry::Remove(BoxCollider& collider)
{
    if (m_Members.erase(&collider) > 0) {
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
