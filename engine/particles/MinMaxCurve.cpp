/*
 * Evaluates scalar settings: a constant, a random blend between two constants, or a keyed curve
 * held flat outside its keys.
 */
#include "engine/particles/MinMaxCurve.h"

#include <algorithm>

namespace engine {

float MinMaxCurve::Evaluate(float random01) const
{
    if (mode == Mode::Constant) {
        return constant;
    }
    return constantMin + (constantMax - constantMin) * std::clamp(random01, 0.0f, 1.0f);
}

// The two constants may come in either order: with 5 and 2, Evaluate still covers 2 to 5, and Max
// returns 5.
float MinMaxCurve::Max() const
{
    return mode == Mode::Constant ? constant : std::max(constantMin, constantMax);
}

float MinMaxCurve::Min() const
{
    return mode == Mode::Constant ? constant : std::min(constantMin, constantMax);
}

float AnimationCurve::Evaluate(float t) const
{
    if (keys.empty()) {
        return 1.0f;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    // t is past keys[i - 1] on every pass.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            return span <= 0.0f ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
        }
    }
    return keys.back().value;
}

} // namespace engine
