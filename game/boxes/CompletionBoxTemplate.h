#pragma once
// The template of a completion box for one BoxTypes, and the builder that makes its object
// tree (what an editor's box prefab would hold):
//
//   CompletionBox_<type> (CompletionBox)         root; placed on a waiting position
//     Model (MeshRenderer: BoxTray, 2 slots)      punched on landings; slots 0, 1 take the colour
//     Grid (GridPositioner, its own holder)       cell (0, 0) at the corner, cells `spacing` apart
//     EffectLoc                                   above the box, where the completion effect plays
//
// Columns run along the box's local x, rows along its local z; the tray's floor top is at the
// root's y = 0, so a landed brick (local y 0 under Grid) stands on the floor.

#include <memory>

#include "engine/gfx/Material.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

namespace engine {
class Scene;
class Transform;
} // namespace engine

class CompletionBox;

struct CompletionBoxTemplate {
    BoxTypes type = BoxTypes::_3x3;
    // Nominal width x height (m_BoxDimensions of the box).
    Vector2Int boxDimensions { 3, 3 };
    int rows = 3;
    int columns = 3;
    float spacing = 1.0f;
    // Height of the effect location above the floor.
    float effectHeight = 1.5f;
    // Shared by every box of this template until each box tints its own slots.
    engine::MaterialPtr shellMaterial;
    engine::MaterialPtr floorMaterial;

    // rows x columns: what a box of this template holds.
    int GetSpotCount() const { return rows * columns; }
    // A new box object below parent (the scene root when null). Inside a Scene::Batch the
    // components wake at its end; outside, at once.
    CompletionBox& Instantiate(engine::Scene& scene, engine::Transform* parent) const;

    // The geometry of each type: _3x3 (3, 3), _2x4 (2, 4), _3x4 (3, 4), _4x4 (4, 4).
    static std::shared_ptr<const CompletionBoxTemplate> ForType(BoxTypes type);
    // One template for each of the four types.
    static BoxTypeToTemplateDict AllTypes();
};
