#include "engine/physics/ColliderRegistry.h"

#include <algorithm>

namespace engine {

void ColliderRegistry::Add(BoxCollider& collider)
{
    if (std::find(m_Colliders.begin(), m_Colliders.end(), &collider) == m_Colliders.end()) {
        m_Colliders.push_back(&collider);
    }
}

void ColliderRegistry::Remove(BoxCollider& collider)
{
    std::erase(m_Colliders, &collider);
}

} // namespace engine
