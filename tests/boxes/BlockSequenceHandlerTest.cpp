/*
 * Checks how the colour of the next box is chosen, first by rule and then by a fixed order. The
 * rule tests give a bare BlockSequenceHandler hand-made inputs, with box limits deciding which
 * colours may be spawned at all. The later tests use BoxesScene, where the handler works with real
 * bricks, a sorter and a box area. There the sequence index moves on with each entry handed out,
 * even when no box comes of it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BoxesFixture.h"

namespace {

using boxes_test::BoxesScene;

// One situation and the colour that must come out of it. Rows are filled by position, so the order
// of these members has to match the braces in RuleCases().
struct RuleCase {
    const char* what;
    ColorToCountDict limits;
    SerializedDictionary<ColorType, CurrentBoxState> boxes;
    SerializedDictionary<ColorType, SorterBlockData> buffer;
    SerializedDictionary<ColorType, int> removable;
    SerializedDictionary<ColorType, int> outstanding;
    int freeHolds = 6;
    ColorType expected;
};

constexpr ColorType C1 = ColorType::Color_1;
constexpr ColorType C2 = ColorType::Color_2;
constexpr ColorType C3 = ColorType::Color_3;
constexpr ColorType C4 = ColorType::Color_4;
constexpr ColorType C5 = ColorType::Color_5;
constexpr ColorType C6 = ColorType::Color_6;

std::vector<RuleCase> RuleCases()
{
    // The test sets the threshold to 2: rows with 3 or 6 free holds use demand, those with 2, 1 or
    // 0 use buffer relief. A completely buffered colour goes before both: in the first row Color_3
    // has 2 bricks buffered and 2 outstanding, so it beats the 12 removable of Color_2. In the row
    // where cells fill a box, the 9 of Color_6 equals the capacity, so it wins without a limit.
    return {
        { "the buffer holding every outstanding brick of a spawnable colour wins even with room",
            { { C2, 1 }, { C3, 1 } }, {}, { { C3, { 2, 3 } } }, { { C2, 12 } }, { { C2, 6 }, { C3, 2 } }, 6, C3 },
        { "a whole buffered colour without box limit is passed over", { { C2, 1 } }, {}, { { C3, { 2, 3 } } },
            { { C2, 4 } }, { { C2, 6 }, { C3, 2 } }, 6, C2 },
        { "demand: equal scores keep the colour entered first", { { C2, 1 }, { C4, 1 } }, {}, {},
            { { C2, 6 }, { C4, 6 } }, { { C2, 3 }, { C4, 3 } }, 6, C2 },
        { "demand: an open box's free cells lower its colour's score", { { C2, 1 }, { C4, 1 } }, { { C2, { 1, 4 } } },
            {}, { { C2, 6 }, { C4, 6 } }, { { C2, 3 }, { C4, 3 } }, 6, C4 },
        { "demand: a higher score without box limit is passed over", { { C4, 1 } }, {}, {}, { { C2, 9 }, { C4, 1 } },
            { { C2, 3 }, { C4, 1 } }, 3, C4 },
        { "demand: the first spawnable colour is the best so far even with a negative score", { { C2, 1 } },
            { { C2, { 2, 10 } } }, {}, { { C2, 2 } }, { { C2, 5 } }, 3, C2 },
        { "buffer relief: equal counts go to the later colour", { { C5, 1 }, { C6, 1 } }, {},
            { { C5, { 2, 2 } }, { C6, { 2, 2 } } }, { { C5, 4 }, { C6, 4 } }, { { C5, 4 }, { C6, 4 } }, 2, C6 },
        { "buffer relief: more bricks beat fewer", { { C5, 1 }, { C6, 1 } }, {}, { { C5, { 3, 3 } }, { C6, { 2, 2 } } },
            {}, { { C5, 4 }, { C6, 4 } }, 1, C5 },
        { "buffer relief: cells that fill a box win without a box limit", { { C5, 1 } }, {},
            { { C5, { 1, 1 } }, { C6, { 2, 9 } } }, {}, { { C5, 4 }, { C6, 4 } }, 0, C6 },
        { "demand with nothing spawnable gives Color_1", { { C3, 0 } }, {}, {}, { { C2, 5 }, { C3, 5 } },
            { { C2, 3 }, { C3, 3 } }, 6, C1 },
        { "buffer relief with nothing spawnable gives Color_1", {}, {}, { { C4, { 1, 2 } } }, {}, { { C4, 3 } }, 2,
            C1 },
    };
}

TEST(BlockSequenceRules, ChooseByWholeColourDemandAndBufferRelief)
{
    engine::Engine eng;
    auto& seq = eng.GetScene().CreateObject("seq").AddComponent<BlockSequenceHandler>();
    seq.m_MinimumSpotCount = 2;
    for (const RuleCase& c : RuleCases()) {
        // One handler serves all rows, so each call must replace the previous limits. The last row
        // depends on it: Color_4 had a limit in earlier rows, and Color_1 is expected because that
        // limit is gone.
        seq.UpdateBoxLimits(c.limits);
        BlockSequenceHandler::RuleInputs in;
        in.capacity = 9;
        in.boxState = &c.boxes;
        in.bufferData = &c.buffer;
        in.removable = &c.removable;
        in.outstanding = &c.outstanding;
        in.freeHoldPositions = c.freeHolds;
        // Names are compared instead of enum values so that a failure prints readable colours.
        EXPECT_EQ(ToString(seq.ApplyRules(in)), std::string(ToString(c.expected))) << c.what;
    }
}

TEST(BlockSequenceRules, LimitsAddUpAndCountDown)
{
    engine::Engine eng;
    auto& seq = eng.GetScene().CreateObject("seq").AddComponent<BlockSequenceHandler>();
    EXPECT_FALSE(seq.CanSpawnBox());
    seq.UpdateBoxLimits({ { C1, 1 }, { C2, 0 } });
    EXPECT_TRUE(seq.CanSpawnBox());
    EXPECT_TRUE(seq.CanSpawnBoxOfColor(C1));
    EXPECT_FALSE(seq.CanSpawnBoxOfColor(C2)) << "an entry of 0";
    EXPECT_FALSE(seq.CanSpawnBoxOfColor(C3)) << "no entry";
    // This uses up the one box of Color_1. The 0 entry of Color_2 does not count, so no box can be
    // spawned at all. Reducing a colour that has no entry throws rather than creating one.
    seq.ReduceBoxCountOfColor(C1);
    EXPECT_FALSE(seq.CanSpawnBox());
    EXPECT_THROW(seq.ReduceBoxCountOfColor(C3), std::out_of_range);
}

TEST(BlockSequenceRules, BeforeTheHoldPositionsExistEveryConfiguredOneCountsAsFree)
{
    // Six configured positions, none built yet, threshold 5: the demand rule applies (6 > 5).
    BoxesScene s({ .waitingPositions = 1, .holdPositions = 6, .warningPlayCount = 2, .minimumSpotCount = 5 });
    s.Brick(C2, { 2, 3 });
    s.Brick(C4, { 1, 1 });
    s.sequencer->UpdateBoxLimits({ { C2, 1 }, { C4, 1 } });
    ASSERT_FALSE(s.sorter->HasPositions());
    EXPECT_EQ(s.sequencer->GetRecommendedSpawnColor(), C2);
    // The comparison is strict: 6 free positions are not more than 6, so demand no longer applies,
    // and an empty buffer offers no colour but the default Color_1.
    s.sequencer->m_MinimumSpotCount = 6; // now buffer relief, with an empty buffer
    EXPECT_EQ(s.sequencer->GetRecommendedSpawnColor(), C1);
}

TEST(BlockSequenceOrder, EntriesGoOutInOrderToFirstAndReplacementBoxesIncludingRefusedOnes)
{
    BoxesScene s;
    for (int i = 0; i < 12; ++i) {
        s.Brick(i % 2 ? C2 : C1, { 1, 1 });
    }
    // Color_3 has no box left: its entry leaves slot 1 empty and is used up.
    s.StartLevel(BoxTypes::_2x4, { { C1, 3 }, { C2, 2 } }, { C1, C3, C2, C2, C1 });
    ASSERT_NE(s.area->BoxAt(0), nullptr);
    EXPECT_EQ(s.area->BoxAt(1), nullptr);
    ASSERT_NE(s.area->BoxAt(2), nullptr);
    EXPECT_EQ(s.area->BoxAt(2)->ColorType(), C2);
    // Three entries are used although just two boxes exist, because the refused one counts as
    // well.
    EXPECT_EQ(s.sequencer->ColorSequenceIndex(), 3);
    const auto refused = BoxesScene::Events("box_spawn_refused");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0]["slot"], 1);
    EXPECT_EQ(refused[0]["color"], "Color_3");
    // One box object was never initialised: it waits hidden in the pool for the empty slot.
    int hidden = 0;
    // The search has to include inactive objects, or the hidden box would be missed.
    for (CompletionBox* box : s.eng.GetScene().FindObjectsOfType<CompletionBox>(true)) {
        const bool unused = box->ColorType() == ColorType::NONE;
        hidden += unused ? 1 : 0;
        EXPECT_EQ(box->gameObject().ActiveSelf(), !unused) << box->gameObject().Name();
    }
    EXPECT_EQ(hidden, 1);

    // Replacements take entries four and five.
    s.Run(0.4);
    // Completing a box frees its slot, and the replacement for slot 0 takes the fourth entry,
    // Color_2. That is the second and last box its limit of 2 allows.
    s.area->BoxAt(0)->TriggerCompleted();
    s.Run(1.3);
    ASSERT_NE(s.area->BoxAt(0), nullptr);
    EXPECT_EQ(s.area->BoxAt(0)->ColorType(), C2);
    s.area->BoxAt(2)->TriggerCompleted();
    s.Run(1.3);
    ASSERT_NE(s.area->BoxAt(2), nullptr);
    EXPECT_EQ(s.area->BoxAt(2)->ColorType(), C1);
    // Two replacements moved the index from 3 to 5, so the empty slot 1 drew no further entry.
    EXPECT_EQ(s.sequencer->ColorSequenceIndex(), 5);
}

} // namespace
