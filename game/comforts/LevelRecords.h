#pragma once
// What the store keeps of each level, as a record of its own under the level's catalogue file
// name (so a catalogue reordered later keeps its records): whether it was ever won, the fewest
// bricks that had to wait in the buffer in a won play, the best time of a won play, and the
// most stars a won play earned.
//
// Stars come from how full the buffer got: three when it never passed half of the hold
// positions, two when it never filled, one otherwise.

#include <optional>
#include <string_view>

namespace engine {
class Store;
}

struct LevelRecord {
    bool won = false;
    std::optional<int> fewestBuffered;
    std::optional<int> bestMillis; // game time from the first frame to the win
    int stars = 0; // 0 until won, then 1 to 3
};

// One won play's figures.
struct PlayFigures {
    int buffered = 0; // bricks sent to a hold position
    int largestBufferUse = 0; // most hold positions taken at once
    int holdPositions = 0; // hold positions of the level
    int millis = 0;
};

// A won play merged into the level's record.
struct RecordUpdate {
    LevelRecord before;
    LevelRecord after;
    int stars = 0; // this play's
    bool newFewestBuffered = false; // beat a record that existed
    bool newBestTime = false; // beat a record that existed
};

int StarsFor(int largestBufferUse, int holdPositions);

LevelRecord ReadLevelRecord(const engine::Store& store, std::string_view level);
// Keeps the better of the stored record and the play; writes only to the store's memory (the
// next Save takes it to disk with whatever else is pending).
RecordUpdate RecordWin(engine::Store& store, std::string_view level, const PlayFigures& play);
