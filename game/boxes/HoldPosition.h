#pragma once
// One hold position of the buffer: where a brick rests, its marker object and the marker's
// animations. Owned by the BlockSorter; the brick belongs to the figure.

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
} // namespace engine

class LegoBlock;

struct HoldPosition {
    bool IsFree = true;
    // World point where a brick rests here; fixed when the buffer builds its positions.
    glm::vec3 Position { 0.0f };
    engine::Ref<engine::GameObject> PointObject;
    engine::Ref<LegoBlock> CurrentBlock;
    // The running warning animation, or empty.
    engine::TweenHandle m_WarningSeq;

    void SetFree();
    // Stops a running warning and the marker's tweens where they stand, then scales the
    // marker to multiplier over 0.5 s after delay.
    void ShrinkObject(float delay, float multiplier);
    // Stops the marker's tweens where they stand, then scales it back to 1 over duration
    // (out back) after delay.
    void ResetPointScale(float delay, float duration);
    // An endless 1 s pulse: the marker's material colour to red and back, its scale to 1.2
    // (out quad) and back to 1 (out back). Nothing without a marker, renderer or material.
    void PlayWarning();
    // Rewinds the pulse to its start (colour and scale as they were), kills and forgets it.
    void StopWarning();
};
