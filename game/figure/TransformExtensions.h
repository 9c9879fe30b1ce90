#pragma once
// Operations on a transform and what lies below it: the centre of its children, the bounds of
// everything drawn below it, and moving its origin to the centre of what is drawn without
// moving anything on screen (the figure's orbit pivot follows the remaining bricks).
//
// "Drawn" means the mesh renderers on the transform and its descendants whose objects are
// active in the scene; inactive objects are skipped.

#include <glm/vec3.hpp>

#include "engine/gfx/Ray.h"

namespace engine {
class Transform;
}

class TransformExtensions {
public:
    // The mean world position of the direct children; the transform's own without children.
    static glm::vec3 GetChildrenCenter(const engine::Transform& parent);
    // The enclosing world bounds of what is drawn; size zero at the transform's world
    // position when nothing is.
    static engine::Bounds GetBoundsOfChildren(const engine::Transform& parent);
    // Moves parent's world position to the centre of the bounds of what is drawn and shifts
    // its direct children back by as much in its local space. Nothing drawn: no change.
    static void RecenterToChildren(engine::Transform& parent);
};
