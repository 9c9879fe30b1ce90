#pragma once
// The row of completion boxes on fixed waiting positions. On each level load it creates one box
// object per waiting position (its pool) and spawns a box on each while the colour sequencer
// allows, in slot order. It answers whether a brick can go straight into a box and sends it
// there, reserves box cells for buffered bricks and carries each transfer out for its brick,
// spawns a new box on the slot of each shipped one, and ships the partly filled boxes of a
// colour when the colour is announced as finished. ColorSpotCount() counts the open boxes per
// colour, from spawn until the end of the hide animation.
//
// A slot whose spawn is refused (the recommended colour's box limit is used up) does not stay
// empty for good: it asks again whenever a box ships or a brick is buffered.
//
// Bricks belong to the figure; the area owns its lists, queues and box objects.

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

namespace engine {
class GameObject;
} // namespace engine

class BlockFigureInitializer;
class BlockSequenceHandler;
class CompletionBox;
class CoreSystems;
class LegoBlock;
struct CompletionBoxTemplate;
struct LevelData;

// A reserved transfer of a buffered brick into a box.
struct BoxPlacementService {
    engine::Ref<LegoBlock> Block;
    engine::Ref<CompletionBox> Box;
    Vector2Int Index;
    bool IsRotated = false;
};

// Open boxes of one colour in a snapshot.
struct CurrentBoxState {
    int BoxCount = 0;
    int FreeSpotCounts = 0;
};

using BoxStateDict = SerializedDictionary<ColorType, CurrentBoxState>;

class CompletionArea : public engine::Component {
public:
    // Level start (LevelManager::OnLevelLoaded while enabled). A box type without a template
    // throws std::out_of_range and no box is spawned.
    void Init(const LevelData& levelData);
    // Puts a new box from the pool on slot index with the recommended colour; when that colour
    // may not be spawned the slot stays empty for now (its box object hidden, back in the pool).
    void SpawnCompletionBoxAt(int index);
    // A shipped box has risen away: its slot gets the next box, and empty slots ask again.
    void HandleBoxCompleted(CompletionBox& box);
    // Every empty slot asks for a recommendation again (while any box may still be spawned):
    // the turn logic calls it when a brick is buffered, and a box that ships does too, so a
    // slot stays empty only while no colour may spawn.
    void RefillEmptySlots();
    const std::vector<int>& EmptySlots() const { return m_EmptySlots; }

    // True when an open box of colour type has a free rectangle for the footprint.
    bool CanPlaceBlockWithDimension(::ColorType type, Vector2Int dimension) const;
    // Sends the brick into the first open box of its colour (spawn order) that can take it.
    void MoveBlockToSorting(LegoBlock& block);
    // Reserves cells for a buffered brick in the first open box of its colour with room and
    // queues the transfer. False when no box has room, and for a brick that already has a
    // queued transfer (a second reservation would hold cells no brick ever fills).
    bool TryCreateBoxPlacementService(LegoBlock& block);
    // Carries out the oldest queued transfer. holdIndex, when given (>= 0), is the hold
    // position the brick leaves; it only goes into the trace.
    void ConsumeNextService(int holdIndex = -1);
    // Carries out the queued transfer of that brick, wherever it stands in the queue (transfer
    // passes can overlap, so the oldest one need not be this brick's). Logged as an error, and
    // nothing moves, when the brick has none.
    void ConsumeServiceOf(const LegoBlock& block, int holdIndex);
    bool HasPendingService(const LegoBlock& block) const;
    std::size_t PendingServiceCount() const { return m_PlacementServices.size(); }

    // Per colour of the open boxes (in the order colours are first met along spawn order):
    // the number of boxes and the sum of their free cells.
    BoxStateDict GetCurrentBoxStateData() const;
    // Cells of the level's box template; 0 before a level.
    int GetBoxSpotCount() const;
    void UpdateColorSpotCount(::ColorType type, bool increase);
    // A brick has landed: the figure's count of that colour's bricks outside boxes drops.
    void RemoveFromBlockDict(LegoBlock& block);
    void TriggerBlocksShipped(int blockCount);
    // Sends the open box on slot index away at once (hide animation only) and spawns anew.
    void SwitchOutBox(int index);

    const ColorToCountDict& ColorSpotCount() const { return m_ColorSpotCount; }
    // The open boxes in spawn order.
    const std::vector<engine::Ref<CompletionBox>>& CurrentBoxes() const { return m_CurrentBoxes; }
    // The open box on slot index, or nullptr.
    CompletionBox* BoxAt(int index) const;
    const std::shared_ptr<const CompletionBoxTemplate>& CurrentTemplate() const { return m_CompletionBox; }

    // Raised each time a spawned box finishes its spawn animation.
    engine::Notification<> OnNewBoxAdded;

    // Configuration (set by the scene).
    BoxTypeToTemplateDict m_BoxTypeToTemplateDict;
    std::vector<engine::Ref<engine::GameObject>> m_BoxWaitingPositions;
    engine::Ref<BlockSequenceHandler> m_BlockSequenceHandler;
    engine::Ref<BlockFigureInitializer> m_BlockFigureInit;
    // The scene's registry, handed on to every box the area makes.
    engine::Ref<CoreSystems> m_CoreSystems;
    engine::IntEventChannel* m_OnBlocksShipped = nullptr;
    engine::IntEventChannel* m_OnColorRemoved = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RemoveAllColoredBoxes(int value);
    void CarryOut(const BoxPlacementService& service, int holdIndex);
    std::vector<CompletionBox*> OpenBoxesOfColor(::ColorType type) const;

    std::shared_ptr<const CompletionBoxTemplate> m_CompletionBox;
    ColorToCountDict m_ColorSpotCount;
    std::vector<engine::Ref<CompletionBox>> m_CurrentBoxes;
    std::deque<BoxPlacementService> m_PlacementServices;
    std::deque<engine::Ref<CompletionBox>> m_CompletionBoxes;
    // Slots whose last spawn was refused, in the order they became empty.
    std::vector<int> m_EmptySlots;
    engine::Subscription m_ColorRemoveDis;
    engine::Subscription m_LevelLoadedDis;
    // Every box object made by the current Init, so a later Init can remove them.
    std::vector<engine::Ref<engine::GameObject>> m_BoxObjects;
};
