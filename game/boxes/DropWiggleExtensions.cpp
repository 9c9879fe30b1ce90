/*
 * Builds the tween sequence that settles a brick from a random tilt into its final rotation. Both
 * public methods lead to Build and differ only in whether the angles are world or local. Build
 * tilts the target at once, then queues the settling turn, the shrinking swings and the return.
 */
#include "game/boxes/DropWiggleExtensions.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

engine::Sequence& DropWiggleExtensions::DropWiggle(
    engine::Transform& target, const glm::vec3& finalRotation, float duration, float amplitude, int vibrations)
{
    return Build(target, finalRotation, duration, amplitude, vibrations, false);
}

engine::Sequence& DropWiggleExtensions::LocalDropWiggle(
    engine::Transform& target, const glm::vec3& finalLocalRotation, float duration, float amplitude, int vibrations)
{
    return Build(target, finalLocalRotation, duration, amplitude, vibrations, true);
}

engine::Sequence& DropWiggleExtensions::Build(
    engine::Transform& target, const glm::vec3& final, float duration, float amplitude, int vibrations, bool local)
{
    using engine::Ease;
    using engine::Tweens;
    engine::Sequence& seq = Tweens::CreateSequence();
    seq.SetTarget(target.gameObject());
    // With amplitude 10 the start is off by up to 15 degrees about x, 5 about y and 10 about z.
    const float ox = engine::Random::Range(-1.5f * amplitude, 1.5f * amplitude);
    const float oy = engine::Random::Range(-0.5f * amplitude, 0.5f * amplitude);
    const float oz = engine::Random::Range(-amplitude, amplitude);
    const glm::vec3 askew = final + glm::vec3(ox, oy, oz);
    if (local) {
        target.SetLocalEulerAngles(askew);
    } else {
        target.SetEulerAngles(askew);
    }
    auto rotate = [&](const glm::vec3& to, float seconds) -> engine::Tween& {
        return local ? Tweens::LocalRotate(target, to, seconds) : Tweens::Rotate(target, to, seconds);
    };
    seq.Append(rotate(final, 0.25f * duration).SetEase(Ease::OutQuad));
    // A negative count is treated as 0; the loop then never runs, so the divisions by n are never
    // reached.
    const int n = std::max(0, vibrations);
    for (int i = 0; i < n; ++i) {
        const float fraction = std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.0f, 1.0f);
        // Each pair swings less than the one before: amplitude 10 and n = 4 give s = 10, 7.5, 5
        // and 2.5, with the backward swing at 0.7 of that. For a duration of 1 each swing lasts
        // 0.06875 s, and the eight together 0.55 s.
        const float s = amplitude * (1.0f - fraction);
        const float swing = 0.55f * duration / (2.0f * static_cast<float>(n));
        seq.Append(rotate(final + glm::vec3(0, 0, s), swing).SetEase(Ease::OutQuad));
        seq.Append(rotate(final + glm::vec3(0, 0, -0.7f * s), swing).SetEase(Ease::OutQuad));
    }
    seq.Append(rotate(final, 0.2f * duration).SetEase(Ease::OutCubic));
    return seq;
}
