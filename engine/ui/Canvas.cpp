#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/UiInput.h"

namespace engine {

namespace {
glm::vec2 ScreenSize()
{
    return { static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()) };
}
} // namespace

void Canvas::Awake()
{
    // A canvas without input would draw buttons nobody can press: make sure input is listening.
    if (Engine::Exists()) {
        Engine::Get().Service<UiInput>();
    }
}

float Canvas::ScaleFactor() const
{
    return ScaleFactorFor(scaleMode == CanvasScaleMode::Fit ? Screen::SafeSize() : ScreenSize());
}

float Canvas::ScaleFactorFor(glm::vec2 screenSize) const
{
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f
        || screenSize.y <= 0.0f) {
        return 1.0f;
    }
    if (scaleMode == CanvasScaleMode::Fit) {
        return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::Size() const
{
    return ScreenSize() / ScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPx) const
{
    return screenPx / ScaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const
{
    return canvasPoint * ScaleFactor();
}

UiFrame Canvas::RootFrame() const
{
    const float scale = ScaleFactor();
    const glm::vec2 screen = ScreenSize();
    UiFrame f;
    f.toScreen = glm::mat3(1.0f);
    f.toScreen[0][0] = scale;
    f.toScreen[1][1] = scale;
    f.toScreen[2] = glm::vec3(screen * 0.5f, 1.0f);
    const glm::vec2 half = screen / scale * 0.5f;
    f.localMin = -half;
    f.localMax = half;
    return f;
}

} // namespace engine
