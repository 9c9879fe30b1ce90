/*
 * Writes each render state twice, as named properties and keywords for the shaders and through the
 * engine's own setters, so the two descriptions of blending, depth writing and draw order have to
 * be changed together.
 */
#include "game/figure/MaterialExtensions.h"

#include <stdexcept>

#include "engine/gfx/Material.h"

namespace {
constexpr int BLEND_ZERO = 0;
constexpr int BLEND_ONE = 1;
constexpr int BLEND_SRC_ALPHA = 5;
constexpr int BLEND_ONE_MINUS_SRC_ALPHA = 10;
} // namespace

void MaterialExtensions::SetOpaque(engine::Material* mat)
{
    if (!mat) {
        throw std::invalid_argument("MaterialExtensions.SetOpaque: the material is missing");
    }
    mat->SetFloat("_Mode", 0.0f);
    // One times the new colour plus zero times the old: the surface replaces what is behind it,
    // whatever its alpha.
    mat->SetInt("_SrcBlend", BLEND_ONE);
    mat->SetInt("_DstBlend", BLEND_ZERO);
    mat->SetInt("_ZWrite", 1);
    mat->DisableKeyword("_ALPHATEST_ON");
    mat->DisableKeyword("_ALPHABLEND_ON");
    mat->DisableKeyword("_ALPHAPREMULTIPLY_ON");
    mat->SetRenderMode(engine::Material::RenderMode::Opaque);
    mat->SetDepthWrite(true);
    mat->SetRenderQueue(engine::Material::QUEUE_OPAQUE);
    mat->SetOverrideTag("RenderType", "Opaque");
}

void MaterialExtensions::SetTransparent(engine::Material* mat)
{
    if (!mat) {
        return;
    }
    if (mat->HasProperty("_Mode")) {
        mat->SetFloat("_Mode", 3.0f);
    }
    mat->SetInt("_SrcBlend", BLEND_SRC_ALPHA);
    // With alpha 0.25 the result is a quarter of the surface's colour and three quarters of what
    // is already drawn.
    mat->SetInt("_DstBlend", BLEND_ONE_MINUS_SRC_ALPHA);
    mat->SetInt("_ZWrite", 0);
    mat->SetRenderMode(engine::Material::RenderMode::Transparent);
    // Without depth writing, a see-through surface does not hide things behind it that are drawn
    // later.
    mat->SetDepthWrite(false);
    mat->SetRenderQueue(engine::Material::QUEUE_TRANSPARENT);
    mat->DisableKeyword("_ALPHATEST_ON");
    mat->EnableKeyword("_ALPHABLEND_ON");
    mat->DisableKeyword("_ALPHAPREMULTIPLY_ON");
    mat->SetOverrideTag("RenderType", "Transparent");
    if (mat->HasProperty("_Surface")) {
        mat->SetFloat("_Surface", 1.0f);
    }
    if (mat->HasProperty("_Blend")) {
        mat->SetFloat("_Blend", 0.0f);
    }
    if (mat->HasProperty("_ZWriteControl")) {
        mat->SetFloat("_ZWriteControl", 0.0f);
    }
    mat->EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
    mat->DisableKeyword("_SURFACE_TYPE_OPAQUE");
}
