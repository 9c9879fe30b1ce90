// Loading a 1,000-brick level from its file and building it into a ready figure: the checked
// file load, the template, the level copy with every brick's objects and connection tables,
// and the figure initializer's set-up (bricks initialised and tinted, counts, re-centring).
// Goal: under 20 ms.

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
#include "game/core/CoreSystems.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/levels/LevelManager.h"
#include "game/scene/FigureSetup.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneContext.h"
#include "game/scene/Tuning.h"

namespace {
// Ten layers of 10 x 10 single-stud bricks in six colours; each brick is held by the one
// above it.
std::filesystem::path WriteLevel()
{
    LevelFileData level;
    level.name = "Bench1000";
    // Keys and values are pushed in the same pass, so entry i of one list belongs to entry i of
    // the other; the palette map gets the same pairs.
    for (const auto& [color, value] : DefaultPalette()) {
        level.paletteKeys.push_back(color);
        level.paletteValues.push_back(value);
        level.palette.insert_or_assign(color, value);
    }
    int id = 0;
    for (int layer = 0; layer < 10; ++layer) {
        for (int x = 0; x < 10; ++x) {
            for (int z = 0; z < 10; ++z) {
                BrickRecord b;
                b.id = id;
                // The 1,000 ids don't divide evenly by 6 (1000 = 6 * 166 + 4), so the first four
                // colours get 167 bricks and the last two 166.
                b.color = BRICK_COLORS[id % 6];
                b.position = { x, layer, z };
                // The loops make id = layer * 100 + x * 10 + z, so id + 100 is the same cell one
                // layer up: brick 237 (layer 2, x 3, z 7) is blocked by 337. Layer 9 is left out
                // because its ids would point past 999, the last brick.
                if (layer < 9) {
                    b.blockedBy = { id + 100 };
                }
                level.bricks.push_back(b);
                ++id;
            }
        }
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zezod_bench_level_1000.json";
    const std::string error = SaveLevelFile(level, path);
    if (!error.empty()) {
        throw std::runtime_error(error);
    }
    return path;
}
} // namespace

static void BM_LoadAndBuild1000BrickLevel(benchmark::State& state)
{
    engine::Log::SetPrinting(false);
    const std::filesystem::path path = WriteLevel();
    engine::Engine eng;
    GameAssets assets;
    Tuning tuning(nlohmann::json::object());
    GameSceneSetup setup;
    setup.assets = &assets;
    setup.tuning = &tuning;
    SceneContext ctx { eng.GetScene(), setup, assets, tuning };
    LevelManager* levels = nullptr;
    // The manager goes into ctx before BuildFigureArea receives it. The timed loop later reads
    // ctx.figureInitializer, which nothing else in this function sets.
    eng.GetScene().Batch([&] {
        levels = &eng.GetScene().CreateObject("Levels").AddComponent<LevelManager>();
        ctx.levelManager = levels;
        BuildFigureArea(ctx);
    });
    // One frame runs before the loop, so first-frame work stays out of the timing.
    eng.Step(1.0 / 60.0);

    std::size_t bricks = 0;
    for (auto _ : state) {
        LevelFileResult loaded = LoadLevelFile(path);
        if (!loaded) {
            // The loop must be left after SkipWithError; the code after it still removes the level
            // file.
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        // The level data is moved out of the result here, so loaded.level must not be read
        // afterwards.
        LevelObject& level = LevelObject::CreateTemplate(
            eng.GetScene(), &levels->transform(), std::make_shared<const LevelFileData>(std::move(*loaded.level)));
        // The list holds just this iteration's template, hence index 0 below.
        levels->SetLevelObjects({ level });
        levels->LoadLevel(0);
        bricks = ctx.figureInitializer->Blocks().size();
        benchmark::DoNotOptimize(bricks);

        // Each iteration builds a whole new level, so the loaded copy, the piece holder and the
        // template are all destroyed off the clock, and the frame stepped after that is untimed
        // too.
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
    state.counters["bricks"] = static_cast<double>(bricks);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndBuild1000BrickLevel)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
