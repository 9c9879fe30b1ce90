/*
 * Keeps a slider's value inside its range and converts between value, normalized position and
 * points on the track. The track ends, the handle centre and the inverse NormalizedAt share one
 * HandleRadius inset, so drawing and touch agree. The range is applied again on reading, so
 * minValue and maxValue may change at any time.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Value() const
{
    return std::clamp(m_Value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::SetValue(float value, bool notify)
{
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    const float v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
    // After the range shrinks to 0..5, a stored 8 already reads as 5; the second test still lets
    // SetValue(5) store it and notify.
    if (v == Value() && v == m_Value) {
        return;
    }
    m_Value = v;
    if (notify) {
        onValueChanged.Raise(v);
    }
}

float Slider::NormalizedValue() const
{
    if (maxValue == minValue) {
        return 0.0f;
    }
    // Also right for a reversed range: from 10 to 0, the value 7 gives (7 - 10) / (0 - 10) = 0.3.
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t, bool notify)
{
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f), notify);
}

float Slider::HandleRadius(const UiFrame& frame) const
{
    const glm::vec2 size = frame.LocalSize();
    return std::min(size.y * handleSize, size.x) * 0.5f;
}

glm::vec2 Slider::TrackStart(const UiFrame& frame) const
{
    return { frame.localMin.x + HandleRadius(frame), (frame.localMin.y + frame.localMax.y) * 0.5f };
}

glm::vec2 Slider::TrackEnd(const UiFrame& frame) const
{
    return { frame.localMax.x - HandleRadius(frame), (frame.localMin.y + frame.localMax.y) * 0.5f };
}

glm::vec2 Slider::HandleCenter(const UiFrame& frame) const
{
    const glm::vec2 a = TrackStart(frame);
    return a + (TrackEnd(frame) - a) * NormalizedValue();
}

float Slider::NormalizedAt(const UiFrame& frame, glm::vec2 local) const
{
    const float a = TrackStart(frame).x;
    const float b = TrackEnd(frame).x;
    if (b - a <= 1e-6f) {
        return 0.0f;
    }
    return std::clamp((local.x - a) / (b - a), 0.0f, 1.0f);
}

} // namespace engine
