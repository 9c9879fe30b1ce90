/*
 * Replays a play's trace into a picture of the open boxes and judges each refused spawn against
 * it. The constructor indexes the level's bricks by id; OnEvent then updates the boxes by slot and
 * the set of placed bricks, and on a refusal tries to pack what is left into copies of the boxes.
 * Order matters, because a refusal is judged by the state that the earlier events left behind.
 */
#include "tools/common/levelcheck/PlayObserver.h"

#include <algorithm>

#include "game/common/BoxEstimate.h"

PlayObserver::PlayObserver(const LevelFileData& level)
    : m_Extent(GetBoxIntVector(level.boxType))
{
    // The map points into level.bricks, so the level must outlive the observer and its brick list
    // must not change meanwhile.
    for (const BrickRecord& brick : level.bricks)
        m_Bricks[brick.id] = &brick;
}

bool PlayObserver::Fits(const OpenBox& box, Vector2Int cell, int width, int height) const
{
    if (cell.x < 0 || cell.y < 0 || cell.x + width > m_Extent.x || cell.y + height > m_Extent.y)
        return false;
    for (int x = cell.x; x < cell.x + width; ++x) {
        for (int y = cell.y; y < cell.y + height; ++y) {
            if (box.taken[static_cast<std::size_t>(x + y * m_Extent.x)])
                return false;
        }
    }
    return true;
}

// All or nothing: when the brick does not fit, the box is left untouched, so callers can try one
// cell after another.
bool PlayObserver::Place(OpenBox& box, Vector2Int cell, int width, int height) const
{
    if (!Fits(box, cell, width, height))
        return false;
    for (int x = cell.x; x < cell.x + width; ++x) {
        for (int y = cell.y; y < cell.y + height; ++y)
            box.taken[static_cast<std::size_t>(x + y * m_Extent.x)] = true;
    }
    return true;
}

void PlayObserver::OnEvent(const nlohmann::json& event)
{
    const std::string ev = event.value("ev", "");
    if (ev == "box_spawned") {
        // A new box starts with all cells free and replaces whatever the slot held before.
        m_Boxes[event.value("slot", -1)]
            = { event.value("color", ""), std::vector<bool>(static_cast<std::size_t>(m_Extent.x * m_Extent.y)) };
    } else if (ev == "box_shipped") {
        ++m_Shipped;
        m_Boxes.erase(event.value("slot", -1));
    } else if (ev == "brick_to_box" || ev == "buffer_transfer") {
        auto brick = m_Bricks.find(event.value("brick", -1));
        if (brick == m_Bricks.end())
            return;
        // Marked before the box and cell are checked, so a brick whose event lacks a usable cell
        // still no longer counts as waiting.
        m_Placed[brick->first] = true;
        auto box = m_Boxes.find(event.value("slot", -1));
        const auto cell = event.value("cell", std::vector<int> {});
        if (box == m_Boxes.end() || cell.size() != 2)
            return;
        const Vector2Int size = brick->second->size;
        const bool rotated = event.value("rotated", false);
        Place(box->second, { cell[0], cell[1] }, rotated ? size.y : size.x, rotated ? size.x : size.y);
    } else if (ev == "box_spawn_refused") {
        ++m_Refusals;
        RefusedSpawn refusal;
        refusal.seconds = event.value("t", 0.0);
        refusal.slot = event.value("slot", -1);
        refusal.color = event.value("color", "");
        // Copies, because the trial packing below fills cells that are still free in the real
        // boxes.
        std::vector<OpenBox> boxes;
        for (const auto& [slot, box] : m_Boxes) {
            if (box.color == refusal.color)
                boxes.push_back(box);
        }
        std::vector<Vector2Int> waiting;
        for (const auto& [id, brick] : m_Bricks) {
            if (ToString(brick->color) == refusal.color && !m_Placed.contains(id))
                waiting.push_back(brick->size);
        }
        // Larger areas go first, before small bricks can break up the free space.
        std::sort(waiting.begin(), waiting.end(), [](Vector2Int a, Vector2Int b) { return a.x * a.y > b.x * b.y; });
        refusal.bricksLeft = static_cast<int>(waiting.size());
        for (Vector2Int size : waiting) {
            bool placed = false;
            // Bricks placed earlier in this trial keep their cells, so the waiting bricks compete
            // for room. Without an open box of the colour, each waiting brick counts as having no
            // room.
            for (OpenBox& box : boxes) {
                for (int y = 0; y < m_Extent.y && !placed; ++y) {
                    for (int x = 0; x < m_Extent.x && !placed; ++x)
                        placed = Place(box, { x, y }, size.x, size.y) || Place(box, { x, y }, size.y, size.x);
                }
                if (placed)
                    break;
            }
            refusal.bricksWithoutRoom += placed ? 0 : 1;
        }
        if (refusal.bricksWithoutRoom > 0)
            m_Harmful.push_back(refusal);
    }
}
