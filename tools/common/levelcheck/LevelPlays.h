#pragma once
// Plays one catalogue level with a built-in player, once per seed, in this process, and
// records each play with the box spawns that were refused while bricks of the colour remained.
// The game's engine is a per-process global: call this from one thread at a time.

#include <cstdint>
#include <vector>

#include "app/Options.h"
#include "game/common/LevelFile.h"
#include "tools/common/levelcheck/LevelReport.h"

// base supplies --content and --tuning; level is the file data of catalogue entry `index`.
std::vector<PlayRecord> PlayLevel(const Options& base, int index, const LevelFileData& level,
    const std::vector<std::uint64_t>& seeds, PlayerKind player = PlayerKind::Careful);

// The hold positions of the tuning that base selects (content/tuning.json with --tuning laid
// over it); 6 when the tuning cannot be read.
int HoldPositions(const Options& base);
