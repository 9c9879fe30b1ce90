/*
 * Colours renderers from a palette in two ways: by giving one a tinted copy of the general
 * material, or by overriding the colour in its property block while its materials stay as they
 * are. Both read the palette at the moment of the call, so a later palette change does not
 * recolour what is already tinted; the colour has to be applied again, or UpdateAllMaterials run
 * for the per-colour materials. A colour missing from the palette ends the material path with a
 * warning, while the override path goes through GetColor and throws.
 */
#include "game/figure/MaterialColorManager.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/gfx/MaterialPropertyBlock.h"
#include "engine/gfx/MeshRenderer.h"

namespace {
// The colour's default text form, as the engine prints colours: RGBA(0.900, 0.200, 0.200, 1.000).
std::string ColorText(const glm::vec4& c)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buffer;
}
} // namespace

int MaterialColorManager::ColorProp()
{
    // Looked up on the first call and kept for all later ones.
    static const int id = engine::Material::PropertyToID("_Color");
    return id;
}

void MaterialColorManager::Init()
{ }

glm::vec4 MaterialColorManager::GetColor(ColorType type) const
{
    if (const glm::vec4* color = colors.TryGet(type)) {
        return *color;
    }
    throw std::out_of_range(std::string("MaterialColorManager: the palette has no colour for ") + ToString(type));
}

void MaterialColorManager::SetColor(ColorType type, const glm::vec4& newColor)
{
    colors[type] = newColor;
}

engine::MaterialPtr MaterialColorManager::GetMaterial(ColorType type) const
{
    const engine::MaterialPtr* material = materials.TryGet(type);
    return material ? *material : nullptr;
}

void MaterialColorManager::ApplyColorToFirstMaterial(
    engine::MeshRenderer* renderer, ColorType type, TintedMaterials* tints)
{
    // The three checks come before any material is requested, so a refused call leaves the
    // renderer as it was.
    if (!renderer) {
        engine::Log::Warning("Renderer is null — cannot apply color.");
        return;
    }
    if (!m_GeneralMat) {
        engine::Log::Warning("General material is not assigned in MaterialColorManager.");
        return;
    }
    const glm::vec4* color = colors.TryGet(type);
    if (!color) {
        engine::Log::Warning(std::string("No color found for ") + ToString(type) + " in MaterialColorManager.");
        return;
    }
    // The renderer's own copy of its first material, or of the general one without a first
    // material (as the engine would hand out), with the general material's values and the colour.
    const auto tint = [&](engine::MaterialPtr material) {
        if (!material) {
            material = m_GeneralMat->Clone();
        }
        // This has to come before the tint, or the general material's own colour would replace it.
        material->CopyPropertiesFrom(*m_GeneralMat);
        material->SetColor(ColorProp(), *color);
        return material;
    };
    engine::MaterialPtr material;
    if (tints && !renderer->OwnsMaterial(0)) {
        // Clones the source because other renderers may still draw with it, and tinting it in
        // place would recolour them too. A null source becomes a clone of the general material
        // inside tint.
        material = tints->Get(renderer->SharedMaterial(), *color,
            [&](const engine::MaterialPtr& source) { return tint(source ? source->Clone() : nullptr); });
    } else {
        material = tint(renderer->GetMaterial(0));
    }

    // Into the first slot of the shared list; every slot then counts as shared.
    if (renderer->MaterialCount() > 0) {
        renderer->ShareMaterial(0, std::move(material));
        // Slot 0 was shared just above. A later slot that is owned gets its current material back
        // as a shared one, so its look stays the same.
        for (std::size_t slot = 1; slot < renderer->MaterialCount(); ++slot) {
            if (renderer->OwnsMaterial(slot)) {
                renderer->ShareMaterial(slot, renderer->SharedMaterials()[slot]);
            }
        }
    } else {
        renderer->SetSharedMaterial(std::move(material));
    }
}

void MaterialColorManager::ApplyColorToRenderer(
    engine::MeshRenderer* renderer, ColorType type, std::span<const int> targetIndices)
{
    if (!renderer) {
        return;
    }
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    const glm::vec4 color = GetColor(type);
    if (!targetIndices.empty()) {
        const int slots = static_cast<int>(renderer->SharedMaterials().size());
        for (int index : targetIndices) {
            // With two slots, the indices -1, 1 and 2 write slot 1 only. When no index fits,
            // nothing is written; the whole-renderer override below is not a fallback.
            if (index >= 0 && index < slots) {
                block.SetColor(ColorProp(), color);
                renderer->SetPropertyBlock(block, static_cast<std::size_t>(index));
            }
        }
        return;
    }
    block.SetColor(ColorProp(), color);
    renderer->SetPropertyBlock(block);
}

bool MaterialColorManager::TryGetColorDisplayName(ColorType type, std::string& name, glm::vec4& color) const
{
    // Name and colour fall back separately: a type with a palette colour but no table name gives
    // its enumerator name with the palette colour.
    name = ToString(type);
    color = glm::vec4(1.0f);
    if (const std::string* display = m_ColorTypeToNameDict.TryGet(type)) {
        name = *display;
    }
    if (const glm::vec4* found = colors.TryGet(type)) {
        color = *found;
    }
    return true;
}

void MaterialColorManager::UpdateAllMaterials()
{
    for (auto& [type, material] : materials) {
        const glm::vec4* color = colors.TryGet(type);
        if (!material || !color) {
            continue;
        }
        material->SetColor(ColorProp(), *color);
        engine::Log::Info("Updated " + material->Name() + " with " + ToString(type) + " color " + ColorText(*color));
    }
}
