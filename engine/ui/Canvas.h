#pragma once
// A screen-space canvas that scales its content with the screen size.
//
// Content is laid out in canvas units against `referenceResolution`. Two scale modes:
// - MatchWidthOrHeight: the scale blends the width ratio and the height ratio logarithmically
//   by `matchWidthOrHeight` (0: follow the width, 1: follow the height).
// - Fit: the scale is the smaller of the two ratios, taken against the screen's safe area
//   (Screen::SafeSize), so the whole reference rectangle always fits inside the safe area and
//   the canvas grows in the other direction. Elements anchored to an edge of a safe-area
//   rectangle (UiRect::fillSafeArea) then stay whole on every shape.
// Canvas units and screen pixels share the top-left origin with y down.
//
// The canvas's own object acts as the root rectangle: it covers the whole screen, and its
// local coordinates (for UiRect::ScreenToLocal on it) have their origin at the screen centre,
// which is what a guide that follows a world point needs for an anchored position.
// Canvases are drawn in ascending sortOrder (ties in creation order), the highest on top.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiFrame.h"

namespace engine {

enum class CanvasScaleMode { MatchWidthOrHeight, Fit };

class Canvas : public Component {
public:
    // Screen pixels per canvas unit for the current Screen size.
    float ScaleFactor() const;
    // For a screen (MatchWidthOrHeight) or a safe area (Fit) of that size in pixels.
    float ScaleFactorFor(glm::vec2 size) const;
    // The canvas size in canvas units (the screen size divided by the scale factor).
    glm::vec2 Size() const;

    // Between screen pixels and canvas units, both from the top-left corner.
    glm::vec2 ScreenToCanvas(glm::vec2 screenPx) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

    // The root frame: the full screen, origin at its centre.
    UiFrame RootFrame() const;

    glm::vec2 referenceResolution { 1080.0f, 1920.0f };
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

protected:
    void Awake() override;
};

} // namespace engine
