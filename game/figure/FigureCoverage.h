#pragma once
// What of the figure's bricks can be seen, so the renderer draws only that: a stud under a
// brick above is left out, and a brick whose every neighbouring cell (the 26 around its
// footprint, none of them below the ground) holds a brick is not drawn at all. Bricks sit
// flush on a grid of one stud by one brick layer; each brick knows its cells (LegoBlock's
// grid fields, set by its builder).
//
// Only bricks standing still and solid on the figure cover: a brick that leaves (its removal
// starts), is shaken or squashed out of its shape, or is drawn see-through uncovers its
// neighbours from that moment, and is itself drawn whole meanwhile. The brick's shell renderer
// gets the part mesh of its footprint (MeshFactory::BrickPart), whose vertices and bounds are
// those of the whole brick.

#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/common/CellGrid.h"

class LegoBlock;

class FigureCoverage {
public:
    // Starts over with these bricks, all standing in their places.
    void Build(const std::vector<engine::Ref<LegoBlock>>& bricks);
    // The brick no longer covers anything, for good (it leaves the figure).
    void Leave(LegoBlock& brick);
    // While moving (a shake, a squash when it is freed), the brick covers nothing and is drawn
    // whole; back in place, it covers again. Calls pair up: it covers once every move has ended.
    void SetMoving(LegoBlock& brick, bool moving);
    // While it is drawn see-through, it covers nothing either (what it covers shows through).
    void SetSeeThrough(LegoBlock& brick, bool seeThrough);

private:
    struct Entry {
        LegoBlock* brick = nullptr;
        glm::ivec3 cell { 0 }; // its grid cell and extent, as the brick has them
        glm::ivec2 extent { 0 };
        bool covering = true;
        int moves = 0; // moves under way
        bool seeThrough = false;
        bool left = false; // it left the figure
    };
    bool Occupied(int x, int layer, int z) const;
    // The brick's entry, or nothing when it is not (or no longer) part of the figure.
    Entry* Find(const LegoBlock& brick);
    void Place(const Entry& entry, bool covering);
    // Covers again, or no more, after a change of its entry.
    void Update(Entry& entry);
    // Gives every brick in or around the cells of this one its part mesh anew.
    void RefreshAround(const LegoBlock& brick);
    // Its part mesh for what is around it (the whole brick without an entry).
    void Refresh(LegoBlock& brick, const Entry* entry) const;

    // Entries stay where they are while the figure stands (cells name them by their place);
    // one that leaves is marked so.
    std::vector<Entry> m_Entries;
    std::vector<std::pair<const LegoBlock*, int>> m_ByBrick; // (brick, entry), by brick
    CellGrid m_Cells; // covering bricks' entries by cell
    CellGrid m_AllCells; // every brick of the figure's entry by cell
};
