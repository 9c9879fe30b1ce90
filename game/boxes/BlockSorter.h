#pragma once
// The buffer: a row of hold positions where a brick waits when no open box of its colour has
// room. A buffered brick flies to the first free position (0.5 s) and idles there, spinning,
// until it is moved into a box and its position is freed (TriggerRemoved). A position counts
// as taken from the moment the brick is sent, while it is still flying.
//
// With m_WarningPlayCount or fewer positions left free after a brick is buffered, the free
// ones pulse red; more than that stops the pulse. Freeing a position stops it too and nothing
// re-evaluates it until the next brick is buffered. Taking the last free position raises
// OnAllSpotsOccupied.
//
// The positions are built one frame after the sorter starts, in the order of
// m_BufferPositions; until then HasPositions() is false, GetBlockData() is empty and
// GetFreeSpotCount() is 0. Positions are addressed by that index, 0 first.

#include <map>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/boxes/HoldPosition.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

namespace engine {
class GameObject;
} // namespace engine

class LegoBlock;

// Buffered bricks of one colour in a summary.
struct SorterBlockData {
    int BlockCount = 0;
    // The sum of their footprint cells.
    int TotalSpotSize = 0;
};

using SorterBlockDict = SerializedDictionary<ColorType, SorterBlockData>;

class BlockSorter : public engine::Component {
public:
    // Buffers a brick on the first free position. The caller makes sure one is free; without
    // one the brick is not moved and an error is logged.
    void MoveBlockToSorting(LegoBlock& block);
    // The placement step of MoveBlockToSorting.
    void SetToNextFreeBufferSpot(LegoBlock& block);
    // Frees position index after its brick was sent to a box. An index outside the buffer is
    // logged as an error and changes nothing.
    void TriggerRemoved(int index);
    // The buffered bricks of one colour keyed by position index (ascending).
    std::map<int, engine::Ref<LegoBlock>> GetBlocksOfColor(ColorType blockColor) const;
    // The colours on taken positions, in position order, each once.
    std::vector<ColorType> GetColorList() const;
    int GetFreeSpotCount() const;
    // A fresh per-colour summary, colours in order of first occurrence along the positions.
    SorterBlockDict GetBlockData() const;
    void UpdateColorDict(ColorType type, int value);

    const ::ColorToCountDict& ColorToCountDict() const { return m_ColorToCountDict; }
    bool HasPositions() const { return m_PositionData.has_value(); }
    int ConfiguredPositionCount() const { return static_cast<int>(m_BufferPositions.size()); }
    // The number of hold positions: the built ones, or the configured markers before that.
    int HoldCount() const
    {
        return m_PositionData ? static_cast<int>(m_PositionData->size()) : ConfiguredPositionCount();
    }
    // The built positions (empty before they exist).
    const std::vector<HoldPosition>& Positions() const;
    bool IsWarningPlaying() const { return m_IsWarningPlaying; }

    // Raised when a brick takes the last free position.
    engine::Notification<> OnAllSpotsOccupied;
    // Raised each time a brick is sent to a hold position, after it took it.
    engine::Notification<> OnBlockBuffered;

    // After the row of markers was moved (a new screen layout): each resting point is read
    // again from its marker and a brick on it, or flying to it, goes straight to the new point.
    void FollowMarkers();

    // Configuration (set by the scene).
    std::vector<engine::Ref<engine::GameObject>> m_BufferPositions;
    engine::Ref<engine::GameObject> m_PositionHolder;
    glm::vec3 m_Offset { 0.0f };
    int m_WarningPlayCount = 2;

protected:
    void Start() override;

private:
    engine::Routine BuildPositions();
    void BuildPositionsNow();
    void TriggerWarningOnRemainingSpots();
    void StopWarningOnRemainingSpots();

    std::optional<std::vector<HoldPosition>> m_PositionData;
    ::ColorToCountDict m_ColorToCountDict;
    bool m_IsWarningPlaying = false;
};
