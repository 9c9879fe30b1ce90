/*
 * Tests how a level's difficulty and fairness are judged, from single game events up to the
 * written tables. PlayObserver is fed hand-made events and decides which refused boxes did harm.
 * LevelReport then condenses many PlayRecords into win rates, labels, Markdown and JSON. The last
 * tests run real plays on a temporary content folder, where careful plays go through PlayLevel and
 * casual ones through PlayLevelHeadless with an event callback.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/AutoplayRun.h"
#include "game/levels/LevelCatalogue.h"
#include "tools/common/levelcheck/LevelPlays.h"
#include "tools/common/levelcheck/LevelReport.h"
#include "tools/common/levelcheck/PlayObserver.h"

namespace {

namespace fs = std::filesystem;

using nlohmann::json;

// Sets only what these tests need; the other fields of the record keep their defaults.
BrickRecord Brick(int id, ColorType color, Vector2Int size)
{
    BrickRecord brick;
    brick.id = id;
    brick.color = color;
    brick.size = size;
    return brick;
}

TEST(PlayObserver, ARefusalIsHarmfulOnlyWhenBricksOfTheColourFindNoRoom)
{
    // A 3x4 level: Color_1 has three 2x2 bricks, Color_2 one 1x2.
    LevelFileData level;
    level.boxType = BoxTypes::_3x4;
    level.bricks = { Brick(0, ColorType::Color_1, { 2, 2 }), Brick(1, ColorType::Color_1, { 2, 2 }),
        Brick(2, ColorType::Color_1, { 2, 2 }), Brick(3, ColorType::Color_2, { 1, 2 }) };
    PlayObserver observer(level);
    // Taking json by value lets a braced list convert at the call. A list of string-led pairs
    // becomes an object, while a list of numbers such as the cell becomes an array.
    auto feed = [&](json e) { observer.OnEvent(e); };
    feed({ { "ev", "box_spawned" }, { "slot", 0 }, { "color", "Color_1" } });
    feed({ { "ev", "box_spawned" }, { "slot", 1 }, { "color", "Color_2" } });
    feed({ { "ev", "brick_removed" }, { "brick", 0 }, { "color", "Color_1" } });
    feed({ { "ev", "brick_to_box" }, { "brick", 0 }, { "slot", 0 }, { "cell", { 0, 0 } }, { "rotated", false } });

    // Two 2x2 bricks left; the open box has a 2x2 hole at (0, 2) and a 1-wide column: one
    // of them has no room.
    feed({ { "ev", "box_spawn_refused" }, { "t", 3.5 }, { "slot", 2 }, { "color", "Color_1" } });
    ASSERT_EQ(observer.HarmfulRefusals().size(), 1u);
    const RefusedSpawn& refusal = observer.HarmfulRefusals().front();
    EXPECT_EQ(refusal.color, "Color_1");
    EXPECT_EQ(refusal.slot, 2);
    EXPECT_DOUBLE_EQ(refusal.seconds, 3.5);
    // Brick 0 is already placed, so bricks 1 and 2 remain. The hole takes one of them, which
    // leaves 2 - 1 = 1 without room.
    EXPECT_EQ(refusal.bricksLeft, 2);
    EXPECT_EQ(refusal.bricksWithoutRoom, 1);

    // The second brick takes the hole; the last one, lifting, still fits nowhere.
    feed({ { "ev", "brick_to_box" }, { "brick", 1 }, { "slot", 0 }, { "cell", { 0, 2 } }, { "rotated", false } });
    // Box 0 now has only its third column free. That is one cell wide, so brick 2 has no room and
    // the refusal joins the harmful ones. The event carries no time, and it still counts.
    feed({ { "ev", "box_spawn_refused" }, { "slot", 2 }, { "color", "Color_1" } });
    EXPECT_EQ(observer.HarmfulRefusals().size(), 2u);

    // Color_2's brick fits its open box (and a colour with nothing left is never harmful).
    feed({ { "ev", "box_spawn_refused" }, { "slot", 2 }, { "color", "Color_2" } });
    // A brick that reaches the box from the buffer counts as placed too, just like one that
    // arrives by brick_to_box.
    feed({ { "ev", "buffer_transfer" }, { "brick", 3 }, { "hold", 0 }, { "slot", 1 }, { "cell", { 0, 0 } },
        { "rotated", false } });
    feed({ { "ev", "box_shipped" }, { "slot", 1 }, { "color", "Color_2" }, { "bricks", 1 } });
    // Box 1 has left, so Color_2 has no open box, but it has no brick left to place either. The
    // refusal raises the total and not the harmful list.
    feed({ { "ev", "box_spawn_refused" }, { "slot", 1 }, { "color", "Color_2" } });
    EXPECT_EQ(observer.HarmfulRefusals().size(), 2u);
    // Two refusals for each colour make four in all, and only the two for Color_1 did harm.
    EXPECT_EQ(observer.RefusalCount(), 4);
    EXPECT_EQ(observer.BoxesShipped(), 1);
}

TEST(PlayObserver, ATurnedPlacementTakesItsCellsTurned)
{
    // A 2x4 box: a 1x2 placed turned at (0, 0) fills row 0, so a second 2x2 (needing rows
    // 1-2 and 3-4) cannot follow the first 2x2 at rows 1-2.
    LevelFileData level;
    level.boxType = BoxTypes::_2x4;
    level.bricks = { Brick(0, ColorType::Color_3, { 1, 2 }), Brick(1, ColorType::Color_3, { 2, 2 }),
        Brick(2, ColorType::Color_3, { 2, 2 }) };
    PlayObserver observer(level);
    observer.OnEvent({ { "ev", "box_spawned" }, { "slot", 0 }, { "color", "Color_3" } });
    observer.OnEvent(
        { { "ev", "brick_to_box" }, { "brick", 0 }, { "slot", 0 }, { "cell", { 0, 0 } }, { "rotated", true } });
    // The cell is column first, then row. Brick 1 covers rows 1 and 2, so only row 3 stays free,
    // which is too low for the last 2x2 brick.
    observer.OnEvent(
        { { "ev", "brick_to_box" }, { "brick", 1 }, { "slot", 0 }, { "cell", { 0, 1 } }, { "rotated", false } });
    observer.OnEvent({ { "ev", "box_spawn_refused" }, { "slot", 1 }, { "color", "Color_3" } });
    ASSERT_EQ(observer.HarmfulRefusals().size(), 1u);
    EXPECT_EQ(observer.HarmfulRefusals().front().bricksWithoutRoom, 1);
}

TEST(LevelReport, AggregatesThePlaysOfALevel)
{
    LevelReport report;
    report.bricks = 60;
    report.label = LevelDifficulty::Medium;
    // With no plays the rate must come out as 0 and not as the NaN of 0 / 0.
    EXPECT_DOUBLE_EQ(report.WinRate(), 0.0);
    EXPECT_FALSE(report.Ships()) << "a level nobody played does not ship";

    PlayRecord won;
    won.won = true;
    won.taps = 60;
    won.seconds = 30.0;
    won.largestBufferUse = 2;
    // Copied first and then overwritten, so a field set on the won play but not here is the same
    // in both.
    PlayRecord lost = won;
    lost.won = false;
    lost.taps = 40;
    lost.seconds = 20.0;
    lost.largestBufferUse = 6;
    // The values are, in order, seconds, slot, colour, bricks left and bricks without room.
    lost.harmful.push_back({ 12.0, 1, "Color_4", 3, 2 });
    report.plays = { won, won, lost, won };

    EXPECT_EQ(report.Wins(), 3);
    EXPECT_DOUBLE_EQ(report.WinRate(), 0.75);
    // Three wins of four are not enough: a single lost careful play keeps a level from shipping.
    EXPECT_FALSE(report.Ships());
    // Lost plays count in the means as well: (60 + 60 + 40 + 60) / 4 = 55 taps and (30 + 30 + 20 +
    // 30) / 4 = 27.5 seconds.
    EXPECT_DOUBLE_EQ(report.MeanTaps(), 55.0);
    EXPECT_DOUBLE_EQ(report.MeanSeconds(), 27.5);
    EXPECT_EQ(report.LargestBufferUse(), 6) << "the worst play counts";
    EXPECT_EQ(report.PlaysWithHarmfulRefusals(), 1);
    // The argument is the number of holds. The worst play filled 6 of 6, which is Hard whatever
    // the brick count.
    EXPECT_EQ(report.BufferRule(6), LevelDifficulty::Hard);

    // The label follows the casual plays alone, whatever the careful ones did.
    EXPECT_EQ(report.Measured(), LevelDifficulty::Hard) << "no casual play, no casual win";
    report.casualPlays = { won, lost, lost, won, won };
    EXPECT_EQ(report.CasualWins(), 3);
    EXPECT_DOUBLE_EQ(report.CasualWinRate(), 0.6);
    // 0.6 lies between the limits of 0.4 and 0.8, so it measures as Medium and matches the label
    // set above.
    EXPECT_EQ(report.Measured(), LevelDifficulty::Medium);
    EXPECT_TRUE(report.LabelAgrees());

    report.plays = { won, won };
    // Only the careful plays decide shipping; the two casual losses are still in the report.
    EXPECT_TRUE(report.Ships());
    // The worst careful play now uses 2 of 6 holds with 60 bricks, so the buffer rule drops to
    // Easy. The measured label stays, as the casual plays have not changed.
    EXPECT_EQ(report.BufferRule(6), LevelDifficulty::Easy);
    EXPECT_EQ(report.Measured(), LevelDifficulty::Medium);
}

// Both limits belong to the easier side: a rate of exactly 0.8 is Easy and exactly 0.4 is Medium.
TEST(LevelReport, DifficultyFromTheCasualWinRate)
{
    struct Case {
        int wins, plays;
        LevelDifficulty expected;
    };
    const Case cases[] = {
        { 32, 32, LevelDifficulty::Easy },
        { 26, 32, LevelDifficulty::Easy }, // 81 %
        { 4, 5, LevelDifficulty::Easy }, // exactly 80 %
        { 25, 32, LevelDifficulty::Medium }, // 78 %
        { 2, 5, LevelDifficulty::Medium }, // exactly 40 %
        { 13, 32, LevelDifficulty::Medium }, // 41 %
        { 12, 32, LevelDifficulty::Hard }, // 38 %
        { 0, 32, LevelDifficulty::Hard },
    };
    for (const Case& c : cases) {
        // The cast comes before the division; in whole numbers 26 / 32 would be 0 and the level
        // would read as Hard.
        EXPECT_EQ(DifficultyFromCasualWinRate(static_cast<double>(c.wins) / c.plays), c.expected)
            << c.wins << " of " << c.plays;
    }
}

// The rows fit three steps. All holds but one in use, or more, is Hard at any length. At most half
// the holds with at most 150 bricks is Easy. The rest is Medium: 5 of 8 is above half, which is 4,
// and below all but one, which is 7.
TEST(LevelReport, BufferRule)
{
    struct Case {
        int use, holds, bricks;
        LevelDifficulty expected;
    };
    const Case cases[] = {
        { 0, 6, 40, LevelDifficulty::Easy },
        { 3, 6, 150, LevelDifficulty::Easy }, // half full, at the brick limit
        { 3, 6, 151, LevelDifficulty::Medium }, // calm but long
        { 0, 6, 300, LevelDifficulty::Medium },
        { 4, 6, 40, LevelDifficulty::Medium },
        { 5, 6, 40, LevelDifficulty::Hard }, // all but one
        { 6, 6, 40, LevelDifficulty::Hard },
        { 5, 6, 300, LevelDifficulty::Hard },
        { 2, 4, 40, LevelDifficulty::Easy }, // other hold counts scale the thresholds
        { 3, 4, 40, LevelDifficulty::Hard },
        { 5, 8, 40, LevelDifficulty::Medium },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BufferRuleDifficulty(c.use, c.holds, c.bricks), c.expected)
            << c.use << " of " << c.holds << " holds, " << c.bricks << " bricks";
    }
}

TEST(LevelReport, TablesNameDisagreeingLabelsAndKeepThePlays)
{
    LevelReport level;
    level.index = 3;
    level.file = "owl.json";
    level.name = "Owl";
    level.bricks = 85;
    level.boxType = BoxTypes::_3x4;
    level.label = LevelDifficulty::Easy;
    PlayRecord play;
    play.seed = 7;
    play.won = true;
    play.taps = 85;
    play.largestBufferUse = 5;
    play.harmful.push_back({ 20.5, 2, "Color_6", 4, 1 });
    level.plays = { play };
    // Only the seed is set, so the play counts as lost through the default of won.
    PlayRecord casualLoss;
    casualLoss.seed = 8;
    // One win in three is 33 %, below the 40 % limit, so the level measures Hard against its label
    // Easy.
    level.casualPlays = { play, casualLoss, casualLoss };

    // 6 is the number of holds, the same value ToJson gets below. The 1 and the 3 match the sizes
    // of plays and casualPlays.
    const std::string md = ToMarkdown({ level }, 6, 1, 3);
    EXPECT_NE(md.find("| 3 | Owl | owl.json | 85 | _3x4 | Easy | Hard (label disagrees) | 1/3 (33 %) | 1/1 |"),
        std::string::npos)
        << md;
    EXPECT_NE(md.find("| 5/6 | Hard |"), std::string::npos) << "the buffer rule's column: " << md;
    EXPECT_NE(md.find("Color_6, 1 of 4 bricks left without room at 20.5 s"), std::string::npos) << md;
    // The careful play had a harmful refusal and still counts as won: the summary goes by the
    // result alone.
    EXPECT_NE(md.find("1 of 1 levels won in every careful play; 0 labels agree"), std::string::npos) << md;
    EXPECT_NE(md.find("0 Easy, 0 Medium, 1 Hard"), std::string::npos) << md;
    EXPECT_NE(md.find("](levels.png)"), std::string::npos) << "the curve is shown above the table";

    const json table = ToJson({ level }, 6);
    EXPECT_EQ(table["holdPositions"], 6);
    EXPECT_EQ(table["levels"][0]["measured"], "Hard");
    EXPECT_EQ(table["levels"][0]["bufferRule"], "Hard");
    EXPECT_EQ(table["levels"][0]["labelAgrees"], false);
    EXPECT_EQ(table["levels"][0]["casualPlays"].size(), 3u);
    // Reads a play back from the table, so a field dropped by either the writer or the reader
    // shows up here.
    const PlayRecord back = PlayRecordFromJson(table["levels"][0]["plays"][0]);
    EXPECT_EQ(back.seed, 7u);
    EXPECT_TRUE(back.won);
    EXPECT_EQ(back.largestBufferUse, 5);
    ASSERT_EQ(back.harmful.size(), 1u);
    EXPECT_EQ(back.harmful[0].color, "Color_6");
    EXPECT_EQ(back.harmful[0].bricksWithoutRoom, 1);
}

// A content folder with the shipped tuning and sounds and the two fixture levels.
class FixtureContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps tests that run side by side in separate processes from sharing, and
        // deleting, one folder.
        m_Dir = fs::temp_directory_path() / ("zezod-catalogue-fixture-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left; creating a link over an
        // existing one would throw.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        const fs::path content = fs::path(ZEZOD_SOURCE_DIR) / "content";
        for (const char* entry : { "tuning.json", "sounds", "particles", "tutorial.json" }) {
            // An entry absent from the content folder is skipped, so no dangling link is made.
            if (fs::exists(content / entry))
                fs::create_symlink(content / entry, m_Dir / entry);
        }
        // The levels come from the fixtures and not from the shipped content, so changes to the
        // real catalogue leave the expected numbers below alone.
        fs::create_directory_symlink(fs::path(ZEZOD_FIXTURES_DIR) / "catalogue" / "levels", m_Dir / "levels");
        m_Base.contentDir = m_Dir.string();
        m_Base.quiet = true;
        m_Catalogue = LoadLevelCatalogue(m_Dir / "levels" / "catalogue.json");
        ASSERT_TRUE(m_Catalogue.errors.empty());
        ASSERT_EQ(m_Catalogue.levels.size(), 3u);
    }
    // remove_all deletes the symbolic links themselves and does not follow them, so the shipped
    // content and the fixtures stay untouched.
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path m_Dir;
    Options m_Base;
    LevelCatalogue m_Catalogue;
};

TEST_F(FixtureContent, PlaysEachSeedAndSpotsAShortBoxLimit)
{
    EXPECT_EQ(HoldPositions(m_Base), 6);

    const std::vector<PlayRecord> calm = PlayLevel(m_Base, 0, m_Catalogue.levels[0].level, { 1, 2 });
    ASSERT_EQ(calm.size(), 2u);
    for (const PlayRecord& play : calm) {
        EXPECT_TRUE(play.won) << play.error;
        EXPECT_EQ(play.taps, 16);
        EXPECT_EQ(play.largestBufferUse, 0);
        // Four boxes fill; the play ends with the win, while the last one is still filling.
        EXPECT_EQ(play.boxesShipped, 3);
        EXPECT_TRUE(play.harmful.empty());
    }
    // The records come back in the order of the seeds passed in.
    EXPECT_EQ(calm[1].seed, 2u);

    // Five 2x2 bricks of one colour for two 3x4 boxes (see the fixture's source).
    const std::vector<PlayRecord> shortLimit = PlayLevel(m_Base, 1, m_Catalogue.levels[1].level, { 1 });
    ASSERT_EQ(shortLimit.size(), 1u);
    EXPECT_TRUE(shortLimit[0].won) << "the figure empties although one brick waits in the buffer";
    // Checked with ASSERT because the next lines index the first entry.
    ASSERT_FALSE(shortLimit[0].harmful.empty());
    EXPECT_EQ(shortLimit[0].harmful[0].color, "Color_1");
    // A 3x4 box holds two 2x2 bricks, one above the other, as the third column is too narrow. Two
    // boxes hold four, so one of the five is left over.
    EXPECT_EQ(shortLimit[0].harmful[0].bricksWithoutRoom, 1);
}

TEST_F(FixtureContent, TheCasualPlayerTakesBricksForTheOpenBoxFirst)
{
    // One box slot, red first, and eight free bricks: a player taking any free brick would
    // take a blue one within the first four taps nearly every time.
    Options casual = m_Base;
    // Overrides only the tuning of a copy; the content folder and the quiet flag still come from
    // the fixture.
    casual.tuning = (fs::path(ZEZOD_FIXTURES_DIR) / "tuning" / "one-slot.json").string();
    casual.player = PlayerKind::Casual;
    // Several seeds, since a player choosing at random could get one order right by luck.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        std::vector<std::string> colours;
        // The callback sees the events of the play and keeps the colours of removed bricks in the
        // order they were taken. The defaults passed to value() let events without these keys go
        // by instead of throwing.
        const PlayResult result = PlayLevelHeadless(casual, 2, seed, [&](const json& e) {
            if (e.value("ev", "") == "brick_removed")
                colours.push_back(e.value("color", ""));
        });
        EXPECT_TRUE(result.won) << "seed " << seed << " " << result.error;
        // Must hold before begin() + 4 is formed below.
        ASSERT_EQ(colours.size(), 8u) << "seed " << seed;
        EXPECT_EQ(
            std::vector<std::string>(colours.begin(), colours.begin() + 4), std::vector<std::string>(4, "Color_1"))
            << "seed " << seed;
    }
}

} // namespace
