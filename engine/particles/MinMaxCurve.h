#pragma once
// Scalar values of particle systems: a constant or a random pick between two constants
// (MinMaxCurve), and a piecewise-linear curve over normalized time (AnimationCurve).

#include <vector>

namespace engine {

struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants };

    Mode mode = Mode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;

    MinMaxCurve() = default;
    MinMaxCurve(float value)
        : constant(value)
    { }
    MinMaxCurve(float min, float max)
        : mode(Mode::TwoConstants)
        , constantMin(min)
        , constantMax(max)
    { }

    // random01 in [0, 1] picks between the two constants (ignored for Constant).
    float Evaluate(float random01) const;
    // The largest value Evaluate can return (the larger constant in TwoConstants).
    float Max() const;
    float Min() const;
};

// Keys (time, value) with time in 0 … 1, kept sorted by time; linear between keys, flat
// outside them. No keys evaluates to 1.
struct AnimationCurve {
    struct Key {
        float time = 0.0f;
        float value = 1.0f;
    };
    std::vector<Key> keys;

    static AnimationCurve Linear(float from, float to) { return { { { 0.0f, from }, { 1.0f, to } } }; }
    float Evaluate(float t) const;
};

} // namespace engine
