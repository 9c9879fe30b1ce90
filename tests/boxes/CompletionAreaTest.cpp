/*
 * Checks how the completion area spawns boxes into slots, routes bricks to them, transfers
 * buffered bricks and ships boxes. Bricks enter in two ways: MoveBlockToSorting reserves cells and
 * starts the flight at once, while TryCreateBoxPlacementService only reserves and queues, and
 * ConsumeNextService later starts the oldest queued transfer. A box leaves when its last brick has
 * landed, when its colour is announced, or through SwitchOutBox, and its slot is refilled only
 * after the hide animation. Expected results are read from the boxes, the shipment counts, the
 * trace and the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BoxesFixture.h"

namespace {

using boxes_test::BoxesScene;
using boxes_test::LogCapture;

constexpr ColorType C1 = ColorType::Color_1;
constexpr ColorType C2 = ColorType::Color_2;
constexpr ColorType C3 = ColorType::Color_3;

TEST(CompletionAreaSpawn, FillsOnlyAsManySlotsAsTheLimitsAllowLowestFirst)
{
    BoxesScene s;
    s.Brick(C1, { 1, 1 });
    s.Brick(C2, { 1, 1 });
    // The limits allow one box for each of two colours, so slots 0 and 1 are filled and slot 2 of
    // the three stays empty.
    s.StartLevel(BoxTypes::_3x3, { { C1, 1 }, { C2, 1 } });
    EXPECT_NE(s.area->BoxAt(0), nullptr);
    EXPECT_NE(s.area->BoxAt(1), nullptr);
    EXPECT_EQ(s.area->BoxAt(2), nullptr);
    EXPECT_EQ(s.eng.GetScene().FindObjectsOfType<CompletionBox>(true).size(), 2u) << "one object per filled slot";
    EXPECT_TRUE(BoxesScene::Events("box_spawn_refused").empty());
    const auto spawned = BoxesScene::Events("box_spawned");
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[0]["slot"], 0);
    EXPECT_EQ(spawned[1]["slot"], 1);
    EXPECT_EQ(s.area->GetBoxSpotCount(), 9);
    // The box stands on its waiting position.
    EXPECT_EQ(s.area->BoxAt(1)->transform().Position(), s.area->m_BoxWaitingPositions[1]->transform().Position());

    int added = 0;
    // Subscribed after the boxes have spawned but before any frame has run, so both animation ends
    // are still to come.
    engine::Subscription sub = s.area->OnNewBoxAdded.Subscribe([&] { ++added; });
    s.Run(0.35);
    EXPECT_EQ(added, 2) << "each box announces the end of its spawn animation";
}

TEST(CompletionAreaSpawn, AMissingTemplateStopsInitWithoutBoxes)
{
    BoxesScene s;
    // Removes the one template this level needs, so the failure has to come up while StartLevel
    // runs.
    s.area->m_BoxTypeToTemplateDict.erase(BoxTypes::_3x4);
    EXPECT_THROW(s.StartLevel(BoxTypes::_3x4, { { C1, 1 } }), std::out_of_range);
    EXPECT_TRUE(s.area->CurrentBoxes().empty());
}

TEST(CompletionAreaPlacement, TheEarliestOpenBoxOfTheColourThatFitsTakesTheBrick)
{
    BoxesScene s;
    // The sequence makes both boxes C1, so only free room and slot order decide between them.
    s.StartLevel(BoxTypes::_3x3, { { C1, 2 } }, { C1, C1 });
    ASSERT_EQ(s.area->CurrentBoxes().size(), 2u);
    LegoBlock& big = s.Brick(C1, { 2, 3 });
    LegoBlock& second = s.Brick(C1, { 2, 3 });
    LegoBlock& small = s.Brick(C1, { 1, 1 });

    // In a 3x3 grid the 2x3 brick takes the first two columns and leaves one column of three
    // cells.
    s.area->MoveBlockToSorting(big);
    // Only the second box still has room for a 2x3; the brick goes there, not to the buffer.
    EXPECT_FALSE(s.area->BoxAt(0)->CanPlaceBlockWithDimension({ 2, 3 }));
    EXPECT_TRUE(s.area->CanPlaceBlockWithDimension(C1, { 2, 3 }));
    EXPECT_FALSE(s.area->CanPlaceBlockWithDimension(C2, { 1, 1 }));
    s.area->MoveBlockToSorting(second);
    // A 1x1 fits both boxes, so the earlier one wins: box 0, at the top of its free column, cell
    // (2, 0).
    s.area->MoveBlockToSorting(small);
    const auto toBox = BoxesScene::Events("brick_to_box");
    ASSERT_EQ(toBox.size(), 3u);
    EXPECT_EQ(toBox[0]["slot"], 0);
    EXPECT_EQ(toBox[1]["slot"], 1);
    EXPECT_EQ(toBox[2]["slot"], 0);
    EXPECT_EQ(toBox[2]["cell"], nlohmann::json::array({ 2, 0 }));

    LogCapture errors(engine::LogLevel::Error);
    LegoBlock& other = s.Brick(C2, { 1, 1 });
    // No box has this colour, so this call fails with the first error line.
    s.area->MoveBlockToSorting(other);
    LegoBlock& tooBig = s.Brick(C1, { 2, 3 });
    // These two 1x1 bricks fill box 0, as 6 + 1 + 1 + 1 = 9. Box 1 then has a single column left,
    // too narrow for tooBig, whose call gives the second error line.
    s.area->MoveBlockToSorting(s.Brick(C1, { 1, 1 }));
    s.area->MoveBlockToSorting(s.Brick(C1, { 1, 1 }));
    s.area->MoveBlockToSorting(tooBig);
    EXPECT_EQ(
        errors.lines, (std::vector<std::string> { "MoveBlockToSorting Failed", "NEXT FREE BOX NOT FOUND FIX THIS" }));
}

TEST(CompletionAreaTransfers, BricksReservedInOnePassLandInOneBoxInReservationOrder)
{
    BoxesScene s;
    s.StartLevel(BoxTypes::_3x3, { { C1, 1 } });
    s.Run(0.35);
    LegoBlock& first = s.Brick(C1, { 1, 2 });
    LegoBlock& second = s.Brick(C1, { 1, 2 });
    // Reserves cells without moving the brick. The first 1x2 takes (0, 0) and (0, 1), the second
    // (1, 0) and (1, 1), which leaves 9 - 4 = 5 cells free.
    EXPECT_TRUE(s.area->TryCreateBoxPlacementService(first));
    EXPECT_TRUE(s.area->TryCreateBoxPlacementService(second));
    EXPECT_FALSE(s.area->TryCreateBoxPlacementService(first)) << "a queued brick is not reserved twice";
    CompletionBox* box = s.area->BoxAt(0);
    EXPECT_EQ(box->GetFreeSpotCount(), 5);
    EXPECT_TRUE(box->IsCellReserved({ 1, 1 })) << "the second search saw the first brick's cells taken";
    EXPECT_FALSE(s.area->TryCreateBoxPlacementService(s.Brick(C2, { 1, 1 }))) << "no box of that colour";

    // The argument is the hold position reported in the trace and does not choose the brick.
    // Transfers follow the order of reservation, so hold 4 goes with first and hold 1 with second.
    s.area->ConsumeNextService(4);
    s.Run(0.1);
    s.area->ConsumeNextService(1);
    const auto transfers = BoxesScene::Events("buffer_transfer");
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0]["brick"], first.BlockID());
    EXPECT_EQ(transfers[0]["hold"], 4);
    EXPECT_EQ(transfers[0]["cell"], nlohmann::json::array({ 0, 0 }));
    EXPECT_EQ(transfers[1]["brick"], second.BlockID());
    EXPECT_EQ(transfers[1]["hold"], 1);
    EXPECT_EQ(transfers[1]["cell"], nlohmann::json::array({ 1, 0 }));
    s.Run(1.0);
    // TrueOccupiedSlots counts landed cells, unlike GetFreeSpotCount, which already dropped at
    // reservation.
    EXPECT_EQ(box->TrueOccupiedSlots(), 4);
    EXPECT_EQ(box->BlockCount(), 2);

    LogCapture errors(engine::LogLevel::Error);
    // Both reservations have been used up, so one more call finds an empty queue and logs an
    // error.
    s.area->ConsumeNextService();
    EXPECT_TRUE(errors.Contains("ERROR: ConsumeNextService called when cant consume any more"));
}

TEST(CompletionAreaShipping, OpenBoxCountDropsOnlyAfterTheHideAnimation)
{
    BoxesScene s({ .waitingPositions = 1 });
    // The sequence names only C1, so this brick is the demand that makes the replacement a C2 box.
    s.Brick(C2, { 2, 2 });
    s.StartLevel(BoxTypes::_3x3, { { C1, 1 }, { C2, 1 } }, { C1 });
    EXPECT_EQ(s.area->ColorSpotCount().at(C1), 1);
    EXPECT_FALSE(s.area->ColorSpotCount().contains(C2));
    EXPECT_FALSE(s.area->ColorSpotCount().contains(C3)) << "a colour that never had a box has no entry";
    s.Run(0.35);
    s.area->BoxAt(0)->TriggerCompleted();
    // After 1.0 s the box is still hiding and keeps its slot and its count; by 1.25 s it has been
    // replaced.
    s.Run(1.0);
    EXPECT_EQ(s.area->ColorSpotCount().at(C1), 1) << "still hiding";
    EXPECT_EQ(s.area->CurrentBoxes().size(), 1u);
    s.Run(0.25);
    // The entry of a colour that had a box stays in the map at zero and is not erased.
    EXPECT_EQ(s.area->ColorSpotCount().at(C1), 0);
    EXPECT_EQ(s.area->ColorSpotCount().at(C2), 1) << "the replacement follows the demand";
}

TEST(CompletionAreaShipping, AColourAnnouncementShipsPartlyFilledBoxesAndLeavesFullyReservedOnesAlone)
{
    BoxesScene s;
    s.StartLevel(BoxTypes::_3x3, { { C1, 2 }, { C2, 1 } }, { C1, C1, C2 });
    s.Run(0.35);
    std::vector<LegoBlock*> reserved;
    // Nine 1x1 reservations fill box 0 completely while none of its bricks has started to fly.
    for (int i = 0; i < 9; ++i) {
        reserved.push_back(&s.Brick(C1, { 1, 1 }));
        ASSERT_TRUE(s.area->TryCreateBoxPlacementService(*reserved.back()));
    }
    CompletionBox* full = s.area->BoxAt(0);
    CompletionBox* partly = s.area->BoxAt(1);
    EXPECT_EQ(full->GetFreeSpotCount(), 0);
    // With box 0 fully reserved, these two bricks go to box 1 and cover 2 + 1 = 3 cells there.
    s.area->MoveBlockToSorting(s.Brick(C1, { 1, 2 }));
    s.area->MoveBlockToSorting(s.Brick(C1, { 1, 1 }));
    s.Run(1.0);
    EXPECT_EQ(partly->TrueOccupiedSlots(), 3);

    // Ships box 1 with its two bricks. Box 0 must stay, because its nine reserved bricks still
    // need it as their target.
    s.colorCompleted.Raise(static_cast<int>(C1));
    EXPECT_EQ(s.shippedCounts, std::vector<int> { 2 }) << "the partly filled box ships with the bricks it holds";
    EXPECT_FALSE(full->IsCompleting());

    LogCapture warnings(engine::LogLevel::Warning);
    s.colorCompleted.Raise(static_cast<int>(C3));
    EXPECT_TRUE(warnings.Contains("No boxes found for color Color_3 to remove."));
    s.colorCompleted.Raise(static_cast<int>(C1));
    EXPECT_EQ(s.shippedCounts, std::vector<int> { 2 }) << "a box already shipping is not shipped again";

    // Starts the nine queued transfers; i % 6 only keeps the reported hold index within the six
    // positions.
    for (int i = 0; i < 9; ++i) {
        s.area->ConsumeNextService(i % 6);
    }
    s.Run(1.0);
    EXPECT_EQ(s.shippedCounts, (std::vector<int> { 2, 9 })) << "the reserved box completes when its last brick lands";
    EXPECT_EQ(BoxesScene::Events("color_completed").size(), 4u) << "three announced here, one by the last landing";
}

TEST(CompletionAreaShipping, SwitchOutBoxSendsTheBoxAwayWithoutAShipment)
{
    BoxesScene s({ .waitingPositions = 2 });
    s.Brick(C1, { 1, 1 });
    s.StartLevel(BoxTypes::_2x4, { { C1, 2 } }, { C1 });
    s.Run(0.35);
    CompletionBox* box = s.area->BoxAt(1);
    ASSERT_NE(box, nullptr);
    // Removes an unfilled box: it neither raises the shipment channel nor leaves a box_shipped
    // event.
    s.area->SwitchOutBox(1);
    s.Run(1.3);
    EXPECT_TRUE(s.shippedCounts.empty());
    EXPECT_TRUE(BoxesScene::Events("box_shipped").empty());
    EXPECT_EQ(s.area->BoxAt(1), nullptr) << "no box left to spawn: the slot stays empty";
    // The limit of two boxes is used up, so the object is not reused; it is only deactivated, and
    // the pointer can still be read.
    EXPECT_FALSE(box->gameObject().ActiveSelf());
    LogCapture warnings(engine::LogLevel::Warning);
    // The slot is empty now, so the call does nothing but log one warning.
    s.area->SwitchOutBox(1);
    EXPECT_EQ(warnings.lines.size(), 1u);
}

} // namespace
