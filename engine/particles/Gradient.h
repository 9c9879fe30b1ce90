#pragma once
// Colours of particle systems. Colours are linear RGBA in 0 … 1.
//
// Gradient: colour keys and alpha keys, each with a time in 0 … 1, blended linearly and held
// flat before the first and after the last key. No colour keys reads as white, no alpha keys
// as opaque.
//
// MinMaxGradient: the start colour of a particle, in one of the modes below. "time" is the
// system's normalized time (0 … 1 through its duration) when the particle is emitted;
// "random01" is drawn per particle.
//   Color         color
//   Gradient      gradient.Evaluate(time)
//   TwoColors     a blend between colorMin and colorMax by random01
//   TwoGradients  a blend between gradientMin and gradientMax, both at time, by random01
//   RandomColor   gradient.Evaluate(random01)

#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Gradient {
    struct ColorKey {
        glm::vec3 color { 1.0f };
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;

    // Two keys each: from at time 0, to at time 1.
    static Gradient Between(const glm::vec4& from, const glm::vec4& to);
    glm::vec4 Evaluate(float t) const;
};

struct MinMaxGradient {
    enum class Mode { Color, Gradient, TwoColors, TwoGradients, RandomColor };

    Mode mode = Mode::Color;
    glm::vec4 color { 1.0f };
    glm::vec4 colorMin { 1.0f };
    glm::vec4 colorMax { 1.0f };
    engine::Gradient gradient;
    engine::Gradient gradientMin;
    engine::Gradient gradientMax;

    MinMaxGradient() = default;
    MinMaxGradient(const glm::vec4& c)
        : color(c)
    { }
    static MinMaxGradient TwoColors(const glm::vec4& min, const glm::vec4& max);
    static MinMaxGradient FromGradient(const engine::Gradient& g);
    static MinMaxGradient TwoGradients(const engine::Gradient& min, const engine::Gradient& max);

    glm::vec4 Evaluate(float time, float random01) const;
};

} // namespace engine
