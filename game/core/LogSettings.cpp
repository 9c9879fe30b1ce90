#include "game/core/LogSettings.h"

#include <algorithm>
#include <cmath>

namespace {
// One channel as two uppercase hex digits: clamped to 0..1 (NaN counts as 0), times 255,
// rounded to the nearest integer.
void AppendChannel(std::string& out, float channel)
{
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
    const long value = std::lround(clamped * 255.0f);
    out += DIGITS[(value >> 4) & 0xF];
    out += DIGITS[value & 0xF];
}
} // namespace

std::string LogSettings::Apply(std::string_view message) const
{
    std::string text(message);
    if (!prefix.empty()) {
        text = prefix + " " + text;
    }
    if (!suffix.empty()) {
        text += " " + suffix;
    }
    if (bold) {
        text = "<b>" + text + "</b>";
    }
    if (italic) {
        text = "<i>" + text + "</i>";
    }
    std::string hex;
    AppendChannel(hex, color.r);
    AppendChannel(hex, color.g);
    AppendChannel(hex, color.b);
    return "<color=#" + hex + ">" + text + "</color>";
}
