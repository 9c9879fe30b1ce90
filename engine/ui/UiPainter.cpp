/*
 * Turns shapes given in local coordinates into ImGui geometry in screen pixels. ArcPath and
 * RoundedRectPath build outlines with as many points as their size on the screen calls for, and
 * FillConvex and Stroke map and draw them; fills must be convex, so concave pictures are put
 * together from several pieces. SoftShadow writes its own triangles when the atlas supplies a row
 * and stacks grown rounded rectangles otherwise. Icon collects parts in a unit square, then draws
 * outlines before colours. DrawText stands apart: it takes a pixel rectangle and breaks, shrinks
 * and places the lines itself.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "engine/ui/ShadowProfile.h"

namespace engine {

ImU32 ToImColor(glm::vec4 c)
{
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// One scale stands for both axes: the mean length of the mapped unit vectors. A transform that
// stretches by 2 along x and 3 along y gives 2.5, which then sets stroke widths and segment
// counts.
UiPainter::UiPainter(ImDrawList& list, const glm::mat3& toScreen)
    : m_List(list)
    , m_ToScreen(toScreen)
    , m_PixelScale((glm::length(glm::vec2(toScreen[0])) + glm::length(glm::vec2(toScreen[1]))) * 0.5f)
{ }

ImVec2 UiPainter::ToScreen(glm::vec2 p) const
{
    const glm::vec3 s = m_ToScreen * glm::vec3(p, 1.0f);
    return { s.x, s.y };
}

namespace {

// Segments of a whole circle of radius px pixels whose chords stray from it by at most a
// quarter of a pixel (less than the anti-aliased edge shows), within [least, most].
int CircleSegments(float px, int least, int most)
{
    constexpr float MAX_ERROR_PX = 0.25f;
    if (px <= MAX_ERROR_PX) {
        return least;
    }
    // A chord spanning 2 pi / n strays from the circle by px * (1 - cos(pi / n)); solved for n
    // with the allowed error. A radius of 25 pixels gives pi / acos(0.99) = 22.2, so 23 segments.
    // Radii up to the error itself were handled above, which keeps the argument of acos above 0.
    const float n = std::numbers::pi_v<float> / std::acos(1.0f - MAX_ERROR_PX / px);
    return std::clamp(static_cast<int>(std::ceil(n)), least, most);
}

} // namespace

int UiPainter::Segments(float localRadius, float sweepDeg) const
{
    const int full = CircleSegments(localRadius * m_PixelScale, 12, 128);
    // The arc gets its share of the full circle, rounded up: a circle of 45 segments gives a
    // quarter turn 12. At least two remain, so a short arc still bends.
    return std::max(2, static_cast<int>(std::ceil(static_cast<float>(full) * std::abs(sweepDeg) / 360.0f)));
}

void UiPainter::FillConvex(std::span<const glm::vec2> points, glm::vec4 color)
{
    if (points.size() < 3 || color.a <= 0.0f) {
        return;
    }
    std::vector<ImVec2> screen;
    screen.reserve(points.size());
    float area = 0.0f;
    for (const glm::vec2& p : points) {
        screen.push_back(ToScreen(p));
    }
    // The shoelace sum, twice the signed area. It is taken from the mapped points because a
    // mirroring transform reverses their order on the screen. The square (0,0), (10,0), (10,10),
    // (0,10) gives +200 and keeps its order.
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const ImVec2& a = screen[i];
        const ImVec2& b = screen[(i + 1) % screen.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // ImGui's anti-aliased fill wants clockwise order on the screen (positive area, y down).
    if (area < 0.0f) {
        std::reverse(screen.begin(), screen.end());
    }
    m_List.AddConvexPolyFilled(screen.data(), static_cast<int>(screen.size()), ToImColor(color));
}

void UiPainter::Stroke(std::span<const glm::vec2> points, bool closed, float width, glm::vec4 color)
{
    if (points.size() < 2 || color.a <= 0.0f) {
        return;
    }
    std::vector<ImVec2> screen;
    screen.reserve(points.size());
    for (const glm::vec2& p : points) {
        screen.push_back(ToScreen(p));
    }
    const ImU32 col = ToImColor(color);
    // AddPolyline works in pixels, so the local width is converted with the mean scale.
    const float px = width * m_PixelScale;
    m_List.AddPolyline(screen.data(), static_cast<int>(screen.size()), col, closed ? ImDrawFlags_Closed : 0, px);
    // Round caps, and round joins where a short polyline turns sharply (check marks, zigzags).
    const int segments = CircleSegments(px * 0.5f, 8, 48);
    if (!closed) {
        m_List.AddCircleFilled(screen.front(), px * 0.5f, col, segments);
        m_List.AddCircleFilled(screen.back(), px * 0.5f, col, segments);
    }
    // Limited to short lists: a sampled arc has many points and turns too little at each of them
    // to need a disc there.
    if (screen.size() <= 8) {
        for (std::size_t i = 1; i + 1 < screen.size(); ++i) {
            m_List.AddCircleFilled(screen[i], px * 0.5f, col, segments);
        }
    }
}

std::vector<glm::vec2> UiPainter::ArcPath(glm::vec2 center, glm::vec2 radii, float fromDeg, float toDeg) const
{
    // The larger radius decides the count, so the flatter side of an ellipse is at least as finely
    // divided. With y pointing down, growing angles run clockwise on the screen; a toDeg below
    // fromDeg runs the other way.
    const int n = Segments(std::max(radii.x, radii.y), toDeg - fromDeg);
    std::vector<glm::vec2> out;
    out.reserve(n + 1);
    // Both ends are included, which makes n + 1 points. A full turn therefore repeats its first
    // point at the end, and callers that want a closed outline remove it.
    for (int i = 0; i <= n; ++i) {
        const float a = glm::radians(fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(n));
        out.push_back(center + radii * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

std::vector<glm::vec2> UiPainter::RoundedRectPath(glm::vec2 min, glm::vec2 max, float radius) const
{
    const glm::vec2 size = glm::max(max - min, glm::vec2(0.0f));
    // No corner may take more than half the shorter side: a 100 x 40 box with radius 30 uses 20
    // and becomes a capsule.
    const float r = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
    if (r <= 0.0f) {
        return { min, { max.x, min.y }, max, { min.x, max.y } };
    }
    std::vector<glm::vec2> out;
    auto corner = [&](glm::vec2 c, float from) {
        auto arc = ArcPath(c, glm::vec2(r), from, from + 90.0f);
        // Where a side has no straight part (a circle, a capsule's ends) the arcs meet: a point
        // twice in the outline has no edge direction, and the anti-aliased fill would show a
        // seam there.
        auto at = arc.begin();
        if (!out.empty() && glm::distance(out.back(), *at) < 1e-4f * r) {
            ++at;
        }
        out.insert(out.end(), at, arc.end());
    };
    // Clockwise from the top right corner, each arc starting at the angle where the one before it
    // ended. The straight sides come from joining one arc's last point to the next arc's first.
    corner({ max.x - r, min.y + r }, -90.0f);
    corner({ max.x - r, max.y - r }, 0.0f);
    corner({ min.x + r, max.y - r }, 90.0f);
    corner({ min.x + r, min.y + r }, 180.0f);
    // The same meeting of arcs can happen where the outline closes, at the top, when the width is
    // just twice the radius.
    if (out.size() > 1 && glm::distance(out.back(), out.front()) < 1e-4f * r) {
        out.pop_back();
    }
    return out;
}

void UiPainter::FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color)
{
    const auto path = RoundedRectPath(min, max, radius);
    FillConvex(path, color);
}

void UiPainter::FillCircle(glm::vec2 center, float radius, glm::vec4 color)
{
    auto path = ArcPath(center, glm::vec2(radius), 0.0f, 360.0f);
    path.pop_back();
    FillConvex(path, color);
}

void UiPainter::FillCapsule(glm::vec2 a, glm::vec2 b, float radius, glm::vec4 color)
{
    const glm::vec2 d = b - a;
    // Without a direction the capsule is a circle. The two half circles would otherwise share
    // their end points and put the same point into the outline twice.
    if (glm::length(d) < 1e-6f) {
        FillCircle(a, radius, color);
        return;
    }
    const float angle = glm::degrees(std::atan2(d.y, d.x));
    // Half a circle around b on the side facing away from a, then half around a on the opposite
    // side; the joins between them are the capsule's straight sides.
    auto path = ArcPath(b, glm::vec2(radius), angle - 90.0f, angle + 90.0f);
    auto back = ArcPath(a, glm::vec2(radius), angle + 90.0f, angle + 270.0f);
    path.insert(path.end(), back.begin(), back.end());
    FillConvex(path, color);
}

namespace {

// The part of a convex polygon on one side of the line y = at: above it (smaller y) for side 1,
// below it for side -1.
std::vector<glm::vec2> ClipToHalfPlane(const std::vector<glm::vec2>& polygon, float at, float side)
{
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2& a = polygon[i];
        const glm::vec2& b = polygon[(i + 1) % polygon.size()];
        // Signed distances from the line, negative on the side that is kept. A corner lying on the
        // line is kept by the first test and is no crossing for the second, so it enters the
        // result once.
        const float da = side * (a.y - at);
        const float db = side * (b.y - at);
        if (da <= 0.0f) {
            out.push_back(a);
        }
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
            // The crossing point, by the ratio of the distances: from y = 0 to y = 10 with the
            // line at 4 and side 1, da is -4 and db is 6, so the point lies -4 / -10 = 0.4 of the
            // way along.
            out.push_back(a + (b - a) * (da / (da - db)));
        }
    }
    return out;
}

} // namespace

void UiPainter::SoftShadow(glm::vec2 min, glm::vec2 max, float radius, glm::vec2 offset, float blur, glm::vec4 color,
    const GlyphAtlas* atlas, bool underOpaqueShape)
{
    if (color.a <= 0.0f) {
        return;
    }
    const glm::vec2 size = glm::max(max - min, glm::vec2(0.0f));
    const float blurPx = blur * m_PixelScale;
    // The layers' alpha as they would be drawn (eight bits).
    const float layerAlpha = std::round(std::clamp(shadow::LayerAlpha(color.a), 0.0f, 1.0f) * 255.0f) / 255.0f;
    const GlyphAtlas::ShadowRow row
        = atlas && blurPx > 0.0f ? atlas->ShadowFor(blurPx, layerAlpha) : GlyphAtlas::ShadowRow {};
    // The baked row's edges, stretched to this blur, in local units.
    const float stretch = row.blurPx > 0.0f ? blurPx / row.blurPx / m_PixelScale : 0.0f;
    const float inner = shadow::InnerEdge(row.blurPx) * stretch;
    const float outer = shadow::OuterEdge(row.blurPx) * stretch;
    // The layered way serves when there is no row, and when the faded band would reach the middle
    // of the shape: with inner at -5, a box whose shorter side is 10 units or less has no whole
    // inside left to draw.
    if (row.blurPx <= 0.0f || -inner * 2.0f >= std::min(size.x, size.y)) {
        glm::vec4 layer = color;
        // The overlapping layers build up the full darkness. For a colour alpha of 0.35 each gets
        // 0.35 * 1.6 / 6 = 0.093, and where all six lie over one another they cover 1 - 0.907^6 =
        // 0.44.
        layer.a = shadow::LayerAlpha(color.a);
        for (int i = shadow::LAYERS; i >= 1; --i) {
            const float grow = shadow::Grow(i, blur);
            // Layers 1 and 2 are smaller than the shape and layer 3 matches it; these keep the
            // shape's radius, while the larger ones round their corners by the amount they grow.
            FillRoundedRect(min + offset - grow, max + offset + grow, radius + std::max(grow, 0.0f), layer);
        }
        return;
    }
    // The opacity where all layers overlap.
    const ImU32 col = ToImColor(
        { color.r, color.g, color.b, 1.0f - std::pow(1.0f - layerAlpha, static_cast<float>(shadow::LAYERS)) });
    const float r = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
    // The centres of the corner arcs lie between lo and hi, with the shadow's offset already
    // included.
    const glm::vec2 lo = min + offset + r;
    const glm::vec2 hi = max + offset - r;
    // Counted for the outer ring, the longer of the two, and used for both, so each inner point
    // has its partner in the outer ring at the same index.
    const int segments = Segments(r + outer, 90.0f);
    // Each corner's arc from its centre, the edge moved in (inner) and out (outer) along it: the
    // band between the two rings is textured inner to outer, the inside is whole.
    struct Corner {
        glm::vec2 centre;
        float fromDeg;
        glm::vec2 diagonal; // outwards
    };
    const Corner corners[4] = {
        { { hi.x, lo.y }, -90.0f, { 1.0f, -1.0f } },
        { hi, 0.0f, { 1.0f, 1.0f } },
        { { lo.x, hi.y }, 90.0f, { -1.0f, 1.0f } },
        { lo, 180.0f, { -1.0f, -1.0f } },
    };
    std::vector<glm::vec2> innerRing;
    std::vector<glm::vec2> outerRing;
    for (const Corner& c : corners) {
        for (int i = 0; i <= segments; ++i) {
            const float a = glm::radians(c.fromDeg + 90.0f * static_cast<float>(i) / static_cast<float>(segments));
            const glm::vec2 dir(std::cos(a), std::sin(a));
            // Moved in by more than the corner's radius, the edge has a sharp corner.
            innerRing.push_back(r + inner >= 0.0f ? c.centre + dir * (r + inner) : c.centre + c.diagonal * (r + inner));
            outerRing.push_back(c.centre + dir * (r + outer));
        }
    }
    // Under the opaque shape, the inside is hidden between the shape's corner arcs (less a pixel
    // for its anti-aliased edge): only what lies above and below that is filled.
    std::vector<std::vector<glm::vec2>> inside;
    // Measured from the shape without the shadow's offset, since it is the shape that hides the
    // middle. A box from y = 0 to 100 with r = 20 at 2 pixels per unit leaves out 20.5 to 79.5.
    const float top = min.y + r + 1.0f / m_PixelScale;
    const float bottom = max.y - r - 1.0f / m_PixelScale;
    // A capsule or circle has no such middle band: top then lies at or below bottom, and the whole
    // inside is filled.
    if (underOpaqueShape && top < bottom) {
        for (auto piece : { ClipToHalfPlane(innerRing, top, 1.0f), ClipToHalfPlane(innerRing, bottom, -1.0f) }) {
            if (piece.size() >= 3) {
                inside.push_back(std::move(piece));
            }
        }
    } else {
        inside.push_back(innerRing);
    }
    // The reservation must match what is written below exactly. Each ring position takes two
    // vertices and two triangles, and a piece of n points takes n vertices and n - 2 triangles.
    // With 4 segments the ring has 20 positions; with the whole inside that makes 40 + 20 vertices
    // and 120 + 54 indices.
    const int ring = static_cast<int>(innerRing.size());
    int vertices = 2 * ring;
    int indices = 6 * ring;
    for (const auto& piece : inside) {
        vertices += static_cast<int>(piece.size());
        indices += 3 * (static_cast<int>(piece.size()) - 2);
    }
    m_List.PrimReserve(indices, vertices);
    // Read after PrimReserve, because reserving may begin a new vertex offset and set the current
    // index back to 0.
    const auto first = static_cast<ImDrawIdx>(m_List._VtxCurrentIdx);
    // Vertices are written in pairs, inner then outer, so position i has its inner vertex at first
    // + 2i and its outer one directly after. The index loop below relies on this.
    for (int i = 0; i < ring; ++i) {
        m_List.PrimWriteVtx(ToScreen(innerRing[static_cast<std::size_t>(i)]), row.inner, col);
        m_List.PrimWriteVtx(ToScreen(outerRing[static_cast<std::size_t>(i)]), row.outer, col);
    }
    for (int i = 0; i < ring; ++i) {
        const auto in0 = static_cast<ImDrawIdx>(first + 2 * i);
        // The modulo joins the last position to the first and closes the band. Positions at
        // neighbouring corners are joined in the same way, which covers the straight sides.
        const auto in1 = static_cast<ImDrawIdx>(first + 2 * ((i + 1) % ring));
        m_List.PrimWriteIdx(in0);
        m_List.PrimWriteIdx(static_cast<ImDrawIdx>(in0 + 1));
        m_List.PrimWriteIdx(static_cast<ImDrawIdx>(in1 + 1));
        m_List.PrimWriteIdx(in0);
        m_List.PrimWriteIdx(static_cast<ImDrawIdx>(in1 + 1));
        m_List.PrimWriteIdx(in1);
    }
    for (const auto& piece : inside) {
        // PrimWriteVtx advances the current index, so it has to be read again before each piece.
        // The piece is convex and is drawn as a fan from its first point.
        const auto base = static_cast<ImDrawIdx>(m_List._VtxCurrentIdx);
        for (const glm::vec2& point : piece) {
            m_List.PrimWriteVtx(ToScreen(point), row.inner, col);
        }
        // All vertices of the inside take the inner texture coordinate, so it continues the inner
        // edge of the band without a step.
        for (std::size_t i = 1; i + 1 < piece.size(); ++i) {
            m_List.PrimWriteIdx(base);
            m_List.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
            m_List.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
        }
    }
}

namespace {

// One piece of an icon in a unit square centred on 0 (y down): a convex fill or a stroke.
struct IconPart {
    bool fill = true;
    std::vector<glm::vec2> points;
    bool closed = false;
    float width = 0.0f;
};

// Collects an icon's parts without drawing them, because Icon goes through the list twice. The
// painter is used for its paths alone; its scale includes the icon's side, so a radius of 0.25 in
// an icon 200 pixels wide is divided like a circle of 50 pixels. It is held by reference and must
// outlive the builder.
class IconBuilder {
public:
    explicit IconBuilder(const UiPainter& painter)
        : m_Painter(painter)
    { }

    void Fill(std::vector<glm::vec2> points) { m_Parts.push_back({ true, std::move(points), true, 0.0f }); }
    void Line(std::vector<glm::vec2> points, float width, bool closed = false)
    {
        m_Parts.push_back({ false, std::move(points), closed, width });
    }
    void Circle(glm::vec2 c, float r)
    {
        auto p = m_Painter.ArcPath(c, glm::vec2(r), 0.0f, 360.0f);
        // The full turn repeats its first point; the outline is closed by the drawing call.
        p.pop_back();
        Fill(std::move(p));
    }
    void Ring(glm::vec2 c, float r, float width)
    {
        auto p = m_Painter.ArcPath(c, glm::vec2(r), 0.0f, 360.0f);
        p.pop_back();
        Line(std::move(p), width, true);
    }
    void RoundedBox(glm::vec2 min, glm::vec2 max, float r) { Fill(m_Painter.RoundedRectPath(min, max, r)); }
    void Capsule(glm::vec2 a, glm::vec2 b, float r)
    {
        const glm::vec2 d = b - a;
        // The direction comes from b - a, so the two ends must differ.
        const float angle = glm::degrees(std::atan2(d.y, d.x));
        auto p = m_Painter.ArcPath(b, glm::vec2(r), angle - 90.0f, angle + 90.0f);
        auto back = m_Painter.ArcPath(a, glm::vec2(r), angle + 90.0f, angle + 270.0f);
        p.insert(p.end(), back.begin(), back.end());
        Fill(std::move(p));
    }
    // An arc stroke with an arrowhead at its end (and optionally at its start).
    void ArrowArc(glm::vec2 c, glm::vec2 radii, float fromDeg, float toDeg, float width, bool bothEnds = false)
    {
        const float head = width * 2.1f;
        // Shorten the stroke under each head so the tip stays sharp.
        auto tipAt = [&](float deg, float dir) {
            const float a = glm::radians(deg);
            const glm::vec2 p = c + radii * glm::vec2(std::cos(a), std::sin(a));
            // The derivative of the ellipse by the angle, so the head follows the curve also where
            // the radii differ. dir turns it round for a head at the start of the arc.
            glm::vec2 t = dir * glm::vec2(-radii.x * std::sin(a), radii.y * std::cos(a));
            t = glm::normalize(t);
            const glm::vec2 n(-t.y, t.x);
            Fill({ p + t * head * 0.9f, p + n * head, p - n * head });
        };
        // The angle that half a head's length covers on the larger radius, signed to shorten the
        // arc whichever way it runs. A width of 0.13 gives a head of 0.273; on a radius of 0.31
        // that is about 25 degrees, so an arc to 210 ends near 185 and the head carries on from
        // there.
        const float trim = glm::degrees(head * 0.5f / std::max(radii.x, radii.y)) * (toDeg > fromDeg ? 1.0f : -1.0f);
        auto arc = m_Painter.ArcPath(c, radii, fromDeg + (bothEnds ? trim : 0.0f), toDeg - trim);
        Line(std::move(arc), width);
        tipAt(toDeg - trim, toDeg > fromDeg ? 1.0f : -1.0f);
        if (bothEnds) {
            tipAt(fromDeg + trim, toDeg > fromDeg ? -1.0f : 1.0f);
        }
    }
    void Arc(glm::vec2 c, float r, float fromDeg, float toDeg, float width)
    {
        Line(m_Painter.ArcPath(c, glm::vec2(r), fromDeg, toDeg), width);
    }
    void BoxOutline(glm::vec2 min, glm::vec2 max, float r, float width)
    {
        Line(m_Painter.RoundedRectPath(min, max, r), width, true);
    }
    void Shackle()
    {
        // Half a circle over the top from left to right, with a leg added at each end. The legs
        // stop at y = -0.02, just inside the lock's body, whose top is at -0.04, so no gap shows.
        auto p = m_Painter.ArcPath({ 0.0f, -0.12f }, { 0.17f, 0.17f }, 180.0f, 360.0f);
        p.insert(p.begin(), glm::vec2(-0.17f, -0.02f));
        p.push_back({ 0.17f, -0.02f });
        Line(std::move(p), 0.1f);
    }
    void Speaker()
    {
        // The outline is concave, so it is split into a box and a cone. They overlap between x =
        // -0.2 and -0.16 to hide the seam.
        Fill({ { -0.38f, -0.13f }, { -0.16f, -0.13f }, { -0.16f, 0.13f }, { -0.38f, 0.13f } });
        Fill({ { -0.2f, -0.13f }, { 0.06f, -0.34f }, { 0.06f, 0.34f }, { -0.2f, 0.13f } });
    }

    std::vector<IconPart>& Parts() { return m_Parts; }

private:
    const UiPainter& m_Painter;
    std::vector<IconPart> m_Parts;
};

void BuildIcon(UiIcon icon, IconBuilder& b)
{
    constexpr float W = 0.13f; // the common stroke width
    switch (icon) {
    case UiIcon::Gear: {
        // The ring covers radii 0.155 to 0.325, and the eight teeth start at 0.26, so their roots
        // are buried in it. Each tooth narrows from 0.085 to 0.065 to either side.
        b.Ring({ 0, 0 }, 0.24f, 0.17f);
        for (int i = 0; i < 8; ++i) {
            const float a = glm::radians(i * 45.0f);
            const glm::vec2 dir(std::cos(a), std::sin(a));
            const glm::vec2 side(-dir.y, dir.x);
            const float w0 = 0.085f, w1 = 0.065f, r0 = 0.26f, r1 = 0.45f;
            b.Fill({ dir * r0 + side * w0, dir * r1 + side * w1, dir * r1 - side * w1, dir * r0 - side * w0 });
        }
        break;
    }
    case UiIcon::Restart:
        b.ArrowArc({ 0, 0.02f }, { 0.31f, 0.31f }, -75.0f, 210.0f, W);
        break;
    case UiIcon::ResetView:
        b.ArrowArc({ 0, 0 }, { 0.32f, 0.32f }, 200.0f, 345.0f, W);
        b.ArrowArc({ 0, 0 }, { 0.32f, 0.32f }, 20.0f, 165.0f, W);
        break;
    case UiIcon::Next:
        b.Line({ { -0.32f, 0.0f }, { 0.12f, 0.0f } }, W * 1.1f);
        b.Fill({ { 0.38f, 0.0f }, { 0.06f, 0.3f }, { 0.06f, -0.3f } });
        break;
    case UiIcon::Play:
        b.Fill({ { -0.2f, -0.32f }, { 0.34f, 0.0f }, { -0.2f, 0.32f } });
        // Tracing the triangle's own edge widens it by half the stroke, 0.04.
        b.Line({ { -0.2f, -0.32f }, { 0.34f, 0.0f }, { -0.2f, 0.32f } }, 0.08f, true);
        break;
    case UiIcon::Home:
        b.Fill({ { -0.44f, 0.02f }, { 0.0f, -0.4f }, { 0.44f, 0.02f } });
        // The open tops of the walls end beneath the roof, which at x = 0.27 reaches from about y
        // = -0.14 to 0.02.
        b.Line({ { -0.27f, -0.04f }, { -0.27f, 0.36f }, { 0.27f, 0.36f }, { 0.27f, -0.04f } }, 0.11f);
        b.RoundedBox({ -0.08f, 0.12f }, { 0.08f, 0.4f }, 0.03f);
        break;
    case UiIcon::Close:
        b.Line({ { -0.25f, -0.25f }, { 0.25f, 0.25f } }, W);
        b.Line({ { 0.25f, -0.25f }, { -0.25f, 0.25f } }, W);
        break;
    case UiIcon::Cross:
        b.Line({ { -0.3f, -0.3f }, { 0.3f, 0.3f } }, W * 1.35f);
        b.Line({ { 0.3f, -0.3f }, { -0.3f, 0.3f } }, W * 1.35f);
        break;
    case UiIcon::Check:
        b.Line({ { -0.32f, 0.02f }, { -0.1f, 0.25f }, { 0.34f, -0.25f } }, W * 1.3f);
        break;
    case UiIcon::Hand:
        // A hand pointing up with its index finger; the tip is at the top centre.
        b.Capsule({ -0.06f, -0.38f }, { -0.06f, 0.05f }, 0.085f);
        b.Capsule({ 0.08f, -0.1f }, { 0.08f, 0.12f }, 0.075f);
        b.Capsule({ 0.2f, -0.06f }, { 0.2f, 0.14f }, 0.07f);
        b.Capsule({ 0.3f, 0.0f }, { 0.3f, 0.16f }, 0.06f);
        b.Capsule({ -0.13f, 0.2f }, { -0.3f, 0.02f }, 0.07f);
        b.RoundedBox({ -0.15f, 0.0f }, { 0.36f, 0.44f }, 0.13f);
        break;
    case UiIcon::Rotate:
        // A wide arc with a head at each end: "turn it left or right".
        b.ArrowArc({ 0.0f, 0.22f }, { 0.42f, 0.36f }, 195.0f, 345.0f, W, true);
        break;
    case UiIcon::SoundOn:
        b.Speaker();
        b.Arc({ 0.06f, 0.0f }, 0.16f, -50.0f, 50.0f, 0.08f);
        b.Arc({ 0.06f, 0.0f }, 0.31f, -50.0f, 50.0f, 0.08f);
        break;
    case UiIcon::SoundOff:
        b.Speaker();
        b.Line({ { 0.18f, -0.13f }, { 0.42f, 0.13f } }, 0.1f);
        b.Line({ { 0.42f, -0.13f }, { 0.18f, 0.13f } }, 0.1f);
        break;
    case UiIcon::Vibrate:
        b.BoxOutline({ -0.15f, -0.3f }, { 0.15f, 0.3f }, 0.07f, 0.08f);
        b.Fill({ { -0.05f, 0.19f }, { 0.05f, 0.19f }, { 0.05f, 0.22f }, { -0.05f, 0.22f } });
        // Five points are few enough for Stroke to round the turns of the zigzag.
        b.Line({ { -0.29f, -0.2f }, { -0.37f, -0.1f }, { -0.29f, 0.0f }, { -0.37f, 0.1f }, { -0.29f, 0.2f } }, 0.06f);
        b.Line({ { 0.29f, -0.2f }, { 0.37f, -0.1f }, { 0.29f, 0.0f }, { 0.37f, 0.1f }, { 0.29f, 0.2f } }, 0.06f);
        break;
    case UiIcon::Star: {
        std::vector<glm::vec2> inner;
        std::vector<glm::vec2> outer;
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(-90.0f + i * 72.0f);
            const float ai = glm::radians(-90.0f + 36.0f + i * 72.0f);
            outer.push_back(glm::vec2(std::cos(a), std::sin(a)) * 0.48f + glm::vec2(0, 0.04f));
            inner.push_back(glm::vec2(std::cos(ai), std::sin(ai)) * 0.2f + glm::vec2(0, 0.04f));
        }
        // A star is concave, so it is drawn as the inner pentagon and five points. Point i sits
        // between inner corners i - 1 and i; (i + 4) % 5 is i - 1 wrapped, so point 0 uses corners
        // 4 and 0. The shift of 0.04 down evens out the space above and below.
        b.Fill(inner);
        for (int i = 0; i < 5; ++i) {
            b.Fill({ outer[i], inner[i], inner[(i + 4) % 5] });
        }
        break;
    }
    case UiIcon::Lock: {
        b.RoundedBox({ -0.3f, -0.04f }, { 0.3f, 0.42f }, 0.08f);
        b.Shackle();
        break;
    }
    case UiIcon::Bulb: {
        // A glass globe over a screw base, with three short rays above.
        b.Circle({ 0.0f, -0.1f }, 0.25f);
        b.Fill({ { -0.15f, 0.06f }, { 0.15f, 0.06f }, { 0.11f, 0.2f }, { -0.11f, 0.2f } });
        b.RoundedBox({ -0.12f, 0.23f }, { 0.12f, 0.29f }, 0.03f);
        b.RoundedBox({ -0.1f, 0.32f }, { 0.1f, 0.38f }, 0.03f);
        b.Line({ { 0.0f, -0.44f }, { 0.0f, -0.48f } }, W * 0.6f);
        b.Line({ { -0.33f, -0.34f }, { -0.37f, -0.38f } }, W * 0.6f);
        b.Line({ { 0.33f, -0.34f }, { 0.37f, -0.38f } }, W * 0.6f);
        break;
    }
    case UiIcon::Map: {
        // A folded map: three panels, the middle one set off from the outer two.
        b.Fill({ { -0.42f, -0.28f }, { -0.14f, -0.36f }, { -0.14f, 0.28f }, { -0.42f, 0.36f } });
        b.Fill({ { -0.1f, -0.36f }, { 0.14f, -0.28f }, { 0.14f, 0.36f }, { -0.1f, 0.28f } });
        b.Fill({ { 0.18f, -0.28f }, { 0.42f, -0.36f }, { 0.42f, 0.28f }, { 0.18f, 0.36f } });
        break;
    }
    }
}

} // namespace

void UiPainter::Icon(
    UiIcon icon, glm::vec2 center, float side, glm::vec4 color, float outlineWidth, glm::vec4 outlineColor)
{
    // Build in the unit square, then map into local space by scaling the painter's transform.
    glm::mat3 unit(1.0f);
    unit[0][0] = side;
    unit[1][1] = side;
    unit[2] = glm::vec3(center, 1.0f);
    UiPainter p(m_List, m_ToScreen * unit);
    IconBuilder b(p);
    BuildIcon(icon, b);
    // The outline is converted to the unit square and stroked at twice its width along the edge,
    // so half of it shows outside. With a side of 60 and an outline of 3, ow is 0.05 and the
    // stroke 0.1, which is 6 units with 3 beyond the shape.
    const float ow = side > 0.0f ? outlineWidth / side : 0.0f;
    // An opaque fill hides the outline's fill inside it, and a stroke at least a pixel to either
    // side of the edge covers the fill's anti-aliased edge: then only the stroke is drawn.
    const bool strokeCoversEdge = ow * p.PixelScale() >= 1.0f && (ToImColor(color) >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
    // All outlines go down before the first colour, so the outline of one part cannot cut across
    // the colour of a part it touches.
    if (ow > 0.0f && outlineColor.a > 0.0f) {
        for (const IconPart& part : b.Parts()) {
            if (part.fill) {
                if (!strokeCoversEdge) {
                    p.FillConvex(part.points, outlineColor);
                }
                p.Stroke(part.points, true, ow * 2.0f, outlineColor);
            } else {
                p.Stroke(part.points, part.closed, part.width + ow * 2.0f, outlineColor);
            }
        }
    }
    for (const IconPart& part : b.Parts()) {
        if (part.fill) {
            p.FillConvex(part.points, color);
        } else {
            p.Stroke(part.points, part.closed, part.width, color);
        }
    }
}

void UiPainter::DrawText(ImDrawList& list, const PixelRect& rect, std::string_view text, const TextStyle& style)
{
    if (!style.font || text.empty() || style.color.a <= 0.0f || style.sizePx < 1.0f) {
        return;
    }
    ImFont* font = style.font;
    const float width = std::max(rect.Size().x, 1.0f);
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    std::vector<Line> lines;
    float size = style.sizePx;
    const char* const begin = text.data();
    const char* const end = text.data() + text.size();
    // Shrinks in steps until every line fits the width and the block fits the height.
    for (int attempt = 0;; ++attempt) {
        lines.clear();
        float widest = 0.0f;
        const float scale = size / font->FontSize;
        const char* s = begin;
        while (s < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
            if (!lineEnd) {
                lineEnd = end;
            }
            const char* cut = lineEnd;
            if (style.wrap) {
                cut = font->CalcWordWrapPositionA(scale, s, lineEnd, width);
                if (cut == s) {
                    cut = s + 1; // a single glyph wider than the box: place it anyway
                }
            }
            // Blanks before a break are left out of the measured width, so they do not push
            // centred or right-aligned lines aside; those after it are skipped for the next line.
            const char* shownEnd = cut;
            while (shownEnd > s && (shownEnd[-1] == ' ' || shownEnd[-1] == '\t')) {
                --shownEnd;
            }
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, shownEnd).x;
            widest = std::max(widest, w);
            lines.push_back({ s, shownEnd, w });
            s = cut;
            while (s < lineEnd && (*s == ' ' || *s == '\t')) {
                ++s;
            }
            if (s == lineEnd && lineEnd < end) {
                ++s; // past the '\n'
                // A closing '\n' leaves an empty last line, so "a\n" takes two line heights.
                if (s == end) {
                    lines.push_back({ s, s, 0.0f });
                }
            }
        }
        const bool fits = widest <= width + 0.5f && lines.size() * size <= rect.Size().y + 0.5f;
        // The factor 0.92 reaches the floor of half the size at the ninth step; the limit on
        // attempts is a second guarantee that the loop ends. Text that still does not fit is drawn
        // at the size reached.
        if (fits || !style.shrinkToFit || size <= style.sizePx * 0.5f || attempt > 12) {
            break;
        }
        size = std::max(size * 0.92f, style.sizePx * 0.5f);
    }
    const float blockHeight = static_cast<float>(lines.size()) * size;
    float y = rect.min.y;
    if (style.verticalAlign == TextVerticalAlign::Middle) {
        y = rect.Center().y - blockHeight * 0.5f;
    } else if (style.verticalAlign == TextVerticalAlign::Bottom) {
        y = rect.max.y - blockHeight;
    }
    const ImU32 col = ToImColor(style.color);
    const ImU32 outlineCol = ToImColor(style.outlineColor);
    const ImU32 shadowCol = ToImColor(style.shadowColor);
    for (const Line& line : lines) {
        float x = rect.min.x;
        if (style.align == TextAlign::Center) {
            x = rect.Center().x - line.width * 0.5f;
        } else if (style.align == TextAlign::Right) {
            x = rect.max.x - line.width;
        }
        // An empty line draws nothing but still moves y down by one line height.
        if (line.begin != line.end) {
            // Rounded to whole pixels so that the glyphs stay sharp; shadow and outline are placed
            // from the same rounded point.
            const ImVec2 pos(std::round(x), std::round(y));
            if (style.shadowPx > 0.0f && style.shadowColor.a > 0.0f) {
                list.AddText(font, size, ImVec2(pos.x, pos.y + style.shadowPx), shadowCol, line.begin, line.end);
            }
            if (style.outlinePx > 0.0f && style.outlineColor.a > 0.0f) {
                const float o = style.outlinePx;
                // Twelve copies, 30 degrees apart on a circle of the outline's width, lie between
                // the shadow and the text itself.
                for (int i = 0; i < 12; ++i) {
                    const float a = glm::radians(i * 30.0f);
                    list.AddText(font, size, ImVec2(pos.x + std::cos(a) * o, pos.y + std::sin(a) * o), outlineCol,
                        line.begin, line.end);
                }
            }
            list.AddText(font, size, pos, col, line.begin, line.end);
        }
        y += size;
    }
}

} // namespace engine
