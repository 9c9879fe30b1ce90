#pragma once
// A vertical scroll area. Its object's UiRect is the viewport: what lies below it is drawn and
// touched only inside the viewport. `content` is a child UiRect anchored at the viewport's top
// (anchors (0, 0)-(1, 0), pivot (0.5, 0)) whose height is the list's; its anchored y follows
// the scroll offset.
//
// Touch (through UiInput): a finger that goes down anywhere in the viewport drives it. Once it
// has moved more than dragThreshold canvas units it scrolls, and a button it went down on is
// released without a click (no tap while scrolling). Lifted while moving, the list glides on
// with the finger's speed, slowing by `deceleration` (fraction of speed kept per second), and
// it springs back when pulled past either end. The glide runs on unscaled time, like the
// panels' transitions, so a list scrolls while the game is paused.
//
// Put a raycast-target Image on the viewport (it may be fully transparent) so that a finger
// between the rows still counts as over the UI.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class UiRect;

class ScrollView : public Component {
public:
    // Canvas units from the top of the content to the top of the viewport; 0 at the top.
    float Offset() const { return m_Offset; }
    float MaxOffset() const;
    // Jumps to an offset (clamped), stopping any glide.
    void SetOffset(float offset);
    // Brings the band [top, top + height] of the content (canvas units) into the middle of the
    // viewport, as far as the ends allow.
    void CenterOn(float top, float height);
    bool IsDragging() const { return m_Dragging; }
    bool IsGliding() const { return m_Velocity != 0.0f; }

    Ref<UiRect> content;
    float dragThreshold = 20.0f; // canvas units
    float deceleration = 0.05f; // fraction of the speed kept after one second
    float springSeconds = 0.12f; // time constant of the spring back at the ends

protected:
    void Update() override;

private:
    friend class UiInput;
    // From UiInput: a drag by dy canvas units (positive moves the content down), and its end
    // with the finger's speed in canvas units per second.
    void BeginDrag();
    void DragBy(float dy);
    void EndDrag(float speed);
    void Apply();
    float ViewportHeight() const;
    float ContentHeight() const;

    float m_Offset = 0.0f;
    float m_Velocity = 0.0f; // canvas units per second, along the offset
    bool m_Dragging = false;
};

} // namespace engine
