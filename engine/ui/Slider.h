#pragma once
// A horizontal slider: a rounded track across its UiRect and a round handle whose centre
// travels from the left end (minValue) to the right end (maxValue), inset by the handle's
// radius so the handle never leaves the rectangle. A finger down on it moves the handle
// there; dragging moves it on. Every change of the value, by drag or by SetValue with
// notify, raises onValueChanged with the new value; setting the same value again does not.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/ui/UiFrame.h"

namespace engine {

class Slider : public Component {
public:
    // Always within [minValue, maxValue], also after the range was changed.
    float Value() const;
    // Clamped into [minValue, maxValue] (either order).
    void SetValue(float value, bool notify = true);
    // 0 at minValue, 1 at maxValue; 0 when the range is empty.
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);
    bool CanDrag() const { return interactable && IsActiveAndEnabled(); }
    bool IsDragged() const { return m_Dragged; }

    // Geometry in the slider's local coordinates (see UiFrame), for input and drawing.
    float HandleRadius(const UiFrame& frame) const;
    glm::vec2 TrackStart(const UiFrame& frame) const;
    glm::vec2 TrackEnd(const UiFrame& frame) const;
    glm::vec2 HandleCenter(const UiFrame& frame) const;
    // The normalized value under a local point (projected onto the track, clamped).
    float NormalizedAt(const UiFrame& frame, glm::vec2 local) const;

    Notification<float> onValueChanged;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;
    // Handle diameter as a share of the rectangle's height; track thickness likewise.
    float handleSize = 1.0f;
    float trackThickness = 0.36f;
    glm::vec4 trackColor { 0.16f, 0.2f, 0.34f, 0.55f };
    glm::vec4 fillColor { 1.0f, 0.78f, 0.2f, 1.0f };
    glm::vec4 handleColor { 1.0f, 1.0f, 1.0f, 1.0f };

protected:
    void OnDisable() override { m_Dragged = false; }

private:
    friend class UiInput;
    float m_Value = 0.0f;
    bool m_Dragged = false;
};

} // namespace engine
