/*
 * Names each sound through a switch and finds a sound by trying those same names in turn, so a
 * name is spelled in one place only.
 */
#include "game/common/SoundType.h"

std::string_view ToString(SoundType type)
{
    switch (type) {
    case SoundType::BlockRemove:
        return "BlockRemove";
    case SoundType::BlockPlacedOnBox:
        return "BlockPlacedOnBox";
    case SoundType::CantRemoveBlock:
        return "CantRemoveBlock";
    case SoundType::BlockWobble:
        return "BlockWobble";
    case SoundType::BlockWoosh:
        return "BlockWoosh";
    case SoundType::BoxCompleted:
        return "BoxCompleted";
    case SoundType::GameWin:
        return "GameWin";
    case SoundType::GameLost:
        return "GameLost";
    }
    return "Unknown";
}

std::optional<SoundType> SoundTypeFromString(std::string_view name)
{
    // Counts from 0 up to GameLost, so the values must stay contiguous with GameLost last; a sound
    // numbered after it would have a name but never be found.
    for (int i = 0; i <= static_cast<int>(SoundType::GameLost); ++i) {
        if (ToString(static_cast<SoundType>(i)) == name) {
            return static_cast<SoundType>(i);
        }
    }
    return std::nullopt;
}
