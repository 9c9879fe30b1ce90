#pragma once
// Ray casts against the box colliders of the current engine.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/gfx/Ray.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Physics {
public:
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance among the active, enabled colliders whose object's
    // layer is in layerMask; of two hits at the same distance, the collider enabled first.
    // Nothing without a running engine.
    static std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = INFINITE_DISTANCE, std::uint32_t layerMask = LayerMask::ALL_LAYERS);
    // Every such hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = INFINITE_DISTANCE, std::uint32_t layerMask = LayerMask::ALL_LAYERS);
};

} // namespace engine
