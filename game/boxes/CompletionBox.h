#pragma once
// A completion box: a small grid of cells that collects bricks of one colour.
//
// Placement has two phases. A free rectangle is found and reserved at once (its cells marked),
// so later searches cannot hand out the same cells while the brick is still flying; then the
// brick flies in (0.5 s), drops (0.3 s), wiggles and lands, and only then do its cells count
// as landed. When the landed cells fill the grid the box completes: success haptic, shipped
// announcement, sound, particle effect, a 1 s rise out of the camera's view after 0.2 s, then
// it empties itself and raises OnBoxRemoved. The owning area reuses the same object for its next box (Init).
//
// Cells: grid[X][Y] with 0 <= X < columns and 0 <= Y < rows of the positioner. A footprint
// (x, y) at cell (X, Y) covers X .. X+x-1 and Y .. Y+y-1 unturned, y by x turned.
// Invariants while open: 0 <= landed cells <= reserved cells <= cell count; every brick in
// m_Blocks has its cells reserved; BlockCount() == m_Blocks.size(). Reserved cells are never
// released while a box lives; only Init clears them.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/common/LevelTypes.h"

namespace engine {
class GameObject;
class MeshRenderer;
} // namespace engine

class AudioManager;
class CompletionArea;
class CoreSystems;
class GridPositioner;
class LegoBlock;
class MaterialColorManager;
class ParticleManager;

class CompletionBox : public engine::Component {
public:
    // A new life on waiting position index with colour type: counters, grid and brick list
    // start empty, every subscriber of both notifications is dropped, the managers are looked
    // up and the renderer's material slots 0 and 1 take the colour.
    void Init(int index, ::ColorType type, CompletionArea* manager);

    // The first free rectangle for the footprint in a row-by-row scan (Y outer, X inner); at
    // each cell both orientations are tried before the scan moves on. Non-square footprints
    // try the turned orientation first in a 2 x 4 (or 4 x 2) box, the unturned one elsewhere.
    // rotated is set when the turned orientation was found; no value when nothing fits.
    std::optional<Vector2Int> FindSpot(Vector2Int dimension, bool& rotated) const;
    bool CanPlaceBlockWithDimension(Vector2Int dimension) const;
    // Reserves the footprint's cells at startPos. Cells outside the grid are skipped with a
    // warning; the reserved count still grows by the whole footprint.
    void PlaceObject(Vector2Int startPos, Vector2Int objDimensions, bool isRotated);
    // Finds, reserves and sends the brick in; nothing when no spot fits.
    void AddLegoToFreeSpot(LegoBlock& block);
    // Sends a brick into an already reserved spot and runs its landing.
    void AddLegoToGridPos(LegoBlock& block, Vector2Int index, bool isRotated);

    // Cell count minus reserved cells.
    int GetFreeSpotCount() const;
    // rows x columns of the positioner; also for a box that was never initialised.
    int GetSpotCount() const;

    // Completes the box now, whatever its fill.
    void TriggerCompleted();
    // Scale from 0 to 1 in 0.3 s (out back), then OnBoxSpawnCompleted.
    void PlaySpawnAnimation();
    // Effect at m_BoxCompletedEffectLoc, a rise in 1 s after 0.2 s (out back) until the box is
    // above the top of the main camera's view (8 when there is no camera, or at least 8), then
    // the box empties and raises OnBoxRemoved. No haptic, sound or shipped announcement of its
    // own.
    void PlayHideAnimation();

    int Index() const { return m_Index; }
    ::ColorType ColorType() const { return m_ColorType; }
    int BlockCount() const { return m_BlockCount; }
    int CurrentOccupiedSlots() const { return m_CurrentOccupiedSlots; }
    int TrueOccupiedSlots() const { return m_TrueOccupiedSlots; }
    // The bricks sent in since Init, in the order they were sent.
    const std::vector<engine::Ref<LegoBlock>>& Blocks() const { return m_Blocks; }
    // True from TriggerCompleted until the next Init.
    bool IsCompleting() const { return m_IsCompleting; }
    bool IsCellReserved(Vector2Int cell) const;

    // Raised after the box has shipped and emptied.
    engine::Notification<CompletionBox&> OnBoxRemoved;
    // Raised when the spawn animation ends.
    engine::Notification<CompletionBox&> OnBoxSpawnCompleted;

    // Configuration (set by the box template).
    engine::Ref<GridPositioner> m_Positioner;
    engine::Ref<engine::GameObject> m_Model;
    engine::Ref<engine::MeshRenderer> m_Renderer;
    // Nominal width x height of the template; only used to recognise a 2 x 4 box.
    Vector2Int m_BoxDimensions { 3, 3 };
    engine::Ref<engine::GameObject> m_BoxCompletedEffectLoc;
    // The scene's registry, handed on by the area that makes the box: each Init takes the
    // colour, audio and particle managers from it.
    engine::Ref<CoreSystems> m_CoreSystems;

private:
    bool CanPlace(int startX, int startY, int objWidth, int objHeight) const;
    // The flight of a brick into its reserved cells: fly in, drop, land. A box still in its
    // spawn animation holds the brick back until it stands at full size.
    engine::Routine FlyIn(LegoBlock& block, Vector2Int index, bool isRotated);
    void Land(LegoBlock& block);
    void HandleCompletedMoving();
    // How far the box must rise for its lowest point to pass the top of the main camera's view.
    float RiseOutOfView() const;
    void ClearBox();
    int Columns() const;
    int Rows() const;

    int m_CurrentOccupiedSlots = 0;
    int m_TrueOccupiedSlots = 0;
    int m_Index = 0;
    int m_BlockCount = 0;
    ::ColorType m_ColorType = ::ColorType::NONE;
    bool m_IsCompleting = false;
    bool m_IsSpawning = false; // from PlaySpawnAnimation until its scale reaches 1
    engine::Ref<MaterialColorManager> m_ColorManager;
    engine::Ref<AudioManager> m_AudioManager;
    engine::Ref<ParticleManager> m_ParticleManager;
    engine::Ref<CompletionArea> m_Manager;
    std::vector<engine::Ref<LegoBlock>> m_Blocks;
    std::vector<std::vector<bool>> grid;
};
