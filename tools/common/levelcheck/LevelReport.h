#pragma once
// What the level checker learns about one catalogue level from its plays, the difficulty
// rule it labels levels by, and the table it writes (Markdown and JSON).
//
// Difficulty rule, from the worst play (largest buffer use over all seeds) and the brick count,
// with H hold positions:
//   Hard    the buffer reached all but one hold position (use >= H - 1)
//   Easy    the buffer never got more than half full (use <= H / 2) and the level has at most
//           LONG_LEVEL_BRICKS bricks
//   Medium  everything between: a buffer more than half full but never at H - 1, or a calm
//           level that is long to play
// A level ships only when every play was won.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/common/LevelTypes.h"
#include "tools/common/levelcheck/PlayObserver.h"

inline constexpr int LONG_LEVEL_BRICKS = 150;

struct PlayRecord {
    unsigned long long seed = 0;
    bool won = false;
    bool stuck = false;
    int taps = 0;
    double seconds = 0.0;
    int largestBufferUse = 0;
    int boxesShipped = 0;
    int refusals = 0; // every refused spawn
    std::vector<RefusedSpawn> harmful; // refused while bricks of the colour remained
    std::string error; // the level could not be played at all
};

struct LevelReport {
    int index = -1;
    std::string file;
    std::string name;
    int bricks = 0;
    BoxTypes boxType = BoxTypes::_3x3;
    LevelDifficulty label = LevelDifficulty::Easy;
    std::vector<PlayRecord> plays;

    int Wins() const;
    // Wins over plays, 0 ... 1; 0 without plays.
    double WinRate() const;
    bool Ships() const { return !plays.empty() && Wins() == static_cast<int>(plays.size()); }
    double MeanTaps() const;
    double MeanSeconds() const;
    int LargestBufferUse() const;
    // Plays that had at least one harmful refusal.
    int PlaysWithHarmfulRefusals() const;
    LevelDifficulty Measured(int holdPositions) const;
    bool LabelAgrees(int holdPositions) const { return Measured(holdPositions) == label; }
};

LevelDifficulty MeasuredDifficulty(int largestBufferUse, int holdPositions, int bricks);

nlohmann::json ToJson(const PlayRecord& play);
PlayRecord PlayRecordFromJson(const nlohmann::json& json);
nlohmann::json ToJson(const std::vector<LevelReport>& levels, int holdPositions);
// The table of docs/levels.md, with the difficulty rule above it.
std::string ToMarkdown(const std::vector<LevelReport>& levels, int holdPositions, int seeds);
