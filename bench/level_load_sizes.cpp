// The level loader's cost by level size, up to the limit of MAX_LEVEL_BRICKS (20,000) bricks:
// the checked parse of the file text alone, and the whole build of the level into a ready
// figure (parse, template, the copy with every brick's objects and connections, the figure
// initializer's set-up). The cost per brick should stay flat across the sizes.
// Goals: a 1,000-brick level under 20 ms; a 16,000-brick level under 100 ms.

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/common/LevelFile.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"
#include "game/scene/FigureSetup.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneContext.h"
#include "game/scene/Tuning.h"

namespace {
// Layers of 50 x 50 bricks of every footprint in six colours; each brick is held by the one
// above it.
std::string LevelText(int bricks)
{
    LevelFileData level;
    level.name = "Bench" + std::to_string(bricks);
    for (const auto& [color, value] : DefaultPalette()) {
        level.paletteKeys.push_back(color);
        level.paletteValues.push_back(value);
    }
    level.palette = PaletteFromStoredForm(level.paletteKeys, level.paletteValues);
    const int side = 50;
    for (int id = 0; id < bricks; ++id) {
        BrickRecord b;
        b.id = id;
        b.color = BRICK_COLORS[static_cast<std::size_t>(id % 6)];
        b.position = { id % side, id / (side * side), (id / side) % side };
        if (id + side * side < bricks) {
            b.blockedBy = { id + side * side };
        }
        level.bricks.push_back(b);
    }
    return WriteLevelFile(level);
}
} // namespace

// The brick counts every size table of this file runs, and how it reports them.
static void BrickCounts(benchmark::internal::Benchmark* b)
{
    for (const int bricks : { 1000, 5000, 10000, 16000, 20000 })
        b->Arg(bricks);
    b->Unit(benchmark::kMillisecond)->Complexity();
}

static void BM_ParseLevel(benchmark::State& state)
{
    const std::string text = LevelText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LevelFileResult loaded = ParseLevelFile(text, "bench.json");
        if (!loaded) {
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded.level->bricks.data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["us_per_brick"] = benchmark::Counter(static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ParseLevel)->Apply(BrickCounts);

static void BM_LoadAndBuildLevel(benchmark::State& state)
{
    engine::Log::SetPrinting(false);
    const std::string text = LevelText(static_cast<int>(state.range(0)));
    engine::Engine eng;
    GameAssets assets;
    Tuning tuning(nlohmann::json::object());
    GameSceneSetup setup;
    setup.assets = &assets;
    setup.tuning = &tuning;
    SceneContext ctx { eng.GetScene(), setup, assets, tuning };
    LevelManager* levels = nullptr;
    eng.GetScene().Batch([&] {
        levels = &eng.GetScene().CreateObject("Levels").AddComponent<LevelManager>();
        ctx.levelManager = levels;
        BuildFigureArea(ctx);
    });
    eng.Step(1.0 / 60.0);

    for (auto _ : state) {
        LevelFileResult loaded = ParseLevelFile(text, "bench.json");
        if (!loaded) {
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        LevelObject& level = LevelObject::CreateTemplate(
            eng.GetScene(), &levels->transform(), std::make_shared<const LevelFileData>(std::move(*loaded.level)));
        levels->SetLevelObjects({ level });
        levels->LoadLevel(0);
        benchmark::DoNotOptimize(ctx.figureInitializer->Blocks().size());

        state.PauseTiming();
        for (engine::GameObject* root : eng.GetScene().Roots()) {
            if (root->GetComponent<LevelObject>()) {
                eng.GetScene().Destroy(*root);
            }
        }
        if (engine::Transform* pieces = ctx.figureInitializer->BlockPieceHolder()) {
            eng.GetScene().Destroy(pieces->gameObject());
        }
        eng.GetScene().Destroy(level.gameObject());
        eng.Step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.counters["us_per_brick"] = benchmark::Counter(static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LoadAndBuildLevel)->Apply(BrickCounts);

BENCHMARK_MAIN();
