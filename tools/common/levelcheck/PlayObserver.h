#pragma once
// Watches the trace events of one play and notes every box spawn that the colour sequencing
// refused while bricks of that colour still needed room. Such a refusal means the level's box
// estimate gave the colour too few boxes: the bricks that do not fit the colour's open boxes
// can only go to the buffer, and the slot the box would have taken stays empty for the rest
// of the level.
//
// The observer keeps the cell grid of every open box from the placements in the trace. At a
// refusal it takes the colour's bricks not yet given cells in a box (on the figure, lifting or
// in the buffer) and fits them, largest first, into the free cells of the colour's open boxes,
// either way round; the refusal is harmful when one of them finds no room. The events name
// only bricks and slots, so colours and footprints come from the level.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/common/LevelFile.h"

struct RefusedSpawn {
    double seconds = 0.0; // game time of the refusal
    int slot = -1;
    std::string color; // "Color_3"
    int bricksLeft = 0; // bricks of that colour without cells in a box yet
    int bricksWithoutRoom = 0; // of those, the ones the colour's open boxes cannot take
};

class PlayObserver {
public:
    explicit PlayObserver(const LevelFileData& level);

    // Feed every trace event of the play, in order.
    void OnEvent(const nlohmann::json& event);

    // Refusals of colours whose remaining bricks did not all fit their open boxes.
    const std::vector<RefusedSpawn>& HarmfulRefusals() const { return m_Harmful; }
    // Every refusal, harmful or not (a colour with nothing left to place only leaves a slot empty).
    int RefusalCount() const { return m_Refusals; }
    int BoxesShipped() const { return m_Shipped; }

private:
    struct OpenBox {
        std::string color;
        std::vector<bool> taken; // columns x rows, index x + y * columns
    };

    bool Place(OpenBox& box, Vector2Int cell, int width, int height) const;
    bool Fits(const OpenBox& box, Vector2Int cell, int width, int height) const;

    Vector2Int m_Extent; // columns, rows
    std::map<int, const BrickRecord*> m_Bricks;
    std::map<int, bool> m_Placed; // brick id -> given cells in a box
    std::map<int, OpenBox> m_Boxes; // by slot
    std::vector<RefusedSpawn> m_Harmful;
    int m_Refusals = 0;
    int m_Shipped = 0;
};
