#pragma once
// The placement of one UI rectangle on the screen.
//
// Local coordinates are canvas units with the origin at the rectangle's pivot, x to the right
// and y down (the screen's top-left convention). `toScreen` is the 2D affine map from local
// coordinates to screen pixels; it carries the canvas scale and every translation, rotation
// and scale of the rectangles above.

#include <glm/glm.hpp>

namespace engine {

struct PixelRect {
    glm::vec2 min { 0.0f };
    glm::vec2 max { 0.0f };

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct UiFrame {
    glm::mat3 toScreen { 1.0f };
    glm::vec2 localMin { 0.0f };
    glm::vec2 localMax { 0.0f };

    glm::vec2 LocalSize() const { return localMax - localMin; }
    glm::vec2 ToScreen(glm::vec2 local) const { return glm::vec2(toScreen * glm::vec3(local, 1.0f)); }
    // Screen pixels to local coordinates; a degenerate frame (scale 0) maps everything to 0.
    glm::vec2 ToLocal(glm::vec2 screen) const;
    bool Contains(glm::vec2 screen) const;
    // The axis-aligned bounds of the rectangle on the screen, in pixels.
    PixelRect ScreenBounds() const;
    // Screen pixels per local unit along x and y (the length of the mapped unit axes).
    glm::vec2 PixelScale() const;

    // The frame of a child rectangle whose pivot sits at `pivotLocal` (in this frame's local
    // coordinates), turned by `degrees` (counter-clockwise on the screen), scaled by `scale`.
    UiFrame Child(glm::vec2 pivotLocal, float degrees, glm::vec2 scale, glm::vec2 childMin, glm::vec2 childMax) const;
    // This frame scaled about its pivot (button press feedback).
    UiFrame Scaled(float factor) const;
};

} // namespace engine
