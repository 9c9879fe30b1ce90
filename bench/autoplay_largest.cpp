// A whole headless play of the largest shipped level (most bricks in the catalogue, found at
// run time) by the built-in player, at the fixed 1/60 s step with the null renderer and sound
// device. Reported as game seconds simulated per wall second (game_s_per_s); the higher, the
// faster level checks and replays run.

#include <string>

#include <benchmark/benchmark.h>

#include "app/AutoplayRun.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "game/levels/LevelCatalogue.h"

namespace {

struct Largest {
    int index = -1;
    std::string name;
    int bricks = 0;
};

Largest FindLargestLevel()
{
    const std::string content = GameSession::FindContentDir("");
    const LevelCatalogue catalogue = LoadLevelCatalogue(content + "/levels/catalogue.json");
    Largest largest;
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        const LevelFileData& level = catalogue.levels[i].level;
        if (static_cast<int>(level.bricks.size()) > largest.bricks) {
            largest = { static_cast<int>(i), level.name, static_cast<int>(level.bricks.size()) };
        }
    }
    return largest;
}

void BM_AutoplayLargestLevel(benchmark::State& state)
{
    engine::Log::SetPrinting(false);
    const Largest largest = FindLargestLevel();
    if (largest.index < 0) {
        state.SkipWithError("the catalogue holds no playable level");
        return;
    }
    Options base;
    base.quiet = true;
    double gameSeconds = 0.0;
    PlayResult result;
    for (auto _ : state) {
        result = PlayLevelHeadless(base, largest.index, 1);
        gameSeconds += result.seconds;
    }
    if (!result.error.empty()) {
        state.SkipWithError(result.error.c_str());
        return;
    }
    state.SetLabel(largest.name + (result.won ? ", won" : result.stuck ? ", stuck" : ", lost"));
    state.counters["bricks"] = largest.bricks;
    state.counters["taps"] = result.taps;
    state.counters["game_s"] = result.seconds;
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_AutoplayLargestLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
