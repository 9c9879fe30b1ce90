#include "game/comforts/LevelRecords.h"

#include <algorithm>

#include "engine/store/Store.h"

namespace {
constexpr const char* WON = "won";
constexpr const char* FEWEST_BUFFERED = "fewestBuffered";
constexpr const char* BEST_MILLIS = "bestMillis";
constexpr const char* STARS = "stars";
} // namespace

int StarsFor(int largestBufferUse, int holdPositions)
{
    if (largestBufferUse * 2 <= holdPositions) {
        return 3;
    }
    return largestBufferUse < holdPositions ? 2 : 1;
}

LevelRecord ReadLevelRecord(const engine::Store& store, std::string_view level)
{
    LevelRecord record;
    record.won = store.GetRecordInt(level, WON).value_or(0) != 0;
    if (!record.won) {
        return record;
    }
    // Stored values out of their range (a hand-edited file) count as absent.
    if (auto v = store.GetRecordInt(level, FEWEST_BUFFERED); v && *v >= 0) {
        record.fewestBuffered = v;
    }
    if (auto v = store.GetRecordInt(level, BEST_MILLIS); v && *v >= 0) {
        record.bestMillis = v;
    }
    record.stars = std::clamp(store.GetRecordInt(level, STARS).value_or(1), 1, 3);
    return record;
}

RecordUpdate RecordWin(engine::Store& store, std::string_view level, const PlayFigures& play)
{
    RecordUpdate update;
    update.before = ReadLevelRecord(store, level);
    update.stars = StarsFor(play.largestBufferUse, play.holdPositions);

    LevelRecord& after = update.after;
    after = update.before;
    after.won = true;
    update.newFewestBuffered = update.before.fewestBuffered && play.buffered < *update.before.fewestBuffered;
    update.newBestTime = update.before.bestMillis && play.millis < *update.before.bestMillis;
    after.fewestBuffered = std::min(update.before.fewestBuffered.value_or(play.buffered), play.buffered);
    after.bestMillis = std::min(update.before.bestMillis.value_or(play.millis), play.millis);
    after.stars = std::max(update.before.stars, update.stars);

    store.SetRecordInt(level, WON, 1);
    store.SetRecordInt(level, FEWEST_BUFFERED, *after.fewestBuffered);
    store.SetRecordInt(level, BEST_MILLIS, *after.bestMillis);
    store.SetRecordInt(level, STARS, after.stars);
    return update;
}
