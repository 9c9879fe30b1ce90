/*
 * Runs a level headless once per seed and turns each result, together with what a PlayObserver
 * gathered from the events of that run, into a PlayRecord. It also reads the hold position count
 * from the tuning.
 */
#include "tools/common/levelcheck/LevelPlays.h"

#include "app/AutoplayRun.h"
#include "app/GameSession.h"
#include "game/scene/BoxesSetup.h"
#include "game/scene/Tuning.h"

std::vector<PlayRecord> PlayLevel(const Options& base, int index, const LevelFileData& level,
    const std::vector<std::uint64_t>& seeds, PlayerKind player)
{
    // Copied so that the chosen player replaces the one in base without changing the caller's
    // options.
    Options options = base;
    options.player = player;
    std::vector<PlayRecord> plays;
    for (std::uint64_t seed : seeds) {
        // A new observer for each seed keeps the counts of one play out of the next.
        PlayObserver observer(level);
        const PlayResult result
            = PlayLevelHeadless(options, index, seed, [&](const nlohmann::json& event) { observer.OnEvent(event); });
        PlayRecord play;
        play.seed = seed;
        play.won = result.won;
        play.stuck = result.stuck;
        play.taps = result.taps;
        play.seconds = result.seconds;
        play.largestBufferUse = result.largestBufferUse;
        play.boxesShipped = observer.BoxesShipped();
        play.refusals = observer.RefusalCount();
        play.harmful = observer.HarmfulRefusals();
        play.error = result.error;
        // The game picks its level by index but the observer was given `level`, so differing names
        // mean the two do not match. An error from the run itself is kept.
        if (play.error.empty() && result.name != level.name)
            play.error = "the game played '" + result.name + "', not '" + level.name + "'";
        plays.push_back(std::move(play));
    }
    return plays;
}

int HoldPositions(const Options& base)
{
    Tuning tuning;
    std::string error;
    const std::string content = GameSession::FindContentDir(base.contentDir);
    if (!tuning.Load(content + "/tuning.json", base.tuning, error))
        return 6;
    return HoldPositionCount(tuning);
}
