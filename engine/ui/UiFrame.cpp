/*
 * Maps points between a rectangle's local units and screen pixels, and derives the frames of
 * children and scaled copies from a parent's. Hit tests go back to local coordinates, where the
 * rectangle is axis-aligned even when it is turned on the screen. Frames are values: Child and
 * Scaled leave the original unchanged.
 */
#include "engine/ui/UiFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::vec2 UiFrame::ToLocal(glm::vec2 screen) const
{
    const float det = glm::determinant(toScreen);
    if (std::abs(det) < 1e-12f) {
        return glm::vec2(0.0f);
    }
    return glm::vec2(glm::inverse(toScreen) * glm::vec3(screen, 1.0f));
}

bool UiFrame::Contains(glm::vec2 screen) const
{
    // ToLocal would answer 0 here, which may lie inside the rectangle, so a collapsed frame has to
    // be refused first.
    if (std::abs(glm::determinant(toScreen)) < 1e-12f) {
        return false;
    }
    const glm::vec2 p = ToLocal(screen);
    return p.x >= localMin.x && p.x <= localMax.x && p.y >= localMin.y && p.y <= localMax.y;
}

PixelRect UiFrame::ScreenBounds() const
{
    const glm::vec2 corners[4] = { ToScreen(localMin), ToScreen({ localMax.x, localMin.y }), ToScreen(localMax),
        ToScreen({ localMin.x, localMax.y }) };
    PixelRect r { corners[0], corners[0] };
    for (const glm::vec2& c : corners) {
        r.min = glm::min(r.min, c);
        r.max = glm::max(r.max, c);
    }
    return r;
}

glm::vec2 UiFrame::PixelScale() const
{
    return { glm::length(glm::vec2(toScreen[0])), glm::length(glm::vec2(toScreen[1])) };
}

UiFrame UiFrame::Child(
    glm::vec2 pivotLocal, float degrees, glm::vec2 scale, glm::vec2 childMin, glm::vec2 childMax) const
{
    glm::mat3 translate(1.0f);
    translate[2] = glm::vec3(pivotLocal, 1.0f);
    glm::mat3 rotate(1.0f);
    if (degrees != 0.0f) {
        // y points down, so a counter-clockwise turn on the screen is a negative angle here.
        const float a = glm::radians(-degrees);
        const float c = std::cos(a);
        const float s = std::sin(a);
        rotate[0] = glm::vec3(c, s, 0.0f);
        rotate[1] = glm::vec3(-s, c, 0.0f);
    }
    glm::mat3 scaling(1.0f);
    scaling[0][0] = scale.x;
    scaling[1][1] = scale.y;
    UiFrame child;
    // The rightmost factor acts first: a child point is scaled, turned, moved to the pivot, then
    // mapped by this frame.
    child.toScreen = toScreen * translate * rotate * scaling;
    child.localMin = childMin;
    child.localMax = childMax;
    return child;
}

UiFrame UiFrame::Scaled(float factor) const
{
    UiFrame f = *this;
    // The translation column stays untouched, which keeps the pivot where it is.
    f.toScreen[0] *= factor;
    f.toScreen[1] *= factor;
    return f;
}

} // namespace engine
