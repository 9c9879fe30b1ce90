#include "game/presentation/ColorSymbols.h"

#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace {
bool g_Enabled = false;

constexpr float RIM_SCALE = 1.28f;
constexpr float RIM_DROP = 0.006f; // below the face, so the two never fight for depth

// The outline of the shape, counter-clockwise seen from +y, star-shaped about the origin
// (every shape here is), within a unit square.
std::vector<glm::vec2> Outline(ColorSymbolShape shape)
{
    std::vector<glm::vec2> pts;
    auto ring = [&](int n, float radius, float phase) {
        for (int i = 0; i < n; ++i) {
            const float a = phase + glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
            pts.emplace_back(radius * std::cos(a), radius * std::sin(a));
        }
    };
    switch (shape) {
    case ColorSymbolShape::Circle:
        ring(32, 0.42f, 0.0f);
        break;
    case ColorSymbolShape::Square:
        pts = { { -0.36f, -0.36f }, { 0.36f, -0.36f }, { 0.36f, 0.36f }, { -0.36f, 0.36f } };
        break;
    case ColorSymbolShape::Triangle:
        ring(3, 0.48f, glm::half_pi<float>());
        for (auto& p : pts) {
            p.y -= 0.1f;
        }
        break;
    case ColorSymbolShape::Diamond:
        ring(4, 0.48f, 0.0f);
        break;
    case ColorSymbolShape::Star:
        for (int i = 0; i < 10; ++i) {
            const float a = glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(i) / 10.0f;
            const float r = i % 2 == 0 ? 0.5f : 0.21f;
            pts.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        break;
    case ColorSymbolShape::Plus: {
        const float a = 0.15f, b = 0.45f;
        pts = { { a, -b }, { a, -a }, { b, -a }, { b, a }, { a, a }, { a, b }, { -a, b }, { -a, a }, { -b, a },
            { -b, -a }, { -a, -a }, { -a, -b } };
        break;
    }
    case ColorSymbolShape::None:
        break;
    }
    return pts;
}

// A fan about the origin: the shape's 2D (x, y) goes to local (x, y) in the x-z plane, so the
// outline's up is +z: away from a camera that looks along +z from above, and up on a face
// turned to look towards -z.
void AddFan(engine::Mesh& m, const std::vector<glm::vec2>& outline, float scale, float height)
{
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const auto start = static_cast<std::uint32_t>(m.indices.size());
    m.positions.emplace_back(0.0f, height, 0.0f);
    for (const glm::vec2& p : outline) {
        m.positions.emplace_back(p.x * scale, height, p.y * scale);
    }
    const auto n = static_cast<std::uint32_t>(outline.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        // The engine's front faces wind counter-clockwise seen from outside in its left-handed
        // view (x right, z away): the reverse of the outline's order in right-handed (x, z).
        m.indices.insert(m.indices.end(), { base, base + 1 + (i + 1) % n, base + 1 + i });
    }
    for (std::uint32_t i = 0; i <= n; ++i) {
        m.normals.emplace_back(0.0f, 1.0f, 0.0f);
        m.uvs.emplace_back(0.0f, 0.0f);
    }
    m.subMeshes.push_back({ start, static_cast<std::uint32_t>(m.indices.size()) - start });
}
} // namespace

bool ColorSymbols::Enabled()
{
    return g_Enabled;
}

void ColorSymbols::SetEnabled(bool on)
{
    if (on == g_Enabled) {
        return;
    }
    g_Enabled = on;
    OnChanged().Raise(on);
}

engine::Notification<bool>& ColorSymbols::OnChanged()
{
    static engine::Notification<bool> changed;
    return changed;
}

ColorSymbolShape ColorSymbols::ShapeFor(ColorType color)
{
    switch (color) {
    case ColorType::Color_1:
        return ColorSymbolShape::Circle;
    case ColorType::Color_2:
        return ColorSymbolShape::Square;
    case ColorType::Color_3:
        return ColorSymbolShape::Triangle;
    case ColorType::Color_4:
        return ColorSymbolShape::Diamond;
    case ColorType::Color_5:
        return ColorSymbolShape::Star;
    case ColorType::Color_6:
        return ColorSymbolShape::Plus;
    case ColorType::NONE:
        break;
    }
    return ColorSymbolShape::None;
}

const char* ColorSymbols::ShapeName(ColorSymbolShape shape)
{
    switch (shape) {
    case ColorSymbolShape::None:
        return "None";
    case ColorSymbolShape::Circle:
        return "Circle";
    case ColorSymbolShape::Square:
        return "Square";
    case ColorSymbolShape::Triangle:
        return "Triangle";
    case ColorSymbolShape::Diamond:
        return "Diamond";
    case ColorSymbolShape::Star:
        return "Star";
    case ColorSymbolShape::Plus:
        return "Plus";
    }
    return "?";
}

engine::MeshPtr ColorSymbols::MeshFor(ColorSymbolShape shape)
{
    static std::array<engine::MeshPtr, 7> cache;
    const auto slot = static_cast<std::size_t>(shape);
    if (shape == ColorSymbolShape::None || slot >= cache.size()) {
        return nullptr;
    }
    if (!cache[slot]) {
        auto mesh = std::make_shared<engine::Mesh>(std::string("ColorSymbol_") + ShapeName(shape));
        const std::vector<glm::vec2> outline = Outline(shape);
        AddFan(*mesh, outline, RIM_SCALE, -RIM_DROP);
        AddFan(*mesh, outline, 1.0f, 0.0f);
        mesh->MarkChanged();
        cache[slot] = std::move(mesh);
    }
    return cache[slot];
}
