#pragma once
// Starting version, to be completed: a level definition with its box type and difficulty,
// without a figure.

#include "engine/core/Component.h"
#include "game/levels/LevelTypes.h"

class LevelObject : public engine::Component {
public:
    // Configured: the grid of every completion box of the level, and the label on the HUD.
    BoxTypes BoxType = BoxTypes::_3x3;
    LevelDifficulty Difficulty = LevelDifficulty::Easy;
};
