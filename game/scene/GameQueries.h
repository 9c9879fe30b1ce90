#pragma once
// Questions that headless scripts and tools ask about the running game scene.

#include <optional>

#include <glm/vec2.hpp>

// The screen pixel (top-left origin) of the centre of the top face of the brick with that id,
// through the main camera; nullopt when no such brick is on the figure (none, or already
// removed), when there is no main camera, or when the point lies behind the camera.
std::optional<glm::vec2> BrickScreenPoint(int brickId);
