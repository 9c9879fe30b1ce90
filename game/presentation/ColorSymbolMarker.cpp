#include "game/presentation/ColorSymbolMarker.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/presentation/ColorSymbols.h"

namespace {
// Lifted off the face so the shape never fights the surface for depth.
constexpr float FACE_GAP = 0.012f;
// Share of the face's shorter side the shape may cover at most.
constexpr float FACE_FILL = 0.8f;

const std::vector<engine::MaterialPtr>& SymbolMaterials()
{
    static const std::vector<engine::MaterialPtr> materials = {
        engine::Material::Create("ColorSymbolRim", glm::vec4(0.08f, 0.09f, 0.14f, 1.0f), engine::Material::ShadingKind::Unlit),
        engine::Material::Create("ColorSymbolFace", glm::vec4(1.0f), engine::Material::ShadingKind::Unlit),
    };
    return materials;
}
} // namespace

void ColorSymbolMarker::OnEnable()
{
    m_Changed = ColorSymbols::OnChanged().Subscribe([this](bool) { Refresh(); });
    Refresh();
}

void ColorSymbolMarker::OnDisable()
{
    m_Changed.Dispose();
}

void ColorSymbolMarker::OnDestroy()
{
    if (engine::GameObject* symbol = m_Symbol.Get()) {
        symbol->GetScene().Destroy(*symbol);
    }
}

void ColorSymbolMarker::LateUpdate()
{
    if (ColorSymbols::Enabled() && CurrentColor() != m_Shown) {
        Refresh();
    }
}

ColorType ColorSymbolMarker::CurrentColor() const
{
    return m_ColorOf ? m_ColorOf() : ColorType::NONE;
}

void ColorSymbolMarker::Refresh()
{
    engine::MeshRenderer* surface = m_Surface.Get();
    const ColorType color = ColorSymbols::Enabled() ? CurrentColor() : ColorType::NONE;
    engine::MeshPtr mesh = ColorSymbols::MeshFor(ColorSymbols::ShapeFor(color));
    if (!surface || !mesh) {
        if (engine::GameObject* symbol = m_Symbol.Get()) {
            symbol->SetActive(false);
        }
        m_Shown = ColorType::NONE;
        return;
    }
    engine::GameObject* symbol = m_Symbol.Get();
    if (!symbol) {
        symbol = &gameObject().GetScene().CreateObject("ColorSymbol", &surface->transform());
        auto& renderer = symbol->AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMaterials(SymbolMaterials());
        m_Symbol.Reset(symbol);
    }
    symbol->GetComponent<engine::MeshRenderer>()->SetMesh(std::move(mesh));
    Place(*symbol);
    symbol->SetActive(true);
    m_Shown = color;
}

void ColorSymbolMarker::Place(engine::GameObject& symbol) const
{
    const engine::MeshPtr& surfaceMesh = m_Surface->GetMesh();
    const engine::Bounds bounds = surfaceMesh ? surfaceMesh->LocalBounds() : engine::Bounds();
    const glm::vec3 lo = bounds.min();
    const glm::vec3 hi = bounds.max();
    const glm::vec3 size = bounds.size();
    engine::Transform& t = symbol.transform();
    if (m_Face == Face::Top) {
        const float fit = std::min(m_Size, FACE_FILL * std::min(size.x, size.z));
        t.SetLocalPosition({bounds.center.x, hi.y + FACE_GAP, bounds.center.z});
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t.SetLocalScale(glm::vec3(std::max(fit, 0.0f)));
    } else {
        const float fit = std::min(m_Size, FACE_FILL * std::min(size.x, size.y));
        t.SetLocalPosition({bounds.center.x, bounds.center.y, lo.z - FACE_GAP});
        // The flat shape faces +y; a quarter turn about x makes it face -z with its up kept up.
        t.SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        t.SetLocalScale(glm::vec3(std::max(fit, 0.0f)));
    }
}
