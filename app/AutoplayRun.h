#pragma once
// Whole headless plays by the built-in player: one level, or the whole catalogue, each in a
// fresh engine with a throw-away save folder, so no run changes the player's progress.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"

struct PlayResult {
    int level = -1; // catalogue index
    std::string name;
    bool won = false;
    bool stuck = false; // the player found nothing to tap for a minute
    int taps = 0;
    double seconds = 0.0; // game time to the result
    int largestBufferUse = 0;
    int bricks = 0;
    std::string error; // the level could not be played at all
};

// Plays one catalogue level (base supplies --content, --tuning, --quiet). onEvent, when set,
// sees every trace event of the run.
PlayResult PlayLevelHeadless(
    const Options& base, int level, std::uint64_t seed, const std::function<void(const nlohmann::json&)>& onEvent = {});
// The number of levels in the catalogue the options select.
int CatalogueSize(const Options& base);

std::string SummaryLine(const PlayResult& r);
// `zezod --headless --autoplay --level all`: every level, a table; status 0 when all are won.
int RunAutoplayAll(const Options& base);
