#pragma once
// A colour with a list of its bricks and their total size. Kept with the brick's data for
// authoring tools; no operation of the game fills or reads it.

#include <vector>

#include "engine/core/Object.h"
#include "game/common/LevelTypes.h"

class LegoBlock;

struct ColorToBlockData {
    ::ColorType ColorType = ::ColorType::NONE;
    std::vector<engine::Ref<LegoBlock>> BlockCount;
    int TotalSizeCount = 0;
};
