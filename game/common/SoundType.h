/*
 * Numbers the sounds from 0 without gaps, an order the lookup by name depends on when it counts
 * upwards.
 */
#pragma once

#include <optional>
#include <string_view>

enum class SoundType {
    BlockRemove = 0,
    BlockPlacedOnBox = 1,
    CantRemoveBlock = 2,
    BlockWobble = 3,
    BlockWoosh = 4,
    BoxCompleted = 5,
    GameWin = 6,
    GameLost = 7,
};

std::string_view ToString(SoundType type);
std::optional<SoundType> SoundTypeFromString(std::string_view name);
