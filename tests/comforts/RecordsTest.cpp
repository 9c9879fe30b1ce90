// The rules of a level's record: stars from how full the buffer got, and a won play merged
// into what the store holds (bests kept, "new best" only against a record that existed).

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/store/Store.h"
#include "game/comforts/LevelRecords.h"
#include "game/comforts/WinRecordView.h"

TEST(LevelRecords, StarsFollowHowFullTheBufferGot)
{
    struct Case {
        int largest;
        int holds;
        int stars;
    };
    for (const Case& c : { Case { 0, 6, 3 }, Case { 3, 6, 3 }, Case { 4, 6, 2 }, Case { 5, 6, 2 }, Case { 6, 6, 1 },
             Case { 1, 3, 3 }, Case { 2, 3, 2 }, Case { 3, 3, 1 } }) {
        SCOPED_TRACE(std::to_string(c.largest) + " of " + std::to_string(c.holds));
        EXPECT_EQ(StarsFor(c.largest, c.holds), c.stars);
    }
}

TEST(LevelRecords, AWinKeepsTheBestsAndSaysWhatItBeat)
{
    engine::Engine engine;
    engine::Store store(engine); // in memory: nothing is opened
    const PlayFigures firstPlay { .buffered = 4, .largestBufferUse = 5, .holdPositions = 6, .millis = 90000 };
    const RecordUpdate first = RecordWin(store, "castle.json", firstPlay);
    EXPECT_FALSE(first.before.won);
    EXPECT_FALSE(first.newFewestBuffered || first.newBestTime); // nothing to beat yet
    EXPECT_EQ(first.stars, 2);

    // Fewer waiting bricks but slower: one best beaten, the other kept.
    const RecordUpdate second = RecordWin(
        store, "castle.json", { .buffered = 1, .largestBufferUse = 1, .holdPositions = 6, .millis = 120000 });
    EXPECT_TRUE(second.newFewestBuffered);
    EXPECT_FALSE(second.newBestTime);
    EXPECT_EQ(second.stars, 3);

    const LevelRecord kept = ReadLevelRecord(store, "castle.json");
    EXPECT_TRUE(kept.won);
    EXPECT_EQ(kept.fewestBuffered, 1);
    EXPECT_EQ(kept.bestMillis, 90000);
    EXPECT_EQ(kept.stars, 3);
    EXPECT_FALSE(ReadLevelRecord(store, "other.json").won);

    // A worse play leaves the stars where they were.
    RecordWin(store, "castle.json", { .buffered = 9, .largestBufferUse = 6, .holdPositions = 6, .millis = 200000 });
    EXPECT_EQ(ReadLevelRecord(store, "castle.json").stars, 3);
}

TEST(LevelRecords, PlayTimesReadAsMinutesAndSeconds)
{
    EXPECT_EQ(FormatPlayTime(0), "0:00");
    EXPECT_EQ(FormatPlayTime(41999), "0:41");
    EXPECT_EQ(FormatPlayTime(61000), "1:01");
    EXPECT_EQ(FormatPlayTime(-5), "0:00");
}
