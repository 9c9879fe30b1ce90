#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderRegistry.h"

namespace engine {

namespace {
template <class Visit> void ForEachHit(const Ray& ray, float maxDistance, std::uint32_t layerMask, Visit visit)
{
    if (!Engine::Exists()) {
        return;
    }
    const auto* registry = Engine::Get().FindService<ColliderRegistry>();
    if (!registry) {
        return;
    }
    for (BoxCollider* c : registry->Colliders()) {
        if (!c->IsActiveAndEnabled() || !LayerMask::Contains(layerMask, c->gameObject().Layer())) {
            continue;
        }
        if (auto hit = c->Raycast(ray, maxDistance)) {
            visit(*hit);
        }
    }
}
} // namespace

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask)
{
    std::optional<RaycastHit> nearest;
    ForEachHit(ray, maxDistance, layerMask, [&](const RaycastHit& hit) {
        if (!nearest || hit.distance < nearest->distance) {
            nearest = hit;
        }
    });
    return nearest;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask)
{
    std::vector<RaycastHit> hits;
    ForEachHit(ray, maxDistance, layerMask, [&](const RaycastHit& hit) { hits.push_back(hit); });
    std::stable_sort(
        hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

} // namespace engine
