#pragma once
// The settling animation of a brick landing in a box cell: it starts slightly askew, swings
// into place and wobbles about its vertical axis with shrinking swings. Angles in degrees;
// the returned sequence is already running.
//
// Timing for duration d and n vibrations: settle 0.25 d (out quad), n pairs of swings of
// 0.55 d / (2n) each (out quad), return 0.2 d (out cubic); with n = 0 only 0.45 d.

#include <glm/vec3.hpp>

namespace engine {
class Sequence;
class Transform;
} // namespace engine

class DropWiggleExtensions {
public:
    static engine::Sequence& DropWiggle(engine::Transform& target, const glm::vec3& finalRotation,
        float duration = 1.0f, float amplitude = 10.0f, int vibrations = 4);
    static engine::Sequence& LocalDropWiggle(engine::Transform& target, const glm::vec3& finalLocalRotation,
        float duration = 1.0f, float amplitude = 10.0f, int vibrations = 4);

private:
    static engine::Sequence& Build(
        engine::Transform& target, const glm::vec3& final, float duration, float amplitude, int vibrations, bool local);
};
