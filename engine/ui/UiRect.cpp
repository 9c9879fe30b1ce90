/*
 * Works out where a UI element lies by composing frames from the canvas down to it. ResolveFrame
 * climbs the Transform parents until a Canvas gives the root frame, and on the way back each
 * UiRect places itself with FrameIn. Nothing is cached: ScreenRect, ScreenToLocal and Size each
 * resolve the whole chain again, so code that needs several of them can call Frame once.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UiRect::SetCentered(glm::vec2 anchor, glm::vec2 size, glm::vec2 position)
{
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = { 0.5f, 0.5f };
    sizeDelta = size;
    anchoredPosition = position;
}

void UiRect::SetStretched(float left, float top, float right, float bottom)
{
    anchorMin = { 0.0f, 0.0f };
    anchorMax = { 1.0f, 1.0f };
    pivot = { 0.5f, 0.5f };
    sizeDelta = { -(left + right), -(top + bottom) };
    // With left 10 and right 30 in a parent 200 wide, the width is 160 and the centre moves by -10
    // to 90, so the element spans 10 to 170.
    anchoredPosition = { (left - right) * 0.5f, (top - bottom) * 0.5f };
}

UiFrame UiRect::FrameIn(const UiFrame& parent) const
{
    if (fillSafeArea) {
        // The safe area in the parent's local units, cut to the parent's rectangle.
        const glm::vec2 a = parent.ToLocal(Screen::SafeMin());
        const glm::vec2 b = parent.ToLocal(Screen::SafeMax());
        // The two corners are sorted per axis first, because the parent's mapping may swap them;
        // the clamp makes the size zero where the areas do not overlap.
        const glm::vec2 lo = glm::clamp(glm::min(a, b), parent.localMin, parent.localMax);
        const glm::vec2 hi = glm::clamp(glm::max(a, b), parent.localMin, parent.localMax);
        const glm::vec2 size = hi - lo;
        return parent.Child(lo + size * pivot, 0.0f, glm::vec2(1.0f), -pivot * size, (glm::vec2(1.0f) - pivot) * size);
    }
    const glm::vec2 parentSize = parent.LocalSize();
    const glm::vec2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    const glm::vec2 refMin = parent.localMin + anchorMin * parentSize;
    const glm::vec2 refMax = parent.localMin + anchorMax * parentSize;
    const glm::vec2 pivotInParent = refMin + (refMax - refMin) * pivot + anchoredPosition + m_MotionOffset;
    const Transform& t = gameObject().transform();
    const glm::vec3 scale = t.LocalScale();
    const float degrees = t.LocalEulerAngles().z;
    return parent.Child(pivotInParent, degrees, { scale.x, scale.y }, -pivot * size, (glm::vec2(1.0f) - pivot) * size);
}

std::optional<UiFrame> UiRect::ResolveFrame(const GameObject& object)
{
    // A canvas ends the climb, even when the same object also has a UiRect.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        return canvas->RootFrame();
    }
    const Transform* parent = object.transform().Parent();
    if (!parent) {
        return std::nullopt;
    }
    std::optional<UiFrame> parentFrame = ResolveFrame(parent->gameObject());
    if (!parentFrame) {
        return std::nullopt;
    }
    if (const UiRect* rect = object.GetComponent<UiRect>()) {
        return rect->FrameIn(*parentFrame);
    }
    return parentFrame;
}

UiFrame UiRect::Frame() const
{
    if (std::optional<UiFrame> f = ResolveFrame(gameObject())) {
        return *f;
    }
    // Without a canvas above, ancestor rectangles are skipped and the screen itself is the parent.
    UiFrame screen;
    screen.localMax = { static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()) };
    return FrameIn(screen);
}

PixelRect UiRect::ScreenRect() const
{
    return Frame().ScreenBounds();
}

glm::vec2 UiRect::ScreenToLocal(glm::vec2 screenPx) const
{
    return Frame().ToLocal(screenPx);
}

glm::vec2 UiRect::Size() const
{
    return Frame().LocalSize();
}

} // namespace engine
