#pragma once
// Engine-internal: the drawing primitives of the UI renderer on an ImGui draw list. Not for
// the game (it includes ImGui).
//
// Shapes are given in a local space and mapped to the screen by the painter's transform, so
// they turn and scale with their element. Filled polygons must be convex (ImGui fills only
// convex ones); the painter fixes their winding itself.

#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <imgui.h>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrame.h"

namespace engine {

struct TextStyle {
    ImFont* font = nullptr;
    float sizePx = 16.0f;
    glm::vec4 color { 1.0f };
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = true;
    bool shrinkToFit = true;
    float outlinePx = 0.0f;
    glm::vec4 outlineColor { 0.0f };
    float shadowPx = 0.0f;
    glm::vec4 shadowColor { 0.0f };
};

class UiPainter {
public:
    UiPainter(ImDrawList& list, const glm::mat3& toScreen);

    void FillConvex(std::span<const glm::vec2> points, glm::vec4 color);
    void Stroke(std::span<const glm::vec2> points, bool closed, float width, glm::vec4 color);
    void FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
    void FillCircle(glm::vec2 center, float radius, glm::vec4 color);
    void FillCapsule(glm::vec2 a, glm::vec2 b, float radius, glm::vec4 color);
    // A blurred copy of a rounded rectangle (a circle when radius is half the side), offset.
    // With an atlas, a band across its edge textured with the atlas's shadow profile and a fill
    // inside it; without one (or for a shape too small for the band), its layers one by one.
    // underOpaqueShape: the rounded rectangle itself is drawn over the shadow, opaque, so what
    // it hides of the shadow's inside need not be filled.
    void SoftShadow(glm::vec2 min, glm::vec2 max, float radius, glm::vec2 offset, float blur, glm::vec4 color,
        const GlyphAtlas* atlas = nullptr, bool underOpaqueShape = false);
    // An icon filling the square of `side` around `center`; outlineWidth 0 draws no outline.
    void Icon(UiIcon icon, glm::vec2 center, float side, glm::vec4 color, float outlineWidth, glm::vec4 outlineColor);

    std::vector<glm::vec2> RoundedRectPath(glm::vec2 min, glm::vec2 max, float radius) const;
    // Points on an ellipse arc; angles in degrees, 0 along +x, growing clockwise on screen.
    std::vector<glm::vec2> ArcPath(glm::vec2 center, glm::vec2 radii, float fromDeg, float toDeg) const;

    // Screen pixels per local unit (the mean of both axes).
    float PixelScale() const { return m_PixelScale; }

    // Lays text out inside a screen rectangle (no rotation) and draws it.
    static void DrawText(ImDrawList& list, const PixelRect& rect, std::string_view text, const TextStyle& style);

private:
    ImVec2 ToScreen(glm::vec2 p) const;
    int Segments(float localRadius, float sweepDeg) const;

    ImDrawList& m_List;
    glm::mat3 m_ToScreen;
    float m_PixelScale;
};

ImU32 ToImColor(glm::vec4 color);

} // namespace engine
