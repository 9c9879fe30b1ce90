#pragma once
// Builders of the tween service for transforms and for any value reached through a getter and
// a setter. Each creates a playing tween on the current engine's TweenManager and returns it for
// fluent set-up:
//
//   Tweens::Move(brick.transform(), lifted, 0.2f).SetDelay(0.1f).OnComplete([] { ... });
//
// Transform tweens target the transform's GameObject: its destruction stops them, and
// KillTarget(transform) finds them. Durations are seconds of game time; angles are degrees.
// Rotations to an absolute goal take the shortest way; RotateBy adds a turn instead (a full
// 360 is a full turn) and suits Incremental loops. Punches and shakes oscillate about the value
// at their start and end exactly there.

#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Object;
class Transform;

enum class Space { World, Local };

class Tweens {
public:
    static TweenManager& Manager();

    static Tween& Move(Transform& t, const glm::vec3& worldTo, float duration);
    static Tween& MoveX(Transform& t, float worldX, float duration);
    static Tween& MoveY(Transform& t, float worldY, float duration);
    static Tween& MoveZ(Transform& t, float worldZ, float duration);
    static Tween& LocalMove(Transform& t, const glm::vec3& localTo, float duration);
    static Tween& LocalMoveX(Transform& t, float localX, float duration);
    static Tween& LocalMoveY(Transform& t, float localY, float duration);
    static Tween& LocalMoveZ(Transform& t, float localZ, float duration);

    static Tween& Rotate(Transform& t, const glm::vec3& worldEulerDegrees, float duration);
    static Tween& Rotate(Transform& t, const glm::quat& worldTo, float duration);
    static Tween& LocalRotate(Transform& t, const glm::vec3& localEulerDegrees, float duration);
    static Tween& LocalRotate(Transform& t, const glm::quat& localTo, float duration);
    // Turns by eulerDegrees: Space::World about the world axes (applied on the left), Local
    // about the transform's own axes (applied on the right).
    static Tween& RotateBy(Transform& t, const glm::vec3& eulerDegrees, float duration, Space space = Space::Local);

    // Local scale.
    static Tween& Scale(Transform& t, const glm::vec3& to, float duration);
    static Tween& Scale(Transform& t, float uniformTo, float duration);
    static Tween& ScaleX(Transform& t, float to, float duration);
    static Tween& ScaleY(Transform& t, float to, float duration);
    static Tween& ScaleZ(Transform& t, float to, float duration);

    // punch: the largest offset (local position, local scale, or local Euler degrees).
    // vibrato: oscillations per second (at least one over the whole punch); elasticity 0..1:
    // how far each swing goes back past the rest value (0 none, 1 as far as forward).
    static Tween& PunchPosition(
        Transform& t, const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    static Tween& PunchScale(
        Transform& t, const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    static Tween& PunchRotation(
        Transform& t, const glm::vec3& punchDegrees, float duration, int vibrato = 10, float elasticity = 1.0f);
    // Jitters the local position within strength on each axis, fading out. The pattern is drawn
    // from the engine's random source: the same seed gives the same shakes.
    static Tween& ShakePosition(Transform& t, const glm::vec3& strength, float duration, int vibrato = 10);

    // Any value. target, when given, stops the tween when destroyed and keys KillTarget.
    static Tween& To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
        const Object* target = nullptr);
    static Tween& To(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, const glm::vec3& to,
        float duration, const Object* target = nullptr);
    static Tween& To(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set, const glm::vec4& to,
        float duration, const Object* target = nullptr);
    // A colour (RGBA, 0..1) through a getter/setter pair, e.g. a material's colour property.
    static Tween& ColorTo(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
        const glm::vec4& to, float duration, const Object* target = nullptr);

    // A tween that only waits: OnComplete after seconds. DelayedCall sets the callback too.
    static Tween& Delay(float seconds, const Object* target = nullptr);
    static Tween& DelayedCall(float seconds, Tween::Callback callback, const Object* target = nullptr);
    static Sequence& CreateSequence();

    // Kills the top-level tweens on that target; for a transform, those on its GameObject.
    static int KillTarget(const Object& target, bool complete = false);
    static int KillTarget(const Transform& target, bool complete = false);
    static int KillAll(bool complete = false);
    static void SetCapacity(int tweens, int sequences);
    static void SetDefaultEase(Ease ease);
    static int ActiveCount();
};

} // namespace engine
