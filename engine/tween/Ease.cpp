/*
 * Maps clamped linear progress to eased progress with closed-form formulas, keeping no state
 * between calls. Evaluate settles both end points before its switch, so the formulas only see
 * values strictly between 0 and 1. The power and bounce curves go through small helpers, where one
 * form is mirrored or halved to build the others.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace engine {

namespace {

constexpr float BACK_OVERSHOOT = 1.70158f;
// Each half of the in-out curve is scaled by 0.5, so it takes a larger factor (about 2.595) to
// keep the overshoot near the 10% that BACK_OVERSHOOT gives at full size.
constexpr float BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525f;
constexpr float PI = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, split at 1/d, 2/d and 2.5/d. As n equals d squared,
// neighbouring arcs meet at 1: at t = 2/d the second gives 0.5 * 0.5 + 0.75 and the third 0.25 *
// 0.25 + 0.9375. Changing one of these numbers alone opens a jump at a seam.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InPower(float t, int power)
{
    float r = 1.0f;
    for (int i = 0; i < power; ++i) {
        r *= t;
    }
    return r;
}
float OutPower(float t, int power)
{
    return 1.0f - InPower(1.0f - t, power);
}
// The halves meet at 0.5. With power 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 -
// 0.125 = 0.875.
float InOutPower(float t, int power)
{
    return t < 0.5f ? 0.5f * InPower(2.0f * t, power) : 1.0f - 0.5f * InPower(2.0f - 2.0f * t, power);
}

} // namespace

float Evaluate(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // The end points are exact for every curve, whatever the rounding of the formulas.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case Ease::Unset:
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * PI * 0.5f);
    case Ease::OutSine:
        return std::sin(t * PI * 0.5f);
    case Ease::InOutSine:
        return -0.5f * (std::cos(PI * t) - 1.0f);
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        // Near t = 0 this tends to 2^-10, about 0.001, so a true 0 comes only from the early
        // return above.
        return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                        : 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
    case Ease::InBack:
        return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return u * u * ((BACK_OVERSHOOT + 1.0f) * u + BACK_OVERSHOOT) + 1.0f;
    }
    case Ease::InOutBack: {
        const float s = BACK_OVERSHOOT_IN_OUT;
        float u = 2.0f * t;
        if (u < 1.0f) {
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        }
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic: {
        constexpr float period = 0.3f;
        // The quarter-period shift puts the sine at -1 when u reaches 0, so the negated product
        // ends on 1.
        const float u = t - 1.0f;
        return -std::pow(2.0f, 10.0f * u) * std::sin((u - period / 4.0f) * (2.0f * PI) / period);
    }
    case Ease::OutElastic: {
        constexpr float period = 0.3f;
        return std::pow(2.0f, -10.0f * t) * std::sin((t - period / 4.0f) * (2.0f * PI) / period) + 1.0f;
    }
    case Ease::InOutElastic: {
        constexpr float period = 0.45f;
        // u is negative in the first half. At u = 0 the wave is -1, so both branches give 0.5
        // there.
        const float u = 2.0f * t - 1.0f;
        const float wave = std::sin((u - period / 4.0f) * (2.0f * PI) / period);
        return u < 0.0f ? -0.5f * std::pow(2.0f, 10.0f * u) * wave : 0.5f * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value that is no enumerator, which then runs linearly.
    return t;
}

const char* EaseName(Ease ease)
{
    // Indexed by the enumerator's value, so the order must match the enum in Ease.h.
    static constexpr const char* NAMES[] = {
        "Unset",
        "Linear",
        "InSine",
        "OutSine",
        "InOutSine",
        "InQuad",
        "OutQuad",
        "InOutQuad",
        "InCubic",
        "OutCubic",
        "InOutCubic",
        "InQuart",
        "OutQuart",
        "InOutQuart",
        "InQuint",
        "OutQuint",
        "InOutQuint",
        "InExpo",
        "OutExpo",
        "InOutExpo",
        "InCirc",
        "OutCirc",
        "InOutCirc",
        "InBack",
        "OutBack",
        "InOutBack",
        "InElastic",
        "OutElastic",
        "InOutElastic",
        "InBounce",
        "OutBounce",
        "InOutBounce",
    };
    // A negative value becomes a huge index, so the one upper bound check covers it too.
    const auto i = static_cast<std::size_t>(ease);
    return i < std::size(NAMES) ? NAMES[i] : "?";
}

} // namespace engine
