/*
 * Checks the brick buffer: hold positions appear on the second frame, a brick claims the first
 * free one and flies to it, few free positions start a pulse, and per-colour summaries follow
 * position order. The tests push bricks in with MoveBlockToSorting and release positions with
 * TriggerRemoved, then compare the sorter's positions, trace events and log lines. Frames have to
 * be run by hand, since positions, flights and pulses advance with the engine step. The last test
 * drives a single HoldPosition without a sorter.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BoxesFixture.h"
#include "engine/tween/Tweens.h"

namespace {

using boxes_test::BoxesScene;
using boxes_test::LogCapture;

constexpr ColorType C1 = ColorType::Color_1;
constexpr ColorType C2 = ColorType::Color_2;
constexpr ColorType C3 = ColorType::Color_3;
constexpr ColorType C4 = ColorType::Color_4;

// A scene whose buffer has built its positions (one frame after it started).
struct Buffer : BoxesScene {
    Buffer() { Run(2 * boxes_test::STEP); }
    int Pulsing() const
    {
        int n = 0;
        for (const HoldPosition& p : sorter->Positions()) {
            // A position counts as pulsing while it holds a warning sequence, whatever colour its
            // marker shows at that moment.
            n += p.m_WarningSeq ? 1 : 0;
        }
        return n;
    }
    glm::vec4 MarkerColor(int index) const
    {
        // The index must be below the number of positions and the marker must carry a
        // MeshRenderer; the fixture gives one to each marker it makes.
        return sorter->Positions()[static_cast<std::size_t>(index)]
            .PointObject->GetComponent<engine::MeshRenderer>()
            ->GetMaterial(0)
            ->Color();
    }
};

TEST(BlockSorter, HasNoPositionsBeforeItsSecondFrame)
{
    BoxesScene s;
    LegoBlock& brick = s.Brick(C1, { 1, 1 });
    s.Run(boxes_test::STEP);
    EXPECT_FALSE(s.sorter->HasPositions());
    EXPECT_TRUE(s.sorter->GetBlockData().empty());
    EXPECT_EQ(s.sorter->GetFreeSpotCount(), 0);
    EXPECT_EQ(s.sorter->HoldCount(), 6);
    // Captures from here on, so the single expected line can only come from the early
    // MoveBlockToSorting call below.
    LogCapture errors(engine::LogLevel::Error);
    s.sorter->MoveBlockToSorting(brick);
    EXPECT_EQ(errors.lines.size(), 1u) << "no free position: the brick stays where it is";
    EXPECT_FALSE(s.sorter->ColorToCountDict().contains(C1));
    s.Run(boxes_test::STEP);
    ASSERT_TRUE(s.sorter->HasPositions());
    EXPECT_EQ(s.sorter->GetFreeSpotCount(), 6);
    // Marker 2 stands at x = 2.5 * 2 = 5 and y = -4; the offset of 0.5 lifts the position to y =
    // -3.5.
    EXPECT_EQ(s.sorter->Positions()[2].Position, glm::vec3(5.0f, -3.5f, 0.0f)) << "marker plus offset";
    // The fixture creates the markers without a parent, so this parent must have been set by the
    // sorter.
    EXPECT_EQ(s.sorter->Positions()[2].PointObject->transform().Parent(), &s.sorter->m_PositionHolder->transform());
}

TEST(BlockSorter, ABrickTakesTheFirstFreePositionAndFliesThere)
{
    Buffer b;
    std::vector<LegoBlock*> bricks;
    for (int i = 0; i < 4; ++i) {
        bricks.push_back(&b.Brick(C1, { 1, 1 }));
        b.sorter->MoveBlockToSorting(*bricks.back());
    }
    // Bricks hold positions 0 to 3, so freeing 2 opens a gap in front of the unused 4 and 5. The
    // next brick must take the gap, not the end of the row.
    b.sorter->TriggerRemoved(2);
    EXPECT_EQ(b.sorter->ColorToCountDict().at(C1), 3);
    LegoBlock& next = b.Brick(C2, { 2, 2 });
    b.sorter->MoveBlockToSorting(next);
    EXPECT_EQ(b.sorter->Positions()[2].CurrentBlock.Get(), &next) << "taken at once, while still flying";
    EXPECT_FALSE(b.sorter->Positions()[2].IsFree);
    const auto buffered = BoxesScene::Events("brick_to_buffer");
    // Four fillers and the new brick make five events, so index 4 is the brick that went into the
    // gap.
    ASSERT_EQ(buffered.size(), 5u);
    EXPECT_EQ(buffered[4]["hold"], 2);
    EXPECT_EQ(buffered[4]["brick"], next.BlockID());
    b.Run(0.55);
    EXPECT_LT(glm::distance(next.transform().Position(), b.sorter->Positions()[2].Position), 1e-3f);

    LogCapture errors(engine::LogLevel::Error);
    // Position 5 exists but was not filled, and 9 lies past the six positions. Each call logs one
    // error and must leave position 5 free.
    b.sorter->TriggerRemoved(5);
    b.sorter->TriggerRemoved(9);
    EXPECT_EQ(errors.lines.size(), 2u);
    EXPECT_EQ(errors.lines[0], "Data Current Block is Null");
    EXPECT_TRUE(b.sorter->Positions()[5].IsFree);
}

TEST(BlockSorter, FreePositionsPulseAtOrBelowTheWarningCount)
{
    Buffer b;
    int full = 0;
    engine::Subscription sub = b.sorter->OnAllSpotsOccupied.Subscribe([&] { ++full; });
    struct Row {
        int free;
        bool warning;
        int pulsing;
        int full;
    };
    // Row i holds the state after brick i + 1. With a warning count of 2, brick 4 leaves two free
    // positions and both pulse; brick 6 leaves none, so nothing pulses although the warning still
    // counts as playing.
    const std::vector<Row> rows { { 5, false, 0, 0 }, { 4, false, 0, 0 }, { 3, false, 0, 0 }, { 2, true, 2, 0 },
        { 1, true, 1, 0 }, { 0, true, 0, 1 } };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        b.sorter->MoveBlockToSorting(b.Brick(C1, { 1, 1 }));
        EXPECT_EQ(b.sorter->GetFreeSpotCount(), rows[i].free) << "brick " << i + 1;
        EXPECT_EQ(b.sorter->IsWarningPlaying(), rows[i].warning) << "brick " << i + 1;
        EXPECT_EQ(b.Pulsing(), rows[i].pulsing) << "brick " << i + 1;
        EXPECT_EQ(full, rows[i].full) << "brick " << i + 1;
        // Brick 4 has just started the warning and position 5 is still free. The marker's resting
        // colour is grey with equal red and green, so a gap between the two can only come from the
        // pulse.
        if (i == 3) {
            b.Run(0.25);
            EXPECT_GT(b.MarkerColor(5).r - b.MarkerColor(5).g, 0.2f) << "the free marker turns red";
            EXPECT_GT(b.sorter->Positions()[5].PointObject->transform().LocalScale().x, 1.05f);
        }
    }
    EXPECT_EQ(BoxesScene::Events("buffer_full").size(), 1u);

    // One position is free again, which is still under the warning count, yet a removal ends the
    // warning instead of re-evaluating it.
    b.sorter->TriggerRemoved(5);
    EXPECT_FALSE(b.sorter->IsWarningPlaying());
    EXPECT_EQ(b.Pulsing(), 0) << "no pulse until the next brick is buffered";
    EXPECT_EQ(b.MarkerColor(5), glm::vec4(0.8f, 0.8f, 0.8f, 1.0f)) << "the pulse rewound to its start";
    b.sorter->MoveBlockToSorting(b.Brick(C1, { 1, 1 }));
    EXPECT_EQ(full, 2);
}

TEST(BlockSorter, SummariesFollowThePositionOrder)
{
    Buffer b;
    // The bricks land in positions 0 to 4 as C4, C3, C4, C2, C3. Colours are therefore expected by
    // first appearance, C4, C3, C2, and not by enum value.
    for (auto [color, size] : { std::pair { C4, Vector2Int { 2, 3 } }, std::pair { C3, Vector2Int { 1, 1 } },
             std::pair { C4, Vector2Int { 1, 1 } }, std::pair { C2, Vector2Int { 1, 2 } },
             std::pair { C3, Vector2Int { 2, 2 } } }) {
        b.sorter->MoveBlockToSorting(b.Brick(color, size));
    }
    EXPECT_EQ(b.sorter->GetColorList(), (std::vector<ColorType> { C4, C3, C2 }));

    std::vector<int> keys;
    for (const auto& [index, brick] : b.sorter->GetBlocksOfColor(C3)) {
        keys.push_back(index);
        EXPECT_EQ(brick->ColorType(), C3);
    }
    EXPECT_EQ(keys, (std::vector<int> { 1, 4 })) << "keys are position indices";

    const SorterBlockDict data = b.sorter->GetBlockData();
    std::vector<ColorType> order;
    for (const auto& [color, d] : data) {
        order.push_back(color);
    }
    EXPECT_EQ(order, (std::vector<ColorType> { C4, C3, C2 }));
    EXPECT_EQ(data.at(C4).BlockCount, 2);
    EXPECT_EQ(data.at(C4).TotalSpotSize, 7) << "a 2x3 and a 1x1";
    // C3 owns the 1x1 in position 1 and the 2x2 in position 4, so 1 + 4 = 5 cells.
    EXPECT_EQ(data.at(C3).TotalSpotSize, 5);

    LogCapture warnings(engine::LogLevel::Warning);
    EXPECT_TRUE(b.sorter->GetBlocksOfColor(C1).empty());
    EXPECT_TRUE(warnings.Contains("BlockSorter: No blocks found for color Color_1"));
}

TEST(HoldPosition, AMarkerWithoutRendererGetsNoWarning)
{
    engine::Engine eng;
    HoldPosition p;
    p.PlayWarning();
    EXPECT_FALSE(p.m_WarningSeq) << "no marker";
    // The object has no MeshRenderer, so there is a marker but nothing on it to tint.
    p.PointObject = &eng.GetScene().CreateObject("bare");
    p.PlayWarning();
    EXPECT_FALSE(p.m_WarningSeq) << "no renderer";
    // Stopping without a running warning must be harmless and leave no tween behind.
    p.StopWarning();
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

} // namespace
