// Where a brick is on its way: into a box that is still growing in its spawn animation, and
// out with a shipped box; and which brick leaves which hold when transfer passes overlap.

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "PlayTimings.h"
#include "ScriptedPlay.h"
#include "app/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/input/TouchService.h"
#include "game/boxes/CompletionBox.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/LegoBlock.h"
#include "game/scene/GameQueries.h"

namespace {
using Json = nlohmann::json;

LegoBlock* Brick(LivePlay& play, int id)
{
    for (LegoBlock* b : play.Scene().FindObjectsOfType<LegoBlock>(true)) {
        if (b->BlockID() == id) {
            return b;
        }
    }
    return nullptr;
}

bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// spawn-race.json on one slot: bricks 0 and 1 fill the Color_1 box, which ships; its
// replacement is Color_2 (the colour sequence). Brick 2 (Color_2, 1 x 2, so it goes in
// turned) is tapped so that its lift ends as that box starts to grow: at scale 0, and a few
// frames later. In flight it keeps its own size, never goes NaN, and lands at its size on
// its cells.
TEST(Flight, BrickSentIntoAGrowingBoxKeepsItsSizeAndLandsOnItsCells)
{
    std::set<int> offsets;
    for (int lead = 53; lead <= 57; ++lead) {
        SCOPED_TRACE("tap " + std::to_string(lead) + " frames after the ship");
        LivePlay play({ .level = "spawn-race.json",
            .tuning = "one-slot.json",
            .script = "tap brick 0\nwait 0.4\ntap brick 1\n" });
        int shipped = -1;
        for (int i = 0; i < 300 && shipped < 0; ++i) {
            play.Frames(1);
            shipped = play.Trace().Frame("box_shipped");
        }
        ASSERT_GE(shipped, 0) << play.Trace().Story();
        const glm::vec3 restScale = Brick(play, 0)->transform().LossyScale();
        const auto at = [&] { return static_cast<int>(play.Session().GetEngine().GetClock().frameCount); };
        while (at() < shipped + lead) {
            play.Frames(1);
        }
        auto& touch = play.Session().GetEngine().Service<engine::TouchService>();
        const std::optional<glm::vec2> p = BrickScreenPoint(2);
        ASSERT_TRUE(p);
        touch.InjectDown(4, *p);
        play.Frames(1);
        touch.InjectUp(4, *p);

        LegoBlock* brick = Brick(play, 2);
        float largest = 0.0f;
        float smallest = 1e9f;
        for (int i = 0; i < 120 && !play.Trace().Has("brick_landed", { { "brick", 2 } }); ++i) {
            play.Frames(1);
            const glm::vec3 s = brick->transform().LossyScale();
            ASSERT_TRUE(Finite(s) && Finite(brick->transform().Position())) << "frame " << at();
            largest = std::max({ largest, s.x / restScale.x, s.y / restScale.y, s.z / restScale.z });
            smallest = std::min({ smallest, s.x / restScale.x, s.y / restScale.y, s.z / restScale.z });
        }
        const TraceLog t = play.Trace();
        ASSERT_TRUE(t.Has("brick_landed", { { "brick", 2 } })) << t.Story();
        offsets.insert(
            t.Frame("brick_to_box", { { "brick", 2 } }) - t.Frame("box_spawned", { { "color", "Color_2" } }));
        EXPECT_LT(largest, 1.001f);
        EXPECT_GT(smallest, 0.999f);
        EXPECT_EQ(brick->transform().LocalScale(), glm::vec3(1.0f));
        EXPECT_FLOAT_EQ(brick->transform().LocalPosition().y, 0.0f);
        CompletionBox* box = play.Scene().FindObjectOfType<CompletionBox>();
        EXPECT_TRUE(box->IsCellReserved({ 0, 0 }) && box->IsCellReserved({ 1, 0 }));
        EXPECT_FALSE(t.Has("log", { { "level", "error" } })) << t.Story();
    }
    EXPECT_TRUE(offsets.contains(0) && offsets.contains(2)) << "the taps missed the spawn's first frames";
}

} // namespace

namespace {
// two-passes.json on two slots with eight holds: six Color_2 singles and a Color_3 single
// wait on holds 0 to 6. The Color_1 box ships first and comes back Color_2, whose six bricks
// then leave one every 0.1 s; the Color_4 box ships 22 frames later and comes back Color_3
// while they are still leaving. Each leaving brick frees its own hold, and the Color_3 brick
// leaves 0.1 s after the last Color_2 one.
TEST(Flight, OverlappingTransferPassesMoveEachBrickFromItsOwnHoldATenthApart)
{
    std::string script;
    for (int brick = 0; brick <= 6; ++brick) {
        script += "tap brick " + std::to_string(brick) + "\nwait 0.35\n";
    }
    script += "tap brick 7\nframes 20\ntap brick 8\nwait 5\n";
    PlayOutcome play
        = RunPlay({ .level = "two-passes.json", .tuning = "two-slots-eight-holds.json", .script = script });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;
    EXPECT_FALSE(t.Has("log", { { "level", "error" } })) << t.Story();

    const std::vector<Json> transfers = t.All("buffer_transfer");
    ASSERT_EQ(transfers.size(), 7u) << t.Story();
    // The passes overlap: the Color_3 box arrives before the last Color_2 brick has left.
    const int color3Spawned = t.Frame("box_spawned", { { "color", "Color_3" } });
    ASSERT_GT(color3Spawned, transfers[0]["f"].get<int>()) << t.Story();
    ASSERT_LT(color3Spawned + SPAWN_FRAMES + 1, transfers[5]["f"].get<int>()) << t.Story();
    for (std::size_t i = 0; i < transfers.size(); ++i) {
        SCOPED_TRACE("transfer " + std::to_string(i));
        const int brick = transfers[i]["brick"].get<int>();
        EXPECT_EQ(brick, static_cast<int>(i));
        EXPECT_TRUE(t.Has("brick_to_buffer", { { "brick", brick }, { "hold", transfers[i]["hold"] } })) << t.Story();
        if (i > 0) {
            EXPECT_EQ(transfers[i]["f"].get<int>() - transfers[i - 1]["f"].get<int>(), TRANSFER_FRAMES);
        }
    }
    EXPECT_EQ(transfers[6]["slot"], t.First("box_spawned", { { "color", "Color_3" } }).value()["slot"]);
}
} // namespace

namespace {
// A shipped box rises (1 s after 0.2 s, as before) until all of it is above the top of the
// view, with the bricks it holds; then its slot gets the next box.
TEST(Flight, ShippedBoxRisesOutOfView)
{
    LivePlay play(
        { .level = "spawn-race.json", .tuning = "one-slot.json", .script = "tap brick 0\nwait 0.4\ntap brick 1\n" });
    int shipped = -1;
    for (int i = 0; i < 300 && shipped < 0; ++i) {
        play.Frames(1);
        shipped = play.Trace().Frame("box_shipped");
    }
    ASSERT_GE(shipped, 0) << play.Trace().Story();
    CompletionBox* box = play.Scene().FindObjectOfType<CompletionBox>();
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_TRUE(box && camera && box->m_Renderer);
    auto highestOnScreen = [&] {
        // The largest screen y (the lowest point on the screen) of the box and its bricks.
        const engine::Bounds b = box->m_Renderer->WorldBounds();
        float lowest = camera->WorldToScreenPoint(b.center - glm::vec3(0.0f, b.extents.y, 0.0f)).y;
        for (const auto& ref : box->Blocks()) {
            if (const LegoBlock* brick = ref.Get()) {
                lowest = std::max(lowest, camera->WorldToScreenPoint(brick->transform().Position()).y);
            }
        }
        return lowest;
    };
    EXPECT_GT(highestOnScreen(), 0.0f) << "the box stands in view when it ships";
    play.Frames(HIDE_FRAMES - 2);
    ASSERT_FALSE(play.Trace().Has("box_spawned", { { "color", "Color_2" } })) << "the rise is still under way";
    EXPECT_LT(highestOnScreen(), 0.0f) << "the box is still in view at the end of its rise";
    play.Frames(2);
    EXPECT_EQ(play.Trace().Frame("box_spawned", { { "color", "Color_2" } }) - shipped, HIDE_FRAMES);
}
} // namespace
