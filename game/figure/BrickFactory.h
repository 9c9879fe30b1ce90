#pragma once
// Builds the object tree of one brick (the layout documented in LegoBlock.h) from its record
// in a level file. Call it inside a Scene::Batch so every field is in place before the
// components wake.
//
// Placement: the record's position (x, layer, z) is the stud cell at the brick's lowest x and
// z corner, in studs and brick layers; its rotation (0 or 90) turns it about the vertical axis.
// Each brick sits under a holder object of its own, placed at the brick's origin in the
// pieces parent's space; the holder's local y is the brick's layer times the layer height, so
// sorting bricks by their parent's local y orders them bottom-up.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/EventChannel.h"
#include "engine/gfx/Material.h"

namespace engine {
class Scene;
class Transform;
} // namespace engine

class LegoBlock;
struct BrickRecord;

struct BrickSettings {
    // The channel every brick of a figure raises when its removal starts.
    engine::VoidEventChannel* onBlockRemoved = nullptr;
    // Shared until each brick is tinted; defaults are made when left empty.
    engine::MaterialPtr opaqueMaterial;
    engine::MaterialPtr seeThroughMaterial;
    float scaleDownMult = 0.6f;
    float transparencyTargetAlpha = 0.3f;
    glm::vec2 blockOffsets { 1.0f, 1.0f };
    std::string tapTag = "Brick";
};

class BrickFactory {
public:
    static constexpr const char* TAP_TAG = "Brick";

    // The brick under a new holder below piecesParent; its connection tables are empty.
    static LegoBlock& Build(engine::Scene& scene, engine::Transform& piecesParent, const BrickRecord& record,
        const BrickSettings& settings);

    static engine::MaterialPtr DefaultOpaqueMaterial();
    static engine::MaterialPtr DefaultSeeThroughMaterial();
};
