// The player's comforts played through the real scene: hints, the level map and the record
// kept of each level.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ScriptedPlay.h"
#include "engine/core/Engine.h"
#include "engine/store/Store.h"

namespace fs = std::filesystem;

namespace {
using Json = nlohmann::json;

// hints.json: bricks 0 (1 x 2, under 2), 1 (1 x 1) and 2 (2 x 2 on 0), all for one 2 x 4 box.
// The careful player takes the biggest footprint that goes straight into the box, and a brick
// that frees another for it: 2, then 0, then 1.
constexpr const char* FOLLOW_THREE_HINTS = "button hint\nwait 0.3\ntap brick 2\nwait 1.5\n"
                                           "button hint\nwait 0.3\ntap brick 0\nwait 1.5\n"
                                           "button hint\nwait 0.3\ntap brick 1\nwait 3\n";

// A content folder whose catalogue is two fixture levels; the rest is the shipped content.
fs::path HintsAndBarContent()
{
    const fs::path dir = FreshDir("content");
    const fs::path shipped = fs::path(ZEZOD_SOURCE_DIR) / "content";
    for (const char* entry : { "tuning.json", "tutorial.json", "sounds", "particles" }) {
        fs::create_symlink(shipped / entry, dir / entry);
    }
    fs::create_directories(dir / "levels");
    for (const char* level : { "hints.json", "turn-2x4.json" }) {
        fs::copy_file(FixturePath(std::string("levels/") + level), dir / "levels" / level);
    }
    std::ofstream(dir / "levels" / "catalogue.json") << R"({ "levels": ["hints.json", "turn-2x4.json"] })";
    return dir;
}

std::vector<int> HintedBricks(const TraceLog& t)
{
    std::vector<int> bricks;
    for (const Json& e : t.All("hint")) {
        bricks.push_back(e["brick"].get<int>());
    }
    return bricks;
}

std::optional<int> StoredRecord(const fs::path& data, const char* level, const char* field)
{
    engine::Engine engine;
    engine::Store store(engine);
    store.Open(data / engine::Store::FILE_NAME);
    return store.GetRecordInt(level, field);
}

} // namespace

TEST(Comforts, HintsNameTheCarefulPlayersBrickAndFollowingThreeWinsTheLevel)
{
    PlayOutcome play = RunPlay({ .level = "hints.json", .tuning = "one-slot.json", .script = FOLLOW_THREE_HINTS });
    const TraceLog& t = play.trace;
    ASSERT_EQ(play.exitStatus, 0) << t.Story();
    EXPECT_EQ(HintedBricks(t), (std::vector<int> { 2, 0, 1 })) << t.Story();
    EXPECT_TRUE(t.Has("game_won"));
    EXPECT_EQ(t.Count("haptic", { { "preset", "Selection" } }), 3);

    // None left: the button greys out and a fourth press is refused.
    PlayOutcome fourth = RunPlay({ .level = "hints.json",
        .tuning = "one-slot.json",
        .script = "button hint\nwait 0.3\nbutton hint\nwait 0.3\nbutton hint\nwait 0.3\nbutton hint\n" });
    EXPECT_EQ(fourth.exitStatus, 1) << fourth.trace.Story();
    EXPECT_EQ(fourth.trace.Count("hint"), 3);
}

TEST(Comforts, AHintAskedWhileABrickFliesWaitsForThePlayToSettle)
{
    PlayOutcome play
        = RunPlay({ .level = "hints.json", .tuning = "one-slot.json", .script = "tap brick 2\nbutton hint\nwait 2\n" });
    const TraceLog& t = play.trace;
    ASSERT_EQ(play.exitStatus, 0) << t.Story();
    EXPECT_EQ(HintedBricks(t), std::vector<int> { 0 }) << t.Story();
    EXPECT_GT(t.FramesBetween("brick_to_box", { { "brick", 2 } }, "hint", {}), 0) << t.Story();
}

TEST(Comforts, TheMapReplaysAWonLevelWithoutMovingTheProgress)
{
    const fs::path content = HintsAndBarContent();
    const fs::path data = FreshDir("data");

    // A level not yet reached is locked.
    PlayOutcome locked
        = RunPlay({ .script = "button map\nbutton map-level 1\n", .dataDir = data, .contentDir = content });
    EXPECT_EQ(locked.exitStatus, 1) << locked.trace.Story();
    EXPECT_EQ(locked.trace.Count("level_loaded"), 1);

    PlayOutcome first = RunPlay({ .script = FOLLOW_THREE_HINTS, .dataDir = data, .contentDir = content });
    ASSERT_TRUE(first.trace.Has("progress_saved", { { "level", 1 }, { "number", 2 } })) << first.trace.Story();

    // Level 0 again from the map, won again; the win panel's button goes back to level 1.
    PlayOutcome replay = RunPlay({ .script = std::string("button map\nbutton map-level 0\nwait 0.5\n")
            + FOLLOW_THREE_HINTS + "button next-level\nwait 0.5\n",
        .dataDir = data,
        .contentDir = content });
    const TraceLog& t = replay.trace;
    ASSERT_EQ(replay.exitStatus, 0) << t.Story();
    const std::vector<Json> loads = t.All("level_loaded");
    ASSERT_EQ(loads.size(), 3u) << t.Story();
    EXPECT_EQ(loads[0]["level"], 1);
    EXPECT_EQ(loads[1]["level"], 0);
    EXPECT_EQ(loads[1]["number"], 1);
    EXPECT_EQ(loads[2]["level"], 1);
    EXPECT_EQ(loads[2]["number"], 2);
    EXPECT_TRUE(t.Has("game_won"));
    EXPECT_FALSE(t.Has("progress_saved")) << t.Story();

    PlayOutcome later = RunPlay({ .script = "frames 2\n", .dataDir = data, .contentDir = content });
    EXPECT_TRUE(later.trace.Has("level_loaded", { { "level", 1 }, { "number", 2 } })) << later.trace.Story();
    fs::remove_all(content);
    fs::remove_all(data);
}

TEST(Comforts, TheRecordKeepsTheBestOfTwoPlaysAndTheWinPanelSaysWhenItIsBeaten)
{
    const fs::path content = HintsAndBarContent();
    const fs::path data = FreshDir("data");
    // A slow first play, then a quick replay from the map.
    PlayOutcome slow
        = RunPlay({ .script = "wait 3\ntap brick 2\nwait 1.5\ntap brick 0\nwait 1.5\ntap brick 1\nwait 3\n",
            .dataDir = data,
            .contentDir = content });
    std::optional<Json> first = slow.trace.First("level_record");
    ASSERT_TRUE(first) << slow.trace.Story();
    EXPECT_EQ((*first)["file"], "hints.json");
    EXPECT_EQ((*first)["buffered"], 0);
    EXPECT_EQ((*first)["stars"], 3);
    EXPECT_EQ((*first)["newBest"], false);
    const std::optional<int> slowMillis = StoredRecord(data, "hints.json", "bestMillis");
    ASSERT_TRUE(slowMillis);

    PlayOutcome quick = RunPlay({ .script = "button map\nbutton map-level 0\nwait 0.5\ntap brick 2\nwait 1.5\n"
                                            "tap brick 0\nwait 1.5\ntap brick 1\nwait 3\n",
        .dataDir = data,
        .contentDir = content });
    std::optional<Json> second = quick.trace.First("level_record");
    ASSERT_TRUE(second) << quick.trace.Story();
    EXPECT_EQ((*second)["newBest"], true);
    EXPECT_TRUE(quick.trace.Has("panel", { { "panel", "GameWon" } }));
    EXPECT_LT(StoredRecord(data, "hints.json", "bestMillis").value_or(1 << 30), *slowMillis);
    EXPECT_EQ(StoredRecord(data, "hints.json", "won"), 1);
    EXPECT_EQ(StoredRecord(data, "hints.json", "stars"), 3);
    fs::remove_all(content);
    fs::remove_all(data);
}

TEST(Comforts, ASaveFromBeforeRecordsOpensWithItsProgress)
{
    const fs::path content = HintsAndBarContent();
    const fs::path data = FreshDir("data");
    // Written by the game before records existed: only the key-value table, at level index 1.
    fs::copy_file(FixturePath("saves/before-records.db"), data / engine::Store::FILE_NAME);

    PlayOutcome play
        = RunPlay({ .script = "button map\nbutton map-level 0\nwait 0.5\n", .dataDir = data, .contentDir = content });
    ASSERT_EQ(play.exitStatus, 0) << play.trace.Story();
    EXPECT_TRUE(play.trace.Has("level_loaded", { { "level", 1 }, { "number", 7 } })) << play.trace.Story();
    // Level 0 lies before the current one: reached, so the map opens it.
    EXPECT_TRUE(play.trace.Has("level_loaded", { { "level", 0 }, { "number", 1 } })) << play.trace.Story();
    fs::remove_all(content);
    fs::remove_all(data);
}

TEST(Comforts, ASwipeOnTheMapScrollsItAndOpensNoLevel)
{
    const fs::path content = HintsAndBarContent();
    const fs::path data = FreshDir("data");
    PlayOutcome won = RunPlay({ .script = FOLLOW_THREE_HINTS, .dataDir = data, .contentDir = content });
    ASSERT_EQ(won.exitStatus, 0) << won.trace.Story();

    // The finger goes down on the first row (open: it was won) and slides up the list.
    PlayOutcome swipe = RunPlay({ .script = "button map\nwait 0.3\npress 270 250\nmove 0 -200 0.3\nrelease\nwait 1\n"
                                            "button map-close\nwait 0.3\n",
        .dataDir = data,
        .contentDir = content });
    ASSERT_EQ(swipe.exitStatus, 0) << swipe.trace.Story();
    EXPECT_EQ(swipe.trace.Count("level_loaded"), 1) << swipe.trace.Story();
    // Nothing under the map took the finger: no brick, no turn of the figure.
    EXPECT_FALSE(swipe.trace.Has("brick_tapped"));
    fs::remove_all(content);
    fs::remove_all(data);
}
