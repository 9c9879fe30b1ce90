#pragma once
// What of the figure's bricks can be seen, so the renderer draws only that: a stud under a
// brick above is left out, and a brick whose every neighbouring cell (the 26 around its
// footprint, none of them below the ground) holds a brick is not drawn at all. Bricks sit
// flush on a grid of one stud by one brick layer; each brick knows its cells (LegoBlock's
// grid fields, set by its builder).
//
// Only bricks standing still and solid on the figure cover: a brick that leaves (its removal
// starts), is shaken or squashed out of its shape, or is drawn see-through uncovers its
// neighbours from that moment, and is itself drawn whole meanwhile. The brick's shell renderer gets the part mesh of
// its footprint (MeshFactory::BrickPart), whose vertices and bounds are those of the whole brick.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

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
        engine::Ref<LegoBlock> brick;
        bool covering = true;
        int moves = 0; // moves under way
        bool seeThrough = false;
    };
    static std::int64_t Key(int x, int layer, int z);
    bool Occupied(int x, int layer, int z) const;
    void Place(LegoBlock& brick, bool covering);
    // Covers again, or no more, after a change of its entry.
    void Update(LegoBlock& brick, Entry& entry);
    // Gives every brick in or around the cells of this one its part mesh anew.
    void RefreshAround(const LegoBlock& brick);
    void Refresh(LegoBlock& brick);

    std::unordered_map<std::int64_t, LegoBlock*> m_Cells; // covering bricks by cell
    std::unordered_map<const LegoBlock*, Entry> m_Entries;
    std::unordered_map<std::int64_t, LegoBlock*> m_AllCells; // every brick of the figure by cell
};
