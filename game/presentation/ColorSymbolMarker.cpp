/*
 * Keeps a set of flat child shapes in step with a colour read through a callback. Refresh does the
 * work: it runs on enable, when the setting changes, and from LateUpdate once the colour read
 * differs from m_Shown. The first Refresh that has both a surface and a mesh builds the shapes
 * from Spots; later ones only swap meshes and visibility, so placement and size must be set before
 * that.
 */
#include "game/presentation/ColorSymbolMarker.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/presentation/ColorSymbols.h"

namespace {
// Lifted off the face so the shape never fights the surface for depth.
constexpr float FACE_GAP = 0.012f;
// Height of a tray's floor symbol: over the ridges between the cells, under a landed brick.
constexpr float TRAY_FLOOR_LIFT = 0.07f;
// Share of a face's shorter side a shape may cover at most.
constexpr float FACE_FILL = 0.8f;

// One list shared by the symbols of all markers. Its order must match the submeshes of the symbol
// mesh: rim first, white face second.
const std::vector<engine::MaterialPtr>& SymbolMaterials()
{
    static const std::vector<engine::MaterialPtr> materials = {
        engine::Material::Create(
            "ColorSymbolRim", glm::vec4(0.08f, 0.09f, 0.14f, 1.0f), engine::Material::ShadingKind::Unlit),
        engine::Material::Create("ColorSymbolFace", glm::vec4(1.0f), engine::Material::ShadingKind::Unlit),
    };
    return materials;
}

// The turn that makes the flat shape (facing +y, its up along +z) face along normal with its
// up towards +y (towards +z for a face that looks up or down).
glm::quat FacingTurn(const glm::vec3& normal)
{
    // A normal along y is parallel to +y, so their cross product would be zero and could not be
    // normalized; +z stands in there. For normal (0, 0, -1), right becomes (1, 0, 0) and the third
    // axis (0, 1, 0), so the shape's own +z points up.
    const glm::vec3 up = std::abs(normal.y) > 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = glm::normalize(glm::cross(normal, up));
    return glm::quat_cast(glm::mat3(right, normal, glm::cross(right, normal)));
}
} // namespace

std::vector<engine::GameObject*> ColorSymbolMarker::SymbolObjects() const
{
    std::vector<engine::GameObject*> out;
    for (const auto& s : m_Symbols) {
        // An object that is already gone yields null and is skipped, so callers can use the result
        // without checks.
        if (engine::GameObject* o = s.Get()) {
            out.push_back(o);
        }
    }
    return out;
}

void ColorSymbolMarker::OnEnable()
{
    m_Changed = ColorSymbols::OnChanged().Subscribe([this](bool) { Refresh(); });
    // Catches up with a setting or colour that changed while nothing was subscribed.
    Refresh();
}

void ColorSymbolMarker::OnDisable()
{
    // The handler captures this, so the subscription must not outlast the enabled time.
    m_Changed.Dispose();
}

void ColorSymbolMarker::OnDestroy()
{
    // The shapes hang under the surface's object, which need not be this one, so they are removed
    // explicitly.
    for (engine::GameObject* symbol : SymbolObjects()) {
        symbol->GetScene().Destroy(*symbol);
    }
}

void ColorSymbolMarker::LateUpdate()
{
    // A Refresh without a surface leaves m_Shown at NONE, so a marker with a real colour tries
    // again each frame until the surface is there.
    if (ColorSymbols::Enabled() && CurrentColor() != m_Shown) {
        Refresh();
    }
}

ColorType ColorSymbolMarker::CurrentColor() const
{
    return m_ColorOf ? m_ColorOf() : ColorType::NONE;
}

void ColorSymbolMarker::SetShown(bool shown)
{
    for (engine::GameObject* symbol : SymbolObjects()) {
        symbol->SetActive(shown);
    }
}

void ColorSymbolMarker::Refresh()
{
    engine::MeshRenderer* surface = m_Surface.Get();
    const ColorType color = ColorSymbols::Enabled() ? CurrentColor() : ColorType::NONE;
    engine::MeshPtr mesh = ColorSymbols::MeshFor(ColorSymbols::ShapeFor(color));
    // The setting being off also ends here, since NONE has no mesh. Existing shapes are hidden,
    // not destroyed, and serve again later.
    if (!surface || !mesh) {
        SetShown(false);
        m_Shown = ColorType::NONE;
        return;
    }
    if (m_Symbols.empty()) {
        for (const Spot& spot : Spots()) {
            engine::GameObject& symbol = gameObject().GetScene().CreateObject("ColorSymbol", &surface->transform());
            symbol.AddComponent<engine::MeshRenderer>().SetSharedMaterials(SymbolMaterials());
            symbol.transform().SetLocalPosition(spot.position + spot.normal * FACE_GAP);
            symbol.transform().SetLocalRotation(FacingTurn(spot.normal));
            symbol.transform().SetLocalScale(glm::vec3(std::max(spot.size, 0.0f)));
            m_Symbols.emplace_back(symbol);
        }
    }
    for (engine::GameObject* symbol : SymbolObjects()) {
        symbol->GetComponent<engine::MeshRenderer>()->SetMesh(mesh);
    }
    SetShown(true);
    m_Shown = color;
}

std::vector<ColorSymbolMarker::Spot> ColorSymbolMarker::Spots() const
{
    const engine::MeshPtr& surfaceMesh = m_Surface->GetMesh();
    const engine::Bounds bounds = surfaceMesh ? surfaceMesh->LocalBounds() : engine::Bounds();
    const glm::vec3 lo = bounds.min();
    const glm::vec3 hi = bounds.max();
    const glm::vec3 c = bounds.center;
    const glm::vec3 size = bounds.size();
    // With m_Size 0.72, a 1 by 2 top keeps 0.72 (the limit is 0.8), while a 0.5 by 2 top shrinks
    // it to 0.4.
    const float top = std::min(m_Size, FACE_FILL * std::min(size.x, size.z));
    if (m_Placement == Placement::TrayFloor) {
        return { { { c.x, TRAY_FLOOR_LIFT, c.z }, { 0.0f, 1.0f, 0.0f }, top } };
    }
    // The sides end at the brick's top; the studs above them are left alone.
    const float sideHeight = std::min(size.y, engine::MeshFactory::BRICK_HEIGHT);
    // Half the brick body above the bottom, so studs do not push the side symbols off centre.
    const float y = lo.y + 0.5f * sideHeight;
    const float alongX = std::min(m_Size, FACE_FILL * std::min(size.x, sideHeight));
    const float alongZ = std::min(m_Size, FACE_FILL * std::min(size.z, sideHeight));
    return {
        { { c.x, hi.y, c.z }, { 0.0f, 1.0f, 0.0f }, top },
        { { c.x, y, lo.z }, { 0.0f, 0.0f, -1.0f }, alongX },
        { { c.x, y, hi.z }, { 0.0f, 0.0f, 1.0f }, alongX },
        { { lo.x, y, c.z }, { -1.0f, 0.0f, 0.0f }, alongZ },
        { { hi.x, y, c.z }, { 1.0f, 0.0f, 0.0f }, alongZ },
    };
}
