#pragma once
// Watches the trace events of one play and notes every box spawn that the colour sequencing
// refused while bricks of that colour were still outside the boxes. Such a refusal means the
// level's box estimate gave the colour too few boxes: its remaining bricks can only go to the
// buffer, and the slot the box would have taken stays empty for the rest of the level.
//
// Bricks outside the boxes = the colour's bricks in the level minus those of that colour that
// have landed. A landing names only the brick, so colours are learnt from the removals.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/levels/LevelFile.h"

struct RefusedSpawn {
    double seconds = 0.0;  // game time of the refusal
    int slot = -1;
    std::string color;     // "Color_3"
    int bricksLeft = 0;    // bricks of that colour not yet landed in a box
};

class PlayObserver {
public:
    explicit PlayObserver(const LevelFileData& level);

    // Feed every trace event of the play, in order.
    void OnEvent(const nlohmann::json& event);

    // Refusals of colours that still had bricks outside the boxes.
    const std::vector<RefusedSpawn>& HarmfulRefusals() const { return m_Harmful; }
    // Every refusal, harmful or not (a refused colour with no brick left only leaves a slot empty).
    int RefusalCount() const { return m_Refusals; }
    int BoxesShipped() const { return m_Shipped; }

private:
    std::map<std::string, int> m_Total;            // bricks per colour in the level
    std::map<std::string, int> m_Landed;           // bricks per colour landed in a box
    std::map<int, std::string> m_ColorOfBrick;     // from the removals
    std::vector<RefusedSpawn> m_Harmful;
    int m_Refusals = 0;
    int m_Shipped = 0;
};
