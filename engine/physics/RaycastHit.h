#pragma once
// What a ray cast met: valid within the call that returned it (the collider is a raw pointer;
// keep a Ref<BoxCollider> to hold on to it).

#include <glm/glm.hpp>

namespace engine {

class BoxCollider;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point { 0.0f }; // world space, on the box's surface
    float distance = 0.0f; // world units from the ray's origin
    glm::vec3 normal { 0.0f }; // world space, unit length, of the face that was entered
};

} // namespace engine
