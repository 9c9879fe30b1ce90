/*
 * Checks a single completion box: the search for free cells, reservation, the flight of bricks
 * into it, and its reuse after shipping. FindSpot proposes a cell and an orientation, PlaceObject
 * reserves the footprint, and AddLegoToGridPos sends the brick there. Reserved and landed cells
 * are counted apart, and a box ships only when the landed ones fill it. Two table-driven suites
 * cover the search and the resting place of a brick; the other tests step the engine through
 * animations.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BoxesFixture.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/figure/GridPositioner.h"

namespace {

using boxes_test::BoxesScene;
using boxes_test::LogCapture;

// One search step. When nothing fits, cell is empty and rotated is still expected to be false.
struct Placement {
    Vector2Int footprint;
    std::optional<Vector2Int> cell; // expected spot, none when nothing fits
    bool rotated = false;
};

struct SpotCase {
    const char* what;
    BoxTypes type;
    std::vector<Vector2Int> reserved; // 1 x 1 cells reserved beforehand
    // Order matters: each placement that is found stays reserved and narrows the search for the
    // next one.
    std::vector<Placement> placements; // found and reserved one after the other
};

class SpotSearch : public ::testing::TestWithParam<SpotCase> { };

TEST_P(SpotSearch, FindsTheFirstFreeRectangleRowByRow)
{
    engine::Engine eng;
    CompletionBox& box = CompletionBoxTemplate::ForType(GetParam().type)->Instantiate(eng.GetScene(), nullptr);
    // Required before the search, since FindSpot finds nothing in a box that has not been
    // initialised.
    box.Init(0, ColorType::Color_1, nullptr);
    for (Vector2Int cell : GetParam().reserved) {
        box.PlaceObject(cell, { 1, 1 }, false);
    }
    for (const Placement& p : GetParam().placements) {
        // Starts as true, so a search that forgot to write its output would fail the rows that
        // expect false.
        bool rotated = true;
        const std::optional<Vector2Int> cell = box.FindSpot(p.footprint, rotated);
        // Stops the test on a mismatch, because the expected cell is dereferenced below once a
        // cell has been found.
        ASSERT_EQ(cell.has_value(), p.cell.has_value()) << GetParam().what;
        EXPECT_EQ(rotated, p.rotated) << GetParam().what;
        // Has to be asked before PlaceObject, which would take the very cells the answer depends
        // on.
        EXPECT_EQ(box.CanPlaceBlockWithDimension(p.footprint), p.cell.has_value()) << GetParam().what;
        if (cell) {
            EXPECT_EQ(*cell, *p.cell) << GetParam().what << " at (" << cell->x << ", " << cell->y << ")";
            box.PlaceObject(*cell, p.footprint, rotated);
        }
    }
}

// Cells are (x, y) with x running fastest, and a footprint lists its x extent first. With (0, 2)
// reserved in a 3x3 box, an unturned 2x3 at (0, 0) would need that cell, but turned it covers only
// rows 0 and 1. With (0, 1) reserved, an unturned 1x2 would fit at (1, 0), yet the turned one at
// (0, 0) is found first. In the 4x4 box, two 2x3 bricks fill rows 0 to 2, so a 2x2 no longer fits
// and a 1x1 goes to (0, 3).
INSTANTIATE_TEST_SUITE_P(Boxes, SpotSearch,
    ::testing::Values(
        SpotCase { "3x3 fills row by row along the first index", BoxTypes::_3x3, {},
            { { { 1, 1 }, Vector2Int { 0, 0 } }, { { 1, 1 }, Vector2Int { 1, 0 } }, { { 1, 1 }, Vector2Int { 2, 0 } },
                { { 1, 1 }, Vector2Int { 0, 1 } }, { { 1, 1 }, Vector2Int { 1, 1 } }, { { 1, 1 }, Vector2Int { 2, 1 } },
                { { 1, 1 }, Vector2Int { 0, 2 } }, { { 1, 1 }, Vector2Int { 1, 2 } }, { { 1, 1 }, Vector2Int { 2, 2 } },
                { { 1, 1 }, std::nullopt } } },
        SpotCase { "1x2 goes turned first in a 2x4 box", BoxTypes::_2x4, {},
            { { { 1, 2 }, Vector2Int { 0, 0 }, true }, { { 1, 2 }, Vector2Int { 0, 1 }, true },
                { { 2, 3 }, std::nullopt } } },
        SpotCase { "1x2 goes unturned in a 3x3 box", BoxTypes::_3x3, {}, { { { 1, 2 }, Vector2Int { 0, 0 }, false } } },
        SpotCase { "1x2 goes unturned in a 3x4 box", BoxTypes::_3x4, {}, { { { 1, 2 }, Vector2Int { 0, 0 }, false } } },
        SpotCase { "2x2 is never turned, also in a 2x4 box", BoxTypes::_2x4, {},
            { { { 2, 2 }, Vector2Int { 0, 0 } }, { { 2, 2 }, Vector2Int { 0, 2 } }, { { 2, 2 }, std::nullopt } } },
        SpotCase { "a 2x3 brick turns when only the turned rectangle fits at the cell", BoxTypes::_3x3, { { 0, 2 } },
            { { { 2, 3 }, Vector2Int { 0, 0 }, true } } },
        SpotCase { "the earlier cell wins over the first orientation", BoxTypes::_3x3, { { 0, 1 } },
            { { { 1, 2 }, Vector2Int { 0, 0 }, true } } },
        SpotCase { "a rectangle that would extend past the grid is refused", BoxTypes::_3x4,
            { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, { 0, 2 }, { 1, 2 } },
            { { { 2, 3 }, std::nullopt }, { { 1, 3 }, Vector2Int { 2, 0 } } } },
        SpotCase { "4x4 boxes have their own 4 x 4 grid", BoxTypes::_4x4, {},
            { { { 2, 3 }, Vector2Int { 0, 0 } }, { { 2, 3 }, Vector2Int { 2, 0 } }, { { 2, 2 }, std::nullopt },
                { { 1, 1 }, Vector2Int { 0, 3 } } } }));

TEST(CompletionBoxGrid, CountsCellsBeforeInitAndWarnsForCellsOutsideTheGrid)
{
    engine::Engine eng;
    for (auto [type, cells] : { std::pair { BoxTypes::_3x3, 9 }, std::pair { BoxTypes::_2x4, 8 },
             std::pair { BoxTypes::_3x4, 12 }, std::pair { BoxTypes::_4x4, 16 } }) {
        CompletionBox& box = CompletionBoxTemplate::ForType(type)->Instantiate(eng.GetScene(), nullptr);
        // The cell count must be known before Init, on the instance as well as on its template.
        EXPECT_EQ(box.GetSpotCount(), cells) << ToString(type);
        EXPECT_EQ(CompletionBoxTemplate::ForType(type)->GetSpotCount(), cells) << ToString(type);
        bool rotated = true;
        EXPECT_FALSE(box.FindSpot({ 1, 1 }, rotated)) << "nothing fits before Init";
        EXPECT_FALSE(rotated);
    }

    CompletionBox& box = CompletionBoxTemplate::ForType(BoxTypes::_3x3)->Instantiate(eng.GetScene(), nullptr);
    box.Init(0, ColorType::Color_2, nullptr);
    LogCapture warnings(engine::LogLevel::Warning);
    // A 2x2 at the last cell of a 3x3 grid has only (2, 2) inside. The other three cells give one
    // warning each, but all four are counted, so 9 - 4 = 5 remain free.
    box.PlaceObject({ 2, 2 }, { 2, 2 }, false);
    EXPECT_EQ(warnings.lines,
        (std::vector<std::string> { "[PlaceObject] Trying to place outside grid bounds at (2, 3)",
            "[PlaceObject] Trying to place outside grid bounds at (3, 2)",
            "[PlaceObject] Trying to place outside grid bounds at (3, 3)" }));
    EXPECT_TRUE(box.IsCellReserved({ 2, 2 }));
    EXPECT_EQ(box.CurrentOccupiedSlots(), 4) << "the whole footprint counts";
    EXPECT_EQ(box.GetFreeSpotCount(), 5);
}

TEST(CompletionBoxFlight, ReservesAtOnceAndCompletesOnlyWhenTheLastBrickHasLanded)
{
    BoxesScene s({ .waitingPositions = 1 });
    // There is one slot but a limit of two, so a second box is left to spawn after the first has
    // shipped.
    s.StartLevel(BoxTypes::_3x3, { { ColorType::Color_1, 2 } });
    CompletionBox* box = s.area->BoxAt(0);
    ASSERT_NE(box, nullptr);
    s.Run(0.4); // spawn animation

    std::vector<LegoBlock*> bricks;
    // Four 1x2 bricks and the 1x1 make 4 * 2 + 1 = 9 cells, which is exactly the grid. The first
    // three stand side by side over rows 0 and 1, the fourth lies turned in row 2, and (2, 2)
    // remains for the last.
    for (int i = 0; i < 4; ++i) {
        bricks.push_back(&s.Brick(ColorType::Color_1, { 1, 2 }));
    }
    LegoBlock& last = s.Brick(ColorType::Color_1, { 1, 1 });
    for (int i = 0; i < 4; ++i) {
        s.area->MoveBlockToSorting(*bricks[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(box->GetFreeSpotCount(), 1) << "cells are reserved before the bricks arrive";
    EXPECT_FALSE(box->CanPlaceBlockWithDimension({ 1, 2 }));
    s.Run(1.0);
    // Eight landed cells of nine: the box must not ship yet.
    EXPECT_EQ(box->TrueOccupiedSlots(), 8);
    EXPECT_TRUE(s.shippedCounts.empty());

    s.area->MoveBlockToSorting(last);
    EXPECT_EQ(box->GetFreeSpotCount(), 0);
    // The flight takes more than 0.75 s and at most 0.85 s, so these two runs enclose the landing,
    // which is also the moment of shipping.
    s.Run(0.75);
    EXPECT_TRUE(s.shippedCounts.empty()) << "full but not landed";
    s.Run(0.1);
    // The shipment reports five bricks, not nine cells.
    EXPECT_EQ(s.shippedCounts, std::vector<int> { 5 });
    EXPECT_NEAR(last.transform().LocalPosition().y, 0.0f, 1e-5f);

    const auto toBox = BoxesScene::Events("brick_to_box");
    ASSERT_EQ(toBox.size(), 5u);
    EXPECT_EQ(toBox[0]["cell"], nlohmann::json::array({ 0, 0 }));
    EXPECT_EQ(toBox[1]["cell"], nlohmann::json::array({ 1, 0 }));
    EXPECT_EQ(toBox[3]["cell"], nlohmann::json::array({ 0, 2 }));
    EXPECT_EQ(toBox[3]["rotated"], true) << "only the turned 1x2 fits the last row";
    EXPECT_EQ(toBox[4]["cell"], nlohmann::json::array({ 2, 2 }));
    EXPECT_EQ(BoxesScene::Events("brick_landed").size(), 5u);
    const auto shippedEvents = BoxesScene::Events("box_shipped");
    ASSERT_EQ(shippedEvents.size(), 1u);
    EXPECT_EQ(shippedEvents[0]["color"], "Color_1");
    EXPECT_EQ(shippedEvents[0]["bricks"], 5);

    // The hide animation: after it the box is empty, its bricks parked and inactive, and the
    // same object stands on its slot again with the next colour.
    s.Run(1.3);
    EXPECT_TRUE(box->Blocks().empty());
    for (LegoBlock* b : bricks) {
        EXPECT_FALSE(b->gameObject().ActiveSelf());
        // Parking lifts the bricks to a height of 100, so they are out of the way as well as
        // inactive.
        EXPECT_NEAR(b->transform().Position().y, 100.0f, 1e-3f);
    }
    // The box object is recycled, so a pointer kept from its earlier life now refers to the new
    // box.
    EXPECT_EQ(s.area->BoxAt(0), box);
    EXPECT_EQ(box->BlockCount(), 0);
    EXPECT_EQ(BoxesScene::Events("box_spawned").size(), 2u);
}

TEST(CompletionBoxFlight, InitDropsTheSubscribersOfTheEarlierLife)
{
    engine::Engine eng;
    CompletionBox& box = CompletionBoxTemplate::ForType(BoxTypes::_3x3)->Instantiate(eng.GetScene(), nullptr);
    int removed = 0;
    int spawned = 0;
    // Both handlers are added before Init, which must clear them; otherwise a reused box would
    // still notify the listeners of its former slot.
    box.OnBoxRemoved.Add([&](CompletionBox&) { ++removed; });
    box.OnBoxSpawnCompleted.Add([&](CompletionBox&) { ++spawned; });
    box.Init(1, ColorType::Color_3, nullptr);
    box.PlaySpawnAnimation();
    // Called while the spawn animation has only just begun, so both animations run in the steps
    // below.
    box.TriggerCompleted();
    // 120 steps are two seconds, enough for both animations to end and for any remaining
    // subscriber to be called.
    for (int i = 0; i < 120; ++i) {
        eng.Step(boxes_test::STEP);
    }
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(spawned, 0);
    EXPECT_EQ(box.transform().LocalScale(), glm::vec3(1.0f));
}

} // namespace

// A brick settles on the cells reserved for it, turned or not: the middle of its body lies over
// the middle of its cell rectangle.
struct LandingCase {
    // The size before turning; covered gives the extents after it, so { 2, 3 } becomes { 3, 2 }
    // when turned.
    Vector2Int footprint;
    Vector2Int cell;
    bool turned;
    Vector2Int covered; // cells along the grid's two axes
};

class CompletionBoxLanding : public ::testing::TestWithParam<LandingCase> { };

TEST_P(CompletionBoxLanding, SettlesOverItsReservedCells)
{
    const LandingCase& c = GetParam();
    BoxesScene s({ .waitingPositions = 1 });
    s.StartLevel(BoxTypes::_3x4, { { ColorType::Color_1, 1 } });
    CompletionBox* box = s.area->BoxAt(0);
    ASSERT_NE(box, nullptr);
    s.Run(0.4);
    LegoBlock& brick = s.Brick(ColorType::Color_1, c.footprint);
    // Called directly on the box, so the table fixes cell and turn instead of the search. The
    // cells are reserved first and the brick is sent afterwards, as in normal play.
    box->PlaceObject(c.cell, c.footprint, c.turned);
    box->AddLegoToGridPos(brick, c.cell, c.turned);
    s.Run(1.2);

    GridPositioner* grid = box->m_Positioner.Get();
    ASSERT_NE(grid, nullptr);
    const glm::vec3 first = grid->GetWorldPosition(c.cell);
    // The far corner is cell + covered - 1 on each axis. For the turned 2x3 at (0, 2) that is (0 +
    // 3 - 1, 2 + 2 - 1) = (2, 3), and the midpoint of both corners is the middle of the rectangle.
    const glm::vec3 last = grid->GetWorldPosition({ c.cell.x + c.covered.x - 1, c.cell.y + c.covered.y - 1 });
    const glm::vec3 expected = 0.5f * (first + last);
    // Uses the rendered bounds and not the transform, so a brick that turns about a point off its
    // middle and ends up beside its cells is noticed.
    const glm::vec3 body = brick.m_BlockRenderers.front()->WorldBounds().center;
    // Only x and z are compared; the height is left to the flight test.
    EXPECT_NEAR(body.x, expected.x, 0.15f);
    EXPECT_NEAR(body.z, expected.z, 0.15f);
}

// Two unturned and two turned cases, three of them away from the origin, so an error in the offset
// for the turn or for the cell shows up separately.
INSTANTIATE_TEST_SUITE_P(Boxes, CompletionBoxLanding,
    ::testing::Values(LandingCase { { 2, 3 }, { 0, 0 }, false, { 2, 3 } },
        LandingCase { { 2, 3 }, { 0, 2 }, true, { 3, 2 } }, LandingCase { { 1, 2 }, { 1, 0 }, true, { 2, 1 } },
        LandingCase { { 2, 2 }, { 1, 2 }, false, { 2, 2 } }));
