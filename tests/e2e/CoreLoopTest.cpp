// Scripted plays of the core loop on tiny fixture levels: where a tapped brick goes, when a
// box ships and what replaces it, and how buffered bricks leave for a new box.

#include <gtest/gtest.h>

#include "PlayTimings.h"
#include "ScriptedPlay.h"

namespace {
using Json = nlohmann::json;

void ExpectCleanPlay(const PlayOutcome& play)
{
    EXPECT_EQ(play.exitStatus, 0) << play.trace.Story();
    EXPECT_FALSE(play.trace.Has("log", { { "level", "error" } })) << play.trace.Story();
}

struct Placement {
    const char* level;
    Json firstCell;
    Json secondCell;
    bool rotated;
};

class DirectPlacement : public ::testing::TestWithParam<Placement> { };

// Two 1 x 2 bars of the box's colour, tapped one after the other: each flies straight into
// the one open box at the first cell of the row-by-row scan; a 2 x 4 box tries the bar turned
// first, a 3 x 3 box unturned.
TEST_P(DirectPlacement, TappedBarGoesStraightIntoItsBoxAtTheFirstFreeCell)
{
    const Placement& p = GetParam();
    PlayOutcome play = RunPlay({ .level = p.level, .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 1.5\n" });
    ExpectCleanPlay(play);
    const TraceLog& t = play.trace;

    ASSERT_EQ(t.Count("box_spawned"), 1) << t.Story();
    EXPECT_TRUE(t.Has("box_spawned", { { "slot", 0 }, { "color", "Color_1" } }));
    const Json cells[] = { p.firstCell, p.secondCell };
    for (int brick = 0; brick < 2; ++brick) {
        SCOPED_TRACE("brick " + std::to_string(brick));
        EXPECT_TRUE(t.Has("brick_tapped", { { "brick", brick }, { "removable", true } }));
        std::optional<Json> toBox = t.First("brick_to_box", { { "brick", brick } });
        ASSERT_TRUE(toBox) << t.Story();
        EXPECT_EQ((*toBox)["slot"], 0);
        EXPECT_EQ((*toBox)["cell"], cells[brick]);
        EXPECT_EQ((*toBox)["rotated"], p.rotated);
        EXPECT_EQ(t.FramesBetween("brick_tapped", { { "brick", brick } }, "brick_to_box", { { "brick", brick } }),
            LIFT_FRAMES);
        EXPECT_EQ(t.FramesBetween("brick_to_box", { { "brick", brick } }, "brick_landed", { { "brick", brick } }),
            FLY_AND_DROP_FRAMES);
    }
    EXPECT_FALSE(t.Has("brick_to_buffer"));
}

INSTANTIATE_TEST_SUITE_P(CoreLoop, DirectPlacement,
    ::testing::Values(Placement { "turn-2x4.json", { 0, 0 }, { 0, 1 }, true },
        Placement { "turn-3x3.json", { 0, 0 }, { 1, 0 }, false }),
    [](const auto& info) {
        return info.index == 0 ? std::string("TallBoxTurnsFirst") : std::string("SquareBoxUnturned");
    });

// overflow.json on one waiting position: three 2 x 2 bricks of Color_1 for a 2 x 4 box, then
// one of Color_2.
TEST(CoreLoop, FullBoxSendsTheNextBrickToTheBufferShipsWhenLandedAndIsReplacedOnItsSlot)
{
    PlayOutcome play = RunPlay({ .level = "overflow.json",
        .tuning = "one-slot.json",
        .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 0.4\ntap brick 2\nwait 4\ntap brick 3\nwait 3\n" });
    ExpectCleanPlay(play);
    const TraceLog& t = play.trace;

    // Bricks 0 and 1 reserve all eight cells; brick 2 finds no room and waits on hold 0.
    EXPECT_TRUE(t.Has("brick_to_box", { { "brick", 0 }, { "cell", { 0, 0 } } })) << t.Story();
    EXPECT_TRUE(t.Has("brick_to_box", { { "brick", 1 }, { "cell", { 0, 2 } } }));
    EXPECT_FALSE(t.Has("brick_to_box", { { "brick", 2 } }));
    EXPECT_TRUE(t.Has("brick_to_buffer", { { "brick", 2 }, { "hold", 0 } }));
    EXPECT_EQ(t.FramesBetween("brick_tapped", { { "brick", 2 } }, "brick_to_buffer", { { "brick", 2 } }), LIFT_FRAMES);

    // The box ships as its second brick lands, not when its cells were reserved.
    const std::vector<Json> shipped = t.All("box_shipped");
    ASSERT_GE(shipped.size(), 1u) << t.Story();
    EXPECT_EQ(shipped[0]["slot"], 0);
    EXPECT_EQ(shipped[0]["color"], "Color_1");
    EXPECT_EQ(shipped[0]["bricks"], 2);
    EXPECT_EQ(shipped[0]["f"], t.Frame("brick_landed", { { "brick", 1 } }));
    EXPECT_TRUE(t.Has("haptic", { { "preset", "Success" }, { "f", shipped[0]["f"] } }));
    EXPECT_TRUE(t.Has("sound", { { "type", "BoxCompleted" }, { "f", shipped[0]["f"] } }));

    // The same slot gets a new box once the old one has risen away: Color_1 again, because the
    // buffer holds every Color_1 brick not yet in a box. The buffered brick moves in as soon as
    // that box has arrived.
    const std::vector<Json> spawned = t.All("box_spawned");
    ASSERT_EQ(spawned.size(), 3u) << t.Story();
    EXPECT_EQ(spawned[1]["slot"], 0);
    EXPECT_EQ(spawned[1]["color"], "Color_1");
    EXPECT_EQ(spawned[1]["f"].get<int>() - shipped[0]["f"].get<int>(), HIDE_FRAMES);
    std::optional<Json> transfer = t.First("buffer_transfer", { { "brick", 2 } });
    ASSERT_TRUE(transfer) << t.Story();
    EXPECT_EQ((*transfer)["hold"], 0);
    EXPECT_EQ((*transfer)["slot"], 0);
    EXPECT_EQ((*transfer)["cell"], Json({ 0, 0 }));
    EXPECT_EQ((*transfer)["f"].get<int>() - spawned[1]["f"].get<int>(), SPAWN_FRAMES);

    // Brick 2 is the last Color_1 brick: its landing finishes the colour, and its box ships
    // half empty with that one brick. Then the slot serves Color_2, the only demand left.
    ASSERT_EQ(shipped.size(), 3u) << t.Story();
    const int landed2 = t.Frame("brick_landed", { { "brick", 2 } });
    EXPECT_EQ(t.Frame("color_completed", { { "color", "Color_1" } }), landed2);
    EXPECT_EQ(shipped[1]["f"], landed2);
    EXPECT_EQ(shipped[1]["color"], "Color_1");
    EXPECT_EQ(shipped[1]["bricks"], 1);
    EXPECT_EQ(spawned[2]["color"], "Color_2");
    EXPECT_EQ(spawned[2]["slot"], 0);
    EXPECT_EQ(spawned[2]["f"].get<int>() - landed2, HIDE_FRAMES);
    EXPECT_TRUE(t.Has("brick_to_box", { { "brick", 3 }, { "slot", 0 } }));
    EXPECT_EQ(shipped[2]["color"], "Color_2");
    EXPECT_EQ(shipped[2]["bricks"], 1);
}

// buffer.json on one waiting position: the three Color_2 singles go to the buffer first (no
// Color_2 box is open), then the two Color_1 squares fill the Color_1 box.
TEST(CoreLoop, BufferedBricksLeaveOneTenthOfASecondApartWhenTheirBoxArrives)
{
    PlayOutcome play = RunPlay({ .level = "buffer.json",
        .tuning = "one-slot.json",
        .script = "tap brick 2\nwait 0.4\ntap brick 3\nwait 0.4\ntap brick 4\nwait 0.4\n"
                  "tap brick 0\nwait 0.4\ntap brick 1\nwait 5\n" });
    ExpectCleanPlay(play);
    const TraceLog& t = play.trace;

    for (int hold = 0; hold < 3; ++hold) {
        EXPECT_TRUE(t.Has("brick_to_buffer", { { "brick", 2 + hold }, { "hold", hold } })) << t.Story();
    }
    const int shipped = t.Frame("box_shipped", { { "color", "Color_1" } });
    ASSERT_GE(shipped, 0) << t.Story();
    // Every Color_2 brick not yet in a box is in the buffer, so the slot's next box is Color_2.
    const int spawned = t.Frame("box_spawned", { { "color", "Color_2" }, { "slot", 0 } });
    EXPECT_EQ(spawned - shipped, HIDE_FRAMES) << t.Story();

    const std::vector<Json> transfers = t.All("buffer_transfer");
    ASSERT_EQ(transfers.size(), 3u) << t.Story();
    const Json cells[] = { { 0, 0 }, { 1, 0 }, { 0, 1 } };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("transfer " + std::to_string(i));
        EXPECT_EQ(transfers[i]["brick"], 2 + i);
        EXPECT_EQ(transfers[i]["hold"], i);
        EXPECT_EQ(transfers[i]["slot"], 0);
        EXPECT_EQ(transfers[i]["cell"], cells[i]);
        EXPECT_EQ(transfers[i]["rotated"], false);
        EXPECT_EQ(transfers[i]["f"].get<int>() - spawned, SPAWN_FRAMES + i * TRANSFER_FRAMES);
    }

    // The three land, finish Color_2 and ship its box with three of its eight cells filled;
    // the slot then serves the last colour on the figure.
    const int lastLanded = t.Frame("brick_landed", { { "brick", 4 } });
    EXPECT_EQ(t.Frame("color_completed", { { "color", "Color_2" } }), lastLanded);
    EXPECT_TRUE(t.Has("box_shipped", { { "color", "Color_2" }, { "bricks", 3 }, { "f", lastLanded } })) << t.Story();
    EXPECT_EQ(t.Frame("box_spawned", { { "color", "Color_3" }, { "slot", 0 } }) - lastLanded, HIDE_FRAMES);
}

} // namespace

namespace {
// twin-boxes.json on two waiting positions: both Color_1 boxes hold one 2 x 3 brick each when
// Color_1 is finished, so both ship in the same frame and both slots get a Color_2 box in the
// same frame. The first arrival queues both buffered singles; the second, arriving while the
// first pass still waits its 0.1 s, must not queue the one still waiting again.
TEST(CoreLoop, TwoBoxesArrivingTogetherMoveEachBufferedBrickOnce)
{
    PlayOutcome play = RunPlay({ .level = "twin-boxes.json",
        .tuning = "two-slots.json",
        .script = "tap brick 2\nwait 0.4\ntap brick 3\nwait 0.4\ntap brick 0\nwait 0.4\ntap brick 1\nwait 4\n" });
    ExpectCleanPlay(play);
    const TraceLog& t = play.trace;

    const std::vector<Json> shipped = t.All("box_shipped", { { "color", "Color_1" } });
    ASSERT_EQ(shipped.size(), 2u) << t.Story();
    EXPECT_EQ(shipped[0]["f"], shipped[1]["f"]);
    const std::vector<Json> spawned = t.All("box_spawned", { { "color", "Color_2" } });
    ASSERT_EQ(spawned.size(), 2u) << t.Story();
    EXPECT_EQ(spawned[0]["f"], spawned[1]["f"]);

    const std::vector<Json> transfers = t.All("buffer_transfer");
    ASSERT_EQ(transfers.size(), 2u) << t.Story();
    EXPECT_EQ(transfers[0]["brick"], 2);
    EXPECT_EQ(transfers[0]["cell"], Json({ 0, 0 }));
    EXPECT_EQ(transfers[1]["brick"], 3);
    EXPECT_EQ(transfers[1]["cell"], Json({ 1, 0 }));
    EXPECT_EQ(transfers[1]["f"].get<int>() - transfers[0]["f"].get<int>(), TRANSFER_FRAMES);
    EXPECT_EQ(t.Count("brick_landed", { { "brick", 3 } }), 1);
}
} // namespace

namespace {
// refused-slot.json on one slot: its colour sequence asks for a second Color_1 box, which the
// Color_1 limit of one refuses, so the slot is empty; it asks again at once (a box has just
// shipped) and gets a Color_2 box. refused-slot-twice.json asks for Color_1 a third time, so
// the slot stays empty until the Color_2 brick is buffered; then it gets its Color_2 box,
// which takes the brick.
TEST(CoreLoop, EmptySlotAsksAgainWhenABoxShipsOrABrickIsBuffered)
{
    for (const char* level : { "refused-slot.json", "refused-slot-twice.json" }) {
        SCOPED_TRACE(level);
        const bool twice = std::string(level) == "refused-slot-twice.json";
        PlayOutcome play = RunPlay({ .level = level,
            .tuning = "one-slot.json",
            .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 2.5\ntap brick 2\nwait 2\n" });
        ExpectCleanPlay(play);
        const TraceLog& t = play.trace;

        const int refused = t.Frame("box_spawn_refused", { { "slot", 0 }, { "color", "Color_1" } });
        ASSERT_GE(refused, 0) << t.Story();
        EXPECT_EQ(t.Count("box_spawn_refused"), 1);
        const int spawned = t.Frame("box_spawned", { { "slot", 0 }, { "color", "Color_2" } });
        if (twice) {
            EXPECT_EQ(spawned, t.Frame("brick_to_buffer", { { "brick", 2 }, { "hold", 0 } })) << t.Story();
            EXPECT_EQ(t.FramesBetween("box_spawned", { { "color", "Color_2" } }, "buffer_transfer", { { "brick", 2 } }),
                SPAWN_FRAMES);
        } else {
            EXPECT_EQ(spawned, refused) << t.Story();
            EXPECT_TRUE(t.Has("brick_to_box", { { "brick", 2 }, { "slot", 0 } })) << t.Story();
        }
        EXPECT_TRUE(t.Has("brick_landed", { { "brick", 2 } })) << t.Story();
    }
}
} // namespace
