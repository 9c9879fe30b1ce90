/*
 * Measures a transform's children by position or by drawn bounds, and uses the bounds to move its
 * origin while the children stay in place.
 */
#include "game/figure/TransformExtensions.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/MeshRenderer.h"

namespace {
std::optional<engine::Bounds> DrawnBounds(const engine::Transform& parent)
{
    return engine::MeshRenderer::SubtreeWorldBounds(parent.gameObject());
}
} // namespace

glm::vec3 TransformExtensions::GetChildrenCenter(const engine::Transform& parent)
{
    // Also keeps the division below from dividing by zero.
    if (parent.ChildCount() == 0) {
        return parent.Position();
    }
    glm::vec3 sum(0.0f);
    for (const engine::Transform* child : parent.Children()) {
        sum += child->Position();
    }
    return sum / static_cast<float>(parent.ChildCount());
}

engine::Bounds TransformExtensions::GetBoundsOfChildren(const engine::Transform& parent)
{
    return DrawnBounds(parent).value_or(engine::Bounds(parent.Position(), glm::vec3(0.0f)));
}

void TransformExtensions::RecenterToChildren(engine::Transform& parent)
{
    const std::optional<engine::Bounds> bounds = DrawnBounds(parent);
    if (!bounds) {
        return;
    }
    const glm::vec3 center = bounds->center;
    // Taken before the parent moves, since the conversion depends on its current position. With an
    // unrotated, unscaled parent at x 10 and a centre at x 12, local is 2; a child at local 5 goes
    // to 3 and stays at world 15.
    const glm::vec3 local = parent.InverseTransformPoint(center);
    for (engine::Transform* child : parent.Children()) {
        child->SetLocalPosition(child->LocalPosition() - local);
    }
    parent.SetPosition(center);
}
