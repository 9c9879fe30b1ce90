/*
 * Builds the concrete tweens that game code asks for, on transforms and on values reached through
 * functions. A builder has the engine's tween manager create the tween, ties it to a target object
 * if there is one and returns it for further set-up. Tweens that animate a value capture its start
 * in Begin(), after the delay. ApplyAt() then works from that start and the progress, not from the
 * previous frame's result, so steps do not add up errors and rewinding can apply an earlier
 * moment.
 */
#include "engine/tween/Tweens.h"

// Sections: value helpers; transform tweens (vectors, rotations, turns); punches and shakes;
// getter/setter tweens and waits; the builders.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// How many loops' worth of change an Incremental loop adds on top of its own progress.
float Increments(const Tween& t, int loop)
{
    // Loop 2 at progress 0.5 makes 2.5 in all, so a move of 10 stands at 25. Restart and Yoyo add
    // nothing.
    return t.GetLoopType() == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
}

// Spherical interpolation that keeps going past 0 and 1 (for back and elastic eases). The
// caller has put both on the same hemisphere, so this is the shortest way.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float p)
{
    const float cosTheta = glm::dot(a, b);
    // Almost equal rotations bring the sine below close to zero; a normalised straight blend
    // differs very little there and avoids the division.
    if (cosTheta > 0.9995f) {
        return glm::normalize(a + (b - a) * p);
    }
    const float theta = std::acos(std::clamp(cosTheta, -1.0f, 1.0f));
    const float s = std::sin(theta);
    // At p = 1.1 the weight of a turns negative, which carries the result past b.
    return glm::normalize(a * (std::sin((1.0f - p) * theta) / s) + b * (std::sin(p * theta) / s));
}

// Scales the angle of a rotation about its own axis: a 90 degree turn with k = 2 becomes 180. A
// vector part of almost no length means there is no axis to normalise, and the result is no turn.
glm::quat Power(const glm::quat& q, float k)
{
    // Rounding can push w just past 1, where acos gives NaN.
    const float w = std::clamp(q.w, -1.0f, 1.0f);
    const float angle = 2.0f * std::acos(w);
    const glm::vec3 axis(q.x, q.y, q.z);
    const float len = glm::length(axis);
    if (len < 1e-6f) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return glm::angleAxis(angle * k, axis / len);
}

glm::quat FromEuler(const glm::vec3& degrees)
{
    return glm::quat(glm::radians(degrees));
}

// Picks the transform value a Vec3Tween works on. A new entry needs a case in both Read() and
// Write(), since neither switch has a default to catch it.
enum class Vec3Property { WorldPosition, LocalPosition, LocalScale };

glm::vec3 Read(const Transform& t, Vec3Property p)
{
    switch (p) {
    case Vec3Property::WorldPosition:
        return t.Position();
    case Vec3Property::LocalPosition:
        return t.LocalPosition();
    case Vec3Property::LocalScale:
        return t.LocalScale();
    }
    return {};
}

void Write(Transform& t, Vec3Property p, const glm::vec3& v)
{
    switch (p) {
    case Vec3Property::WorldPosition:
        t.SetPosition(v);
        break;
    case Vec3Property::LocalPosition:
        t.SetLocalPosition(v);
        break;
    case Vec3Property::LocalScale:
        t.SetLocalScale(v);
        break;
    }
}

// Position or scale of a transform, all axes (axis -1) or one; other axes stay free for other
// tweens.
class Vec3Tween final : public Tween {
public:
    Vec3Tween(TweenManager& m, Transform& t, Vec3Property property, const glm::vec3& to, int axis, float duration)
        : Tween(m, duration)
        , m_Transform(&t)
        , m_Property(property)
        , m_To(to)
        , m_Axis(axis)
    { }

protected:
    void Begin() override
    {
        m_Start = Read(*m_Transform, m_Property);
        m_End = m_Start;
        if (m_Axis < 0) {
            m_End = IsRelative() ? m_Start + m_To : m_To;
        } else {
            // Start (1, 2, 3), axis 1 and a relative 5 give the end (1, 7, 3).
            m_End[m_Axis] = IsRelative() ? m_Start[m_Axis] + m_To[m_Axis] : m_To[m_Axis];
        }
    }
    void ApplyAt(int loop, double cycleTime) override
    {
        const float p = Progress(loop, cycleTime) + Increments(*this, loop);
        if (m_Axis < 0) {
            Write(*m_Transform, m_Property, m_Start + (m_End - m_Start) * p);
            return;
        }
        // Read afresh each time so that the other two axes keep what other tweens have written;
        // writing the whole of m_Start back would undo their work.
        glm::vec3 v = Read(*m_Transform, m_Property);
        v[m_Axis] = m_Start[m_Axis] + (m_End[m_Axis] - m_Start[m_Axis]) * p;
        Write(*m_Transform, m_Property, v);
    }

private:
    Transform* m_Transform; // lives as long as the target GameObject, checked before each step
    Vec3Property m_Property;
    glm::vec3 m_To;
    glm::vec3 m_Start { 0.0f };
    glm::vec3 m_End { 0.0f };
    int m_Axis;
};

// To an absolute rotation (world or local), the shortest way.
class RotationTween final : public Tween {
public:
    RotationTween(TweenManager& m, Transform& t, bool world, const glm::quat& to, float duration)
        : Tween(m, duration)
        , m_Transform(&t)
        , m_To(glm::normalize(to))
        , m_World(world)
    { }

protected:
    void Begin() override
    {
        m_Start = m_World ? m_Transform->Rotation() : m_Transform->LocalRotation();
        // A relative turn is multiplied on the right, so it is about the object's own axes at the
        // start.
        m_End = IsRelative() ? m_Start * m_To : m_To;
        // q and -q are the same rotation; flipping the sign puts both ends on one hemisphere,
        // which Slerp() relies on for the short way round.
        if (glm::dot(m_Start, m_End) < 0.0f) {
            m_End = -m_End;
        }
    }
    void ApplyAt(int loop, double cycleTime) override
    {
        glm::quat q = Slerp(m_Start, m_End, Progress(loop, cycleTime));
        const float k = Increments(*this, loop);
        if (k > 0.0f) {
            // m_End * inverse(m_Start) is the turn made by one loop, so loop 2 of a 90 degree turn
            // puts 180 degrees on top of the current pose. The sign flip in Begin() keeps one
            // loop's turn within 180 degrees, and Power() scales the short way.
            q = Power(m_End * glm::inverse(m_Start), k) * q;
        }
        if (m_World) {
            m_Transform->SetRotation(q);
        } else {
            m_Transform->SetLocalRotation(q);
        }
    }

private:
    Transform* m_Transform;
    glm::quat m_To;
    glm::quat m_Start { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::quat m_End { 1.0f, 0.0f, 0.0f, 0.0f };
    bool m_World;
};

// Adds a turn of the given Euler angles; the angle grows with the progress, so 360 degrees is a
// whole turn rather than no turn at all.
class RotateByTween final : public Tween {
public:
    RotateByTween(TweenManager& m, Transform& t, const glm::vec3& degrees, Space space, float duration)
        : Tween(m, duration)
        , m_Transform(&t)
        , m_Degrees(degrees)
        , m_Space(space)
    {
        // A turn about one axis (the usual case) needs one sine and cosine instead of three.
        const int axes = (degrees.x != 0.0f) + (degrees.y != 0.0f) + (degrees.z != 0.0f);
        // With no axis set, or several, m_SingleAxis stays -1 and ApplyAt() converts all three
        // angles.
        if (axes == 1) {
            m_SingleAxis = degrees.x != 0.0f ? 0 : (degrees.y != 0.0f ? 1 : 2);
        }
    }

protected:
    void Begin() override
    {
        m_Start = m_Space == Space::World ? m_Transform->Rotation() : m_Transform->LocalRotation();
    }
    void ApplyAt(int loop, double cycleTime) override
    {
        const float p = Progress(loop, cycleTime) + Increments(*this, loop);
        glm::quat turn;
        if (m_SingleAxis >= 0) {
            glm::vec3 axis(0.0f);
            axis[m_SingleAxis] = 1.0f;
            turn = glm::angleAxis(glm::radians(m_Degrees[m_SingleAxis] * p), axis);
        } else {
            turn = FromEuler(m_Degrees * p);
        }
        if (m_Space == Space::World) {
            // On the left the turn is about the world axes; on the right, as below, it is about
            // the object's own.
            m_Transform->SetRotation(turn * m_Start);
        } else {
            m_Transform->SetLocalRotation(m_Start * turn);
        }
    }

private:
    Transform* m_Transform;
    glm::vec3 m_Degrees;
    glm::quat m_Start { 1.0f, 0.0f, 0.0f, 0.0f };
    Space m_Space;
    int m_SingleAxis = -1;
};

enum class PunchProperty { LocalPosition, LocalScale, LocalRotation };

// Oscillates about the value at its start with a linearly fading swing and rests there at the
// end. Swings away from the punch direction are scaled by the elasticity.
class PunchTween final : public Tween {
public:
    PunchTween(TweenManager& m, Transform& t, PunchProperty property, const glm::vec3& punch, float duration,
        int vibrato, float elasticity)
        : Tween(m, duration)
        , m_Transform(&t)
        , m_Punch(punch)
        , m_Elasticity(std::clamp(elasticity, 0.0f, 1.0f))
        , m_Property(property)
    {
        // vibrato counts oscillations per second: 10 over 0.5 seconds gives 5. There is at least
        // one, which also keeps the division below away from zero.
        const long count = std::lround(static_cast<double>(std::max(0, vibrato)) * std::max(0.0f, duration));
        m_Oscillations = static_cast<float>(std::max(1L, count));
        // The fade has begun by the first crest: scale the swing so that the crest reaches the
        // full punch. The crest lies within the first half oscillation.
        float crest = 0.0f;
        constexpr int SAMPLES = 256;
        // Samples the first half oscillation. With a single oscillation the highest sample is
        // about 0.77, so m_PeakScale becomes about 1.3 and the first crest reaches the punch.
        for (int i = 1; i < SAMPLES; ++i) {
            const float u = static_cast<float>(i) / (2.0f * m_Oscillations * SAMPLES);
            crest = std::max(crest, std::sin(TWO_PI * m_Oscillations * u) * (1.0f - u));
        }
        m_PeakScale = crest > 0.0f ? 1.0f / crest : 1.0f;
    }

protected:
    void Begin() override
    {
        m_StartValue
            = m_Property == PunchProperty::LocalPosition ? m_Transform->LocalPosition() : m_Transform->LocalScale();
        m_StartRotation = m_Transform->LocalRotation();
    }
    void ApplyAt(int loop, double cycleTime) override
    {
        const glm::vec3 offset = m_Punch * Wave(Progress(loop, cycleTime));
        switch (m_Property) {
        case PunchProperty::LocalPosition:
            m_Transform->SetLocalPosition(m_StartValue + offset);
            break;
        case PunchProperty::LocalScale:
            m_Transform->SetLocalScale(m_StartValue + offset);
            break;
        case PunchProperty::LocalRotation:
            // For a rotation the punch is in degrees and turns about the object's own axes at the
            // start.
            m_Transform->SetLocalRotation(m_StartRotation * FromEuler(offset));
            break;
        }
    }

private:
    float Wave(float u) const
    {
        // Progress at or beyond either end gives exactly zero, so the object comes to rest on its
        // start value without rounding error, also when an ease overshoots.
        if (u <= 0.0f || u >= 1.0f) {
            return 0.0f;
        }
        float s = std::sin(TWO_PI * m_Oscillations * u);
        // Elasticity 0.5 halves the backward swings and 0 removes them.
        if (s < 0.0f) {
            s *= m_Elasticity;
        }
        return s * (1.0f - u) * m_PeakScale;
    }

    Transform* m_Transform;
    glm::vec3 m_Punch;
    glm::vec3 m_StartValue { 0.0f };
    glm::quat m_StartRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    float m_Elasticity;
    float m_Oscillations = 1.0f;
    float m_PeakScale = 1.0f;
    PunchProperty m_Property;
};

// Jumps between fading pseudo-random offsets of the local position; the same every run, so a
// headless play stays reproducible and the engine's random source is left alone.
class ShakeTween final : public Tween {
public:
    ShakeTween(
        TweenManager& m, Transform& t, const glm::vec3& strength, float duration, int vibrato, std::uint32_t seed)
        : Tween(m, duration)
        , m_Transform(&t)
        , m_Strength(strength)
        , m_Seed(seed)
    {
        // vibrato counts jumps per second: 10 over 1 second gives 10 segments.
        const long count = std::lround(static_cast<double>(std::max(0, vibrato)) * std::max(0.0f, duration));
        m_Segments = static_cast<int>(std::max(1L, count));
    }

protected:
    void Begin() override { m_Start = m_Transform->LocalPosition(); }
    void ApplyAt(int loop, double cycleTime) override
    {
        // An ease may overshoot; the clamp keeps the index within the segments.
        const float x = std::clamp(Progress(loop, cycleTime), 0.0f, 1.0f) * static_cast<float>(m_Segments);
        const int i = static_cast<int>(std::floor(x));
        const float f = x - static_cast<float>(i);
        // With 10 segments, progress 0.25 gives x = 2.5, halfway between points 2 and 3. At
        // progress 1, i + 1 lies past the last segment, where Point() returns zero.
        m_Transform->SetLocalPosition(m_Start + Point(i) * (1.0f - f) + Point(i + 1) * f);
    }

private:
    glm::vec3 Point(int i) const
    {
        // The first and last points are zero, so the shake sets out from m_Start and returns to
        // it.
        if (i <= 0 || i >= m_Segments) {
            return glm::vec3(0.0f);
        }
        // Of 10 segments, point 2 keeps 0.8 of the strength and point 9 keeps 0.1.
        const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(m_Segments);
        return m_Strength * fade * glm::vec3(Noise(i, 0), Noise(i, 1), Noise(i, 2));
    }
    // A value in [-1, 1] from an integer hash.
    float Noise(int i, int axis) const
    {
        // Point and axis numbers get different multipliers so that they do not cancel out; the
        // shifts and multiplications then mix the bits. Unsigned overflow wraps by definition, so
        // equal inputs give equal values.
        std::uint32_t h
            = m_Seed ^ (static_cast<std::uint32_t>(i) * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(axis) * 0x85EBCA77u);
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
        // 24 bits fit a float exactly: 0 maps to -1 and 0xFFFFFF to 1.
        return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
    }

    Transform* m_Transform;
    glm::vec3 m_Strength;
    glm::vec3 m_Start { 0.0f };
    std::uint32_t m_Seed;
    int m_Segments = 1;
};

// Animates a value reached through a getter and a setter. SetArg is separate from T so that a
// float can be passed by value and a vector by const reference. T needs +, - and multiplication by
// a float.
template <class T, class SetArg> class FunctionTween final : public Tween {
public:
    FunctionTween(TweenManager& m, std::function<T()> get, std::function<void(SetArg)> set, const T& to, float duration)
        : Tween(m, duration)
        , m_Get(std::move(get))
        , m_Set(std::move(set))
        , m_To(to)
        , m_Start(to)
        , m_End(to)
    { }

protected:
    void Begin() override
    {
        // The getter runs once, when the delay is over. The value is not read again, so changes
        // made to it from outside are overwritten by the next step.
        m_Start = m_Get ? m_Get() : m_To;
        m_End = IsRelative() ? m_Start + m_To : m_To;
    }
    void ApplyAt(int loop, double cycleTime) override
    {
        if (m_Set) {
            const float p = Progress(loop, cycleTime) + Increments(*this, loop);
            m_Set(m_Start + (m_End - m_Start) * p);
        }
    }

private:
    std::function<T()> m_Get;
    std::function<void(SetArg)> m_Set;
    T m_To;
    T m_Start;
    T m_End;
};

// Animates nothing; the base class still runs the delay, duration, loops and callbacks, which is
// all a wait needs.
class WaitTween final : public Tween {
public:
    WaitTween(TweenManager& m, float duration)
        : Tween(m, duration)
    { }

protected:
    void ApplyAt(int, double) override { }
};

// Shared path of the transform builders. Create() passes the manager as first constructor
// argument, then t and the rest. Setting the GameObject as target guards the raw Transform pointer
// the tweens hold, since Step() ends a tween whose target is gone before it applies a value. It
// also lets KillTarget() find them.
template <class T, class... Args> Tween& OnTransform(Transform& t, Args&&... args)
{
    Tween& tween = Tweens::Manager().Create<T>(t, std::forward<Args>(args)...);
    tween.SetTarget(t.gameObject());
    return tween;
}

template <class T, class SetArg>
Tween& ThroughFunctions(
    std::function<T()> get, std::function<void(SetArg)> set, const T& to, float duration, const Object* target)
{
    // A missing function is logged, yet the tween is still created, so the caller gets a valid
    // reference and the duration and callbacks run as usual.
    if (!get || !set) {
        Log::Error("Tweens::To: a getter and a setter are both needed; the tween only waits");
    }
    Tween& tween = Tweens::Manager().Create<FunctionTween<T, SetArg>>(std::move(get), std::move(set), to, duration);
    // Without a target, KillTarget() cannot find the tween, and whatever its functions use must
    // outlive it.
    if (target) {
        tween.SetTarget(*target);
    }
    return tween;
}

} // namespace

TweenManager& Tweens::Manager()
{
    return Engine::Get().Service<TweenManager>();
}

Tween& Tweens::Move(Transform& t, const glm::vec3& to, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::WorldPosition, to, -1, d);
}
Tween& Tweens::MoveX(Transform& t, float x, float d)
{
    // Only the x component is read, so the zeros do not reach y or z; the other one-axis builders
    // work the same way.
    return OnTransform<Vec3Tween>(t, Vec3Property::WorldPosition, glm::vec3(x, 0, 0), 0, d);
}
Tween& Tweens::MoveY(Transform& t, float y, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::WorldPosition, glm::vec3(0, y, 0), 1, d);
}
Tween& Tweens::MoveZ(Transform& t, float z, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::WorldPosition, glm::vec3(0, 0, z), 2, d);
}
Tween& Tweens::LocalMove(Transform& t, const glm::vec3& to, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::LocalPosition, to, -1, d);
}
Tween& Tweens::LocalMoveX(Transform& t, float x, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::LocalPosition, glm::vec3(x, 0, 0), 0, d);
}
Tween& Tweens::LocalMoveY(Transform& t, float y, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::LocalPosition, glm::vec3(0, y, 0), 1, d);
}
Tween& Tweens::LocalMoveZ(Transform& t, float z, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::LocalPosition, glm::vec3(0, 0, z), 2, d);
}

// A quaternion keeps no whole turns: from an unrotated start, 360 does not move at all and 270
// goes 90 the other way. RotateBy() makes such turns in full.
Tween& Tweens::Rotate(Transform& t, const glm::vec3& euler, float d)
{
    return Rotate(t, FromEuler(euler), d);
}
Tween& Tweens::Rotate(Transform& t, const glm::quat& to, float d)
{
    return OnTransform<RotationTween>(t, true, to, d);
}
Tween& Tweens::LocalRotate(Transform& t, const glm::vec3& euler, float d)
{
    return LocalRotate(t, FromEuler(euler), d);
}
Tween& Tweens::LocalRotate(Transform& t, const glm::quat& to, float d)
{
    return OnTransform<RotationTween>(t, false, to, d);
}
Tween& Tweens::RotateBy(Transform& t, const glm::vec3& degrees, float d, Space space)
{
    return OnTransform<RotateByTween>(t, degrees, space, d);
}

Tween& Tweens::Scale(Transform& t, const glm::vec3& to, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::LocalScale, to, -1, d);
}
Tween& Tweens::Scale(Transform& t, float to, float d)
{
    return Scale(t, glm::vec3(to), d);
}
Tween& Tweens::ScaleX(Transform& t, float x, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::LocalScale, glm::vec3(x, 0, 0), 0, d);
}
Tween& Tweens::ScaleY(Transform& t, float y, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::LocalScale, glm::vec3(0, y, 0), 1, d);
}
Tween& Tweens::ScaleZ(Transform& t, float z, float d)
{
    return OnTransform<Vec3Tween>(t, Vec3Property::LocalScale, glm::vec3(0, 0, z), 2, d);
}

// Punches keep their own fading envelope, so they run linearly unless an ease is set on them.
Tween& Tweens::PunchPosition(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity)
{
    return OnTransform<PunchTween>(t, PunchProperty::LocalPosition, punch, d, vibrato, elasticity)
        .SetEase(Ease::Linear);
}
Tween& Tweens::PunchScale(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity)
{
    return OnTransform<PunchTween>(t, PunchProperty::LocalScale, punch, d, vibrato, elasticity).SetEase(Ease::Linear);
}
Tween& Tweens::PunchRotation(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity)
{
    return OnTransform<PunchTween>(t, PunchProperty::LocalRotation, punch, d, vibrato, elasticity)
        .SetEase(Ease::Linear);
}
// Draws one number from the shared generator when the tween is built, so each call shifts the
// numbers that later users get. The seed is then kept, so loops and restarts repeat one pattern.
Tween& Tweens::ShakePosition(Transform& t, const glm::vec3& strength, float d, int vibrato)
{
    // Each shake's pattern comes from the engine's one seeded source, so a run with the same
    // seed shakes the same way.
    const auto seed = static_cast<std::uint32_t>(Random::Generator()());
    return OnTransform<ShakeTween>(t, strength, d, vibrato, seed).SetEase(Ease::Linear);
}

Tween& Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float d, const Object* target)
{
    return ThroughFunctions<float, float>(std::move(get), std::move(set), to, d, target);
}
Tween& Tweens::To(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, const glm::vec3& to,
    float d, const Object* target)
{
    return ThroughFunctions<glm::vec3, const glm::vec3&>(std::move(get), std::move(set), to, d, target);
}
Tween& Tweens::To(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set, const glm::vec4& to,
    float d, const Object* target)
{
    return ThroughFunctions<glm::vec4, const glm::vec4&>(std::move(get), std::move(set), to, d, target);
}
// A plain vec4 tween: alpha is animated like the other channels and nothing is clamped here, so an
// overshooting ease can go past the end colour.
Tween& Tweens::ColorTo(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set, const glm::vec4& to,
    float d, const Object* target)
{
    return To(std::move(get), std::move(set), to, d, target);
}

// The wait is the tween's duration, not its delay, so OnStart runs at the beginning and OnComplete
// at the end. Negative seconds count as 0.
Tween& Tweens::Delay(float seconds, const Object* target)
{
    Tween& tween = Manager().Create<WaitTween>(seconds);
    if (target) {
        tween.SetTarget(*target);
    }
    return tween;
}
// The callback takes the OnComplete slot, so a later OnComplete() on the returned tween replaces
// it. Even 0 seconds wait for a tween step, and the call is dropped when the target is destroyed
// first.
Tween& Tweens::DelayedCall(float seconds, Tween::Callback callback, const Object* target)
{
    return Delay(seconds, target).OnComplete(std::move(callback));
}
Sequence& Tweens::CreateSequence()
{
    return Manager().CreateSequence();
}

int Tweens::KillTarget(const Object& target, bool complete)
{
    return Manager().KillTarget(target, complete);
}
// The builders register the GameObject as target, not the Transform, so that is the object to look
// up.
int Tweens::KillTarget(const Transform& target, bool complete)
{
    return Manager().KillTarget(target.gameObject(), complete);
}
int Tweens::KillAll(bool complete)
{
    return Manager().KillAll(complete);
}
void Tweens::SetCapacity(int tweens, int sequences)
{
    Manager().SetCapacity(tweens, sequences);
}
void Tweens::SetDefaultEase(Ease ease)
{
    Manager().SetDefaultEase(ease);
}
// Tweens handed over to a sequence have left the manager's list, so a sequence counts as one.
int Tweens::ActiveCount()
{
    return Manager().ActiveCount();
}

} // namespace engine
