#pragma once
// The core manager that owns the colour palette: one colour per ColorType, the material of
// each colour, the general material every tinted brick material copies, and display names.
//
// The level manager replaces the palette with the loaded level's own before the level's
// bricks are initialised; it stays in force until the next level load. GetColor has no
// fallback: every colour a level's bricks and boxes use must be in its palette.

#include <span>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/gfx/Material.h"
#include "game/common/ColorPalette.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"
#include "game/core/ICoreSystemManager.h"
#include "game/figure/TintedMaterials.h"

namespace engine {
class MeshRenderer;
}

class MaterialColorManager : public engine::Component, public ICoreSystemManager {
public:
    void Init() override;

    // The palette colour; a colour missing from the palette throws std::out_of_range.
    glm::vec4 GetColor(ColorType type) const;
    void SetColor(ColorType type, const glm::vec4& newColor);
    // The palette, in table order; a live view (SerializedDictionary iteration).
    const ColorPalette& GetAllColors() const { return colors; }
    // The colour's material, or nullptr.
    engine::MaterialPtr GetMaterial(ColorType type) const;
    void SetColorList(const ColorPalette& colorDict) { colors = ColorPalette(colorDict); }

    // The renderer's first material becomes its own copy of the general material, tinted with
    // the palette colour. Missing renderer, general material or palette entry: a warning.
    // With tints, a renderer whose first material is not its own yet takes the copy that
    // tints holds for that material and colour (the same values, made once).
    void ApplyColorToFirstMaterial(engine::MeshRenderer* renderer, ColorType type, TintedMaterials* tints = nullptr);
    // Tints through a property override: the given material slots (out-of-range indices are
    // skipped), or the whole renderer when no index is given.
    void ApplyColorToRenderer(engine::MeshRenderer* renderer, ColorType type, std::span<const int> targetIndices = {});
    // Display name (the enumerator name unless the name table has one) and colour (white
    // unless the palette has one). Always true.
    bool TryGetColorDisplayName(ColorType type, std::string& name, glm::vec4& color) const;
    // Writes the palette into the colour materials, logging each one updated.
    void UpdateAllMaterials();

    // The engine's identifier of "_Color".
    static int ColorProp();

    // The palette in force, replaced at each level load.
    ColorPalette colors = DefaultBlockColors();

    // Configuration (set by the scene).
    ColorTypeToName m_ColorTypeToNameDict;
    SerializedDictionary<ColorType, engine::MaterialPtr> materials;
    engine::MaterialPtr m_GeneralMat;
};
