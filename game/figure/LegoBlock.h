#pragma once
// A brick of a level figure: its colour, its footprint in studs, its place in the figure's
// blocking graph, its opaque and see-through looks, and the body animations that the figure,
// the boxes and the buffer drive.
//
// Blocking graph: m_ThisConnectedTo holds the brick's blockers (it may be removed once that
// is empty), m_OtherConnectedToThis its dependents. Invariant: B is in A's blockers exactly
// when A is in B's dependents, and m_OthersConnectedToThis is the number of dependents.
// AddBlocker keeps it when a figure is built from data.
//
// Object layout (BrickFactory builds it). The brick's origin is the bottom centre of its last
// stud (highest local x and z); the body extends towards -x and -z, one stud every
// m_BlockOffsets. A box places the brick over its cells by adding GetBlockOffset() to the
// first cell, and a quarter turn pivots about the first stud.
//
//   brick (LegoBlock)
//     Body (m_Body)                      shaken, shrunk, spun, reset and turned; rests at zero
//       BlockBody (m_BlockBody)          at the footprint's centre, bottom; stretched, punched
//         Shell, Base (m_BlockRenderers)            opaque, active at start
//         SeeThrough (m_TransparentBlockRenderer)   alpha-blended, inactive at start
//     Collider                           BoxCollider on the "Tap" layer, BlockTappedTrigger
//     TempRotationPivot (m_Pivot)        made by the first quarter turn
//
// Durations are seconds of game time, angles degrees.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Object.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
} // namespace engine

class AudioManager;
class BlockFigureInitializer;
class BlockTappedTrigger;
struct BrickLooks;
class CoreSystems;
class MaterialColorManager;
class ParticleManager;

class LegoBlock : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Authoring: sets the brick's number and empties both connection tables.
    void InitIndex(int id);
    // Authoring: the connection search runs only in the level editor; nothing here.
    void InitConnectionsEditMode() { }
    // Records blocker among this brick's blockers and this brick among its dependents.
    void AddBlocker(LegoBlock& blocker);

    // Once per level load, before any other run-time operation; m_CoreSystems is set first.
    void Init(BlockFigureInitializer& blockManager);
    bool CanBeRemoved() const { return m_ThisConnectedTo.empty(); }
    // The removal: announces it, leaves the figure and, with dependents, stretches for 0.08 s,
    // plays its effect and frees them before OnCompleted (may be empty) runs.
    void RemoveAndNotify(Callback OnCompleted = {});
    // Drops one blocker; an unknown id is logged as an error and changes nothing.
    void RemoveConnected(int id);
    void NotifyConnectedTo(LegoBlock& block);
    // The can't-remove shake, fading by 0.03 per ring of blockers; nothing at 0.1 or more.
    void PunchBody(bool first, float reduction);

    void SetTransparent();
    void SetOpaque();
    void UpdateColor();
    void UpdateColor(::ColorType type);

    // X * Y cells.
    int GetSpotCount() const { return m_BlockScale.x * m_BlockScale.y; }
    // Distance from the first stud to the last along each axis.
    glm::vec2 GetBlockOffset() const;
    glm::vec2 GetLocalBlockOffset() const;

    void ShrinkBody(float delay);
    void RotateBody();
    void StartIdleBodyRotate();
    void ResetBody();
    void RotateBodyForward();
    void ResetLocalRotation(float speed);
    void RotateBodySidewaysFromOffset(bool clockwise, float duration);
    void RotateBodyPivot(const glm::vec3& rot, float time);

    Vector2Int BlockDimension() const { return m_BlockScale; }
    ::ColorType ColorType() const { return m_ColorType; }
    bool WasRemoved() const { return m_WasRemoved; }
    void SetWasRemoved(bool removed) { m_WasRemoved = removed; }
    int BlockID() const { return m_BlockID; }

    const LegoConnectionDict& ThisConnectedTo() const { return m_ThisConnectedTo; }
    const LegoConnectionDict& OtherConnectedToThis() const { return m_OtherConnectedToThis; }
    int OthersConnectedToThis() const { return m_OthersConnectedToThis; }
    const glm::vec4& OriginalColor() const { return m_OriginalColor; }
    // The quarter-turn pivot, once the first quarter turn has made it (nullptr before).
    engine::GameObject* Pivot() const { return m_Pivot.Get(); }
    // The world position of the centre of the body's top face (the point a tap aims at).
    glm::vec3 TopFaceCenter() const;

    // The engine's identifier of "_Color", shared by all bricks.
    static int ColorPropertyID();

    // Configuration (set by the brick's builder).
    engine::VoidEventChannel* m_OnBlockRemoved = nullptr;
    std::vector<engine::Ref<engine::GameObject>> m_Connectors; // authoring only
    std::uint32_t m_Layermask = 0; // authoring only
    int m_ConnectedToCount = 0; // authoring only
    engine::Ref<engine::GameObject> m_Body;
    engine::Ref<engine::GameObject> m_BlockBody;
    engine::Ref<BlockTappedTrigger> m_TapTrigger;
    std::vector<engine::Ref<engine::MeshRenderer>> m_BlockRenderers; // at least two
    engine::Ref<engine::MeshRenderer> m_TransparentBlockRenderer;
    ::ColorType m_ColorType = ::ColorType::Color_1;
    float m_ScaleDownMult = 0.6f;
    Vector2Int m_BlockScale { 1, 1 };
    glm::vec2 m_BlockOffsets { 1.0f, 1.0f };
    float m_TransparencyTargetAlpha = 0.3f;
    // Where the brick stands on the figure's grid (cells of one stud by one layer): the cell
    // of its lowest x and z, its extent in x and z, and the cell (x, z) under each stud of its
    // mesh (in MeshFactory::BrickPart's order). Set by the builder; FigureCoverage reads them.
    bool m_HasGridCell = false;
    glm::ivec3 m_GridCell { 0 };
    Vector2Int m_GridExtent { 1, 1 };
    std::vector<glm::ivec2> m_StudCells;
    // The scene's registry, handed on by the figure initializer before Init: Init takes the
    // audio, colour and particle managers from it, and the colour updates the colour manager.
    engine::Ref<CoreSystems> m_CoreSystems;

private:
    engine::GameObject& EnsurePivot();
    // UpdateColor(), taking the colour manager and the tinted materials from shared where it
    // is given (Init has looked the manager up there).
    void TintOpaque(BrickLooks* shared);
    // The colour manager found below m_CoreSystems (works before the registry's set-up), or nullptr.
    MaterialColorManager* EditModeColorManager() const;

    LegoConnectionDict m_ThisConnectedTo;
    LegoConnectionDict m_OtherConnectedToThis;
    int m_OthersConnectedToThis = 0;
    engine::Ref<engine::GameObject> m_Pivot;
    int m_BlockID = 0;
    bool m_WasRemoved = false;
    glm::vec4 m_OriginalColor { 1.0f };
    engine::Ref<ParticleManager> m_ParticleManager;
    engine::Ref<MaterialColorManager> m_ColorManager;
    engine::Ref<AudioManager> m_AudioManager;
    engine::Ref<BlockFigureInitializer> m_BlockManager;
};
