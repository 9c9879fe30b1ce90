// Scripted plays to a result: the win, the loss, the rescue from a full buffer, and the taps
// the turn logic refuses on the way.

#include <gtest/gtest.h>

#include "PlayTimings.h"
#include "ScriptedPlay.h"

namespace {
using Json = nlohmann::json;

TEST(Results, WinComesWithTheLastRemovalAndItsPanelTwoSecondsLater)
{
    PlayOutcome play
        = RunPlay({ .level = "turn-2x4.json", .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 2.5\n" });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;

    const int won = t.Frame("game_won");
    EXPECT_EQ(won, t.Frame("brick_removed", { { "brick", 1 } })) << t.Story();
    // The win comes long before the bricks have landed. (A --level file is played outside the
    // catalogue, so no progress is saved; Launch tests the saving of a catalogue level's win.)
    EXPECT_FALSE(t.Has("progress_saved")) << t.Story();
    EXPECT_LT(won, t.Frame("brick_landed", { { "brick", 1 } }));
    EXPECT_EQ(t.FramesBetween("game_won", {}, "panel", { { "panel", "GameWon" } }), WIN_PANEL_FRAMES) << t.Story();
    EXPECT_TRUE(t.Has("sound", { { "type", "GameWin" }, { "f", won + WIN_PANEL_FRAMES } }));
    EXPECT_FALSE(t.Has("game_lost"));
}

TEST(Results, FullBufferLosesThreeSecondsLater)
{
    // Two holds, and no box will ever come for Color_2.
    PlayOutcome play = RunPlay({ .level = "buffer.json",
        .tuning = "one-slot-two-holds.json",
        .script = "tap brick 2\nwait 0.4\ntap brick 3\nwait 3.5\n" });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;

    const int full = t.Frame("buffer_full");
    EXPECT_EQ(full, t.Frame("brick_to_buffer", { { "brick", 3 }, { "hold", 1 } })) << t.Story();
    EXPECT_EQ(t.FramesBetween("buffer_full", {}, "game_lost"), LOSS_CHECK_FRAMES) << t.Story();
    EXPECT_TRUE(t.Has("panel", { { "panel", "GameOver" }, { "f", full + LOSS_CHECK_FRAMES } }));
    EXPECT_TRUE(t.Has("sound", { { "type", "GameLost" }, { "f", full + LOSS_CHECK_FRAMES } }));
    EXPECT_FALSE(t.Has("game_won"));
    EXPECT_FALSE(t.Has("progress_saved", { { "number", 2 } }));
}

TEST(Results, BoxArrivingWithinThreeSecondsOfAFullBufferResumesPlay)
{
    // Three holds. The Color_1 box fills and ships while the three Color_2 singles fill the
    // buffer; its replacement is Color_2 and takes them all before the loss check.
    PlayOutcome play = RunPlay({ .level = "buffer.json",
        .tuning = "one-slot-three-holds.json",
        .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 0.4\ntap brick 2\nwait 0.4\ntap brick 3\nwait 0.4\n"
                  "tap brick 4\nwait 3.5\ntap brick 5\nwait 1\n" });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;

    const int full = t.Frame("buffer_full");
    ASSERT_GE(full, 0) << t.Story();
    const int firstTransfer = t.Frame("buffer_transfer");
    ASSERT_GE(firstTransfer, 0) << t.Story();
    EXPECT_LT(firstTransfer, full + LOSS_CHECK_FRAMES);
    EXPECT_FALSE(t.Has("game_lost")) << t.Story();
    EXPECT_FALSE(t.Has("panel", { { "panel", "GameOver" } }));
    // Taps are taken again after the check: the last brick is accepted and wins the level.
    EXPECT_FALSE(t.Has("tap_dropped")) << t.Story();
    EXPECT_GT(t.Frame("brick_tapped", { { "brick", 5 } }), full + LOSS_CHECK_FRAMES);
    EXPECT_EQ(t.Frame("game_won"), t.Frame("brick_removed", { { "brick", 5 } }));
}

// The last brick of the figure lands on the last free hold position: the level is won as it
// leaves the figure, and the full buffer that follows does not turn the win into a loss.
TEST(Results, LastBrickFillingTheBufferAfterTheWinGivesNoGameOver)
{
    PlayOutcome play = RunPlay({ .level = "last-to-buffer.json",
        .tuning = "one-slot-two-holds.json",
        .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 0.4\ntap brick 2\nwait 4.5\n" });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;

    const int won = t.Frame("game_won");
    EXPECT_EQ(won, t.Frame("brick_removed", { { "brick", 2 } })) << t.Story();
    const int full = t.Frame("buffer_full");
    EXPECT_EQ(full, t.Frame("brick_to_buffer", { { "brick", 2 }, { "hold", 1 } })) << t.Story();
    ASSERT_GT(full, won);
    ASSERT_GT(play.frames, full + LOSS_CHECK_FRAMES) << "the play ended before the loss check";
    EXPECT_EQ(t.FramesBetween("game_won", {}, "panel", { { "panel", "GameWon" } }), WIN_PANEL_FRAMES);
    EXPECT_FALSE(t.Has("game_lost")) << t.Story();
    EXPECT_FALSE(t.Has("panel", { { "panel", "GameOver" } }));
    EXPECT_FALSE(t.Has("sound", { { "type", "GameLost" } }));
}

struct RefusedTap {
    const char* name;
    const char* tuning;
    const char* script;
    int refusedBrick;
    int dropped = 1; // taps that reach the turn logic and are dropped there
};

class RefusedTaps : public ::testing::TestWithParam<RefusedTap> { };

// A refused tap leaves a tap_dropped and nothing else: no removal, no knock, no refusal sound.
TEST_P(RefusedTaps, TapIsDroppedWithoutAnyFeedback)
{
    const RefusedTap& c = GetParam();
    PlayOutcome play = RunPlay({ .level = "buffer.json", .tuning = c.tuning, .script = c.script });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;

    EXPECT_EQ(t.Count("tap_dropped"), c.dropped) << t.Story();
    EXPECT_EQ(t.Has("tap_dropped", { { "brick", c.refusedBrick } }), c.dropped > 0);
    EXPECT_FALSE(t.Has("brick_tapped", { { "brick", c.refusedBrick } }));
    EXPECT_FALSE(t.Has("brick_removed", { { "brick", c.refusedBrick } }));
    EXPECT_FALSE(t.Has("haptic", { { "preset", "RigidImpact" } }));
    EXPECT_FALSE(t.Has("sound", { { "type", "CantRemoveBlock" } }));
}

INSTANTIATE_TEST_SUITE_P(Results, RefusedTaps,
    ::testing::Values(
        // The second tap comes four frames into the first brick's 0.3 s lift.
        RefusedTap { "DuringALift", "one-slot.json", "tap brick 2\nframes 4\ntap brick 3\nwait 0.5\n", 3 },
        // The buffer is full and the loss check is still to come.
        RefusedTap { "WhileTheFullBufferIsDecided", "one-slot-two-holds.json",
            "tap brick 2\nwait 0.4\ntap brick 3\nwait 1\ntap brick 5\nwait 0.5\n", 5 },
        // The game-over panel lies over the figure: the tap is the panel's and reaches no brick.
        RefusedTap { "AfterTheLoss", "one-slot-two-holds.json",
            "tap brick 2\nwait 0.4\ntap brick 3\nwait 3.5\ntap brick 5\nwait 0.5\n", 5, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// blocked.json: brick 1 rests on brick 0. A tap on brick 0 knocks and refuses it and leaves
// the next tap free at once; once brick 1 has gone, brick 0 may be taken.
TEST(Results, BlockedBrickKnocksAndTheNextTapIsTakenAtOnce)
{
    PlayOutcome play
        = RunPlay({ .level = "blocked.json", .script = "tap brick 0\ntap brick 1\nwait 0.5\ntap brick 0\nwait 0.5\n" });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;

    std::optional<Json> refused = t.First("brick_tapped", { { "brick", 0 } });
    ASSERT_TRUE(refused) << t.Story();
    EXPECT_EQ((*refused)["removable"], false);
    const int knock = (*refused)["f"].get<int>();
    EXPECT_TRUE(t.Has("haptic", { { "preset", "RigidImpact" }, { "f", knock } }));
    EXPECT_TRUE(t.Has("sound", { { "type", "CantRemoveBlock" }, { "f", knock } }));
    EXPECT_FALSE(t.Has("brick_removed", { { "brick", 0 }, { "f", knock } }));

    // The script's next tap lands two frames later and is taken.
    EXPECT_FALSE(t.Has("tap_dropped")) << t.Story();
    EXPECT_TRUE(t.Has("brick_tapped", { { "brick", 1 }, { "removable", true }, { "f", knock + 2 } })) << t.Story();
    EXPECT_LT(t.Frame("brick_freed", { { "brick", 0 } }), t.Frame("brick_to_box", { { "brick", 1 } }));
    EXPECT_TRUE(t.Has("brick_tapped", { { "brick", 0 }, { "removable", true } }));
    EXPECT_TRUE(t.Has("brick_to_box", { { "brick", 0 } }));
}

TEST(Results, TapAfterALiftIsTakenAgain)
{
    // The refused brick of the lift case is accepted once the lift has ended.
    PlayOutcome play = RunPlay({ .level = "buffer.json",
        .tuning = "one-slot.json",
        .script = "tap brick 2\nframes 4\ntap brick 3\nwait 0.3\ntap brick 3\nwait 1\n" });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;
    EXPECT_LT(t.Frame("tap_dropped", { { "brick", 3 } }), t.Frame("brick_to_buffer", { { "brick", 2 } }));
    EXPECT_GT(t.Frame("brick_tapped", { { "brick", 3 } }), t.Frame("brick_to_buffer", { { "brick", 2 } })) << t.Story();
    EXPECT_TRUE(t.Has("brick_to_buffer", { { "brick", 3 }, { "hold", 1 } }));
}

} // namespace
