#pragma once
// A light rect transform: where a UI element sits inside its parent rectangle.
//
// Units are canvas units; the origin of the anchors and of every position is the top-left
// corner of the parent with y down. The element's size is
//   (anchorMax - anchorMin) * parentSize + sizeDelta
// and its pivot sits at the anchor reference point lerp(anchorMin, anchorMax, pivot) of the
// parent plus anchoredPosition. So anchors (0.5, 0.5) with sizeDelta (300, 120) is a fixed
// 300 x 120 box centred on its parent; anchors (0, 0)-(1, 1) with sizeDelta 0 fills it.
// The object's Transform adds its local scale (x, y) and its z rotation (degrees,
// counter-clockwise on the screen) about the pivot; they affect drawing and hit tests.
//
// With `fillSafeArea` set, anchors and sizes are ignored: the element covers the part of its
// parent that lies inside the screen's safe area (Screen::SafeMin/SafeMax), which is the usual
// root for everything anchored to the screen's edges. Parents are expected to be unturned.
//
// The parent rectangle is the nearest ancestor with a UiRect or a Canvas; objects with
// neither in between pass their parent's rectangle through. An element is visible while its
// object is active in the hierarchy.

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiFrame.h"

namespace engine {

class Canvas;
class GameObject;

class UiRect : public Component {
public:
    // Centre-anchored fixed-size box; the usual setup for a button or an icon.
    void SetCentered(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f));
    // Stretches over the parent with margins (left, top, right, bottom) in canvas units.
    void SetStretched(float left = 0.0f, float top = 0.0f, float right = 0.0f, float bottom = 0.0f);

    // The element's placement, resolved through its parents and the canvas scale. Outside a
    // canvas it is laid out against the screen at scale 1.
    UiFrame Frame() const;
    // Its axis-aligned rectangle on the screen in pixels.
    PixelRect ScreenRect() const;
    // A screen point in this element's local coordinates (canvas units, origin at the pivot).
    glm::vec2 ScreenToLocal(glm::vec2 screenPx) const;
    // Size in canvas units.
    glm::vec2 Size() const;

    // This element's frame inside a known parent frame.
    UiFrame FrameIn(const UiFrame& parent) const;

    // The frame of any object: its UiRect inside its parents, the root frame for a canvas, its
    // parent's frame for a plain object; nothing when no canvas is above it.
    static std::optional<UiFrame> ResolveFrame(const GameObject& object);

    // An offset in canvas units added to anchoredPosition by animations (panel transitions),
    // so they never overwrite the configured position.
    glm::vec2 MotionOffset() const { return m_MotionOffset; }
    void SetMotionOffset(glm::vec2 offset) { m_MotionOffset = offset; }

    glm::vec2 anchorMin { 0.5f, 0.5f };
    glm::vec2 anchorMax { 0.5f, 0.5f };
    glm::vec2 pivot { 0.5f, 0.5f };
    glm::vec2 anchoredPosition { 0.0f, 0.0f };
    glm::vec2 sizeDelta { 100.0f, 100.0f };
    bool fillSafeArea = false;

private:
    glm::vec2 m_MotionOffset { 0.0f };
};

} // namespace engine
