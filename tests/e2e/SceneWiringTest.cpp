// The game scene's wiring across reloads: the game manager and the catalogue outlive every
// scene, and the bricks and boxes are made during play, yet each of them works with the
// registry of the scene it plays in.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ScriptedPlay.h"
#include "engine/core/Scene.h"
#include "game/boxes/CompletionBox.h"
#include "game/core/CoreSystems.h"
#include "game/figure/LegoBlock.h"

namespace {

// The one registry of the scene, or nullptr when there is none or more than one.
CoreSystems* OnlyRegistry(engine::Scene& scene)
{
    const auto registries = scene.FindObjectsOfType<CoreSystems>(true);
    return registries.size() == 1 ? registries.front() : nullptr;
}

} // namespace

// The first level is skipped, so the second is built by a reloaded scene: the kept game
// manager fills the new display and the kept catalogue hands the new colour manager the
// level's palette (either failing logs a problem), and every brick and box of the new level
// holds the new registry.
TEST(SceneWiring, AReloadedScenePlaysItsOwnRegistryThroughout)
{
    const std::filesystem::path content = TwoLevelContent();
    LivePlay play({ .script = "frames 5\nbutton skip-level\nframes 30\n", .contentDir = content });
    play.Finish();
    const TraceLog trace = play.Trace();
    ASSERT_EQ(trace.Count("level_loaded"), 2) << trace.Story();
    ASSERT_TRUE(trace.Has("level_loaded", { { "level", 1 } })) << trace.Story();
    for (const char* level : { "error", "warning" }) {
        EXPECT_FALSE(trace.Has("log", { { "level", level } })) << trace.First("log", { { "level", level } })->dump();
    }

    CoreSystems* registry = OnlyRegistry(play.Scene());
    ASSERT_NE(registry, nullptr);
    const auto bricks = play.Scene().FindObjectsOfType<LegoBlock>(true);
    const auto boxes = play.Scene().FindObjectsOfType<CompletionBox>(true);
    ASSERT_FALSE(bricks.empty());
    ASSERT_FALSE(boxes.empty());
    for (const LegoBlock* brick : bricks) {
        EXPECT_EQ(brick->m_CoreSystems.Get(), registry) << "brick " << brick->BlockID();
    }
    for (const CompletionBox* box : boxes) {
        EXPECT_EQ(box->m_CoreSystems.Get(), registry) << "box on slot " << box->Index();
    }
    std::filesystem::remove_all(content);
}
