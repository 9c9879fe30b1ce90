/*
 * Turns key lists and per-particle random numbers into RGBA colours. Gradient::Evaluate samples
 * the colour keys and the alpha keys separately through one shared template, so the two lists may
 * differ in length and times. MinMaxGradient::Evaluate chooses by mode which stored colours or
 * gradients to read, and the factory functions set the mode together with the fields that mode
 * reads.
 */
#include "engine/particles/Gradient.h"

#include <algorithm>

namespace engine {

namespace {

// Keys are read in the order given; a key whose time lies before its predecessor's is
// treated as at that time (a gradient editor keeps them sorted anyway).
template <class Key, class Value, class Get> Value Sample(const std::vector<Key>& keys, float t, Value none, Get get)
{
    if (keys.empty()) {
        return none;
    }
    if (t <= keys.front().time) {
        return get(keys.front());
    }
    // On each pass t is already past keys[i - 1], so the first key at or after t closes the
    // segment to blend in. Keys at 0.2 and 0.6 with t = 0.3 give f = 0.1 / 0.4 = 0.25.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            const float f = span <= 0.0f ? 1.0f : (t - a.time) / span;
            return get(a) + (get(b) - get(a)) * f;
        }
    }
    return get(keys.back());
}

} // namespace

Gradient Gradient::Between(const glm::vec4& from, const glm::vec4& to)
{
    Gradient g;
    g.colorKeys = { { glm::vec3(from), 0.0f }, { glm::vec3(to), 1.0f } };
    g.alphaKeys = { { from.a, 0.0f }, { to.a, 1.0f } };
    return g;
}

glm::vec4 Gradient::Evaluate(float t) const
{
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 rgb = Sample(colorKeys, t, glm::vec3(1.0f), [](const ColorKey& k) { return k.color; });
    const float a = Sample(alphaKeys, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return glm::vec4(rgb, a);
}

MinMaxGradient MinMaxGradient::TwoColors(const glm::vec4& min, const glm::vec4& max)
{
    MinMaxGradient g;
    g.mode = Mode::TwoColors;
    g.colorMin = min;
    g.colorMax = max;
    return g;
}

MinMaxGradient MinMaxGradient::FromGradient(const engine::Gradient& gradient)
{
    MinMaxGradient g;
    g.mode = Mode::Gradient;
    g.gradient = gradient;
    return g;
}

MinMaxGradient MinMaxGradient::TwoGradients(const engine::Gradient& min, const engine::Gradient& max)
{
    MinMaxGradient g;
    g.mode = Mode::TwoGradients;
    g.gradientMin = min;
    g.gradientMax = max;
    return g;
}

glm::vec4 MinMaxGradient::Evaluate(float time, float random01) const
{
    random01 = std::clamp(random01, 0.0f, 1.0f);
    switch (mode) {
    case Mode::Color:
        return color;
    case Mode::Gradient:
        return gradient.Evaluate(time);
    case Mode::TwoColors:
        // One random number blends all four channels, so the result lies on the straight line
        // between the two colours.
        return glm::mix(colorMin, colorMax, random01);
    case Mode::TwoGradients:
        return glm::mix(gradientMin.Evaluate(time), gradientMax.Evaluate(time), random01);
    case Mode::RandomColor:
        return gradient.Evaluate(random01);
    }
    // Reached only when mode holds a value outside the enum.
    return color;
}

} // namespace engine
