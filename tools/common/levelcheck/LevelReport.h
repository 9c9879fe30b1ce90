#pragma once
// What the level checker learns about one catalogue level from the plays of both built-in
// players, the difficulty rules, and the table it writes (Markdown and JSON).
//
// A level ships only when the careful player won every one of its plays. Its difficulty is
// how often the casual player (random free bricks, boxes first, no plan) wins it:
//   Easy    a casual win rate of EASY_WIN_RATE or more
//   Medium  from MEDIUM_WIN_RATE up to EASY_WIN_RATE
//   Hard    below MEDIUM_WIN_RATE
//
// The buffer rule, kept as a second opinion, reads the careful player's worst play (largest
// buffer use over all seeds) and the brick count, with H hold positions:
//   Hard    the buffer reached all but one hold position (use >= H - 1)
//   Easy    the buffer never got more than half full (use <= H / 2) and the level has at most
//           LONG_LEVEL_BRICKS bricks
//   Medium  everything between: a buffer more than half full but never at H - 1, or a calm
//           level that is long to play

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/common/LevelTypes.h"
#include "tools/common/levelcheck/PlayObserver.h"

inline constexpr int LONG_LEVEL_BRICKS = 150;
inline constexpr double EASY_WIN_RATE = 0.8;
inline constexpr double MEDIUM_WIN_RATE = 0.4;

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
    int colours = 0; // brick colours the level uses
    BoxTypes boxType = BoxTypes::_3x3;
    LevelDifficulty label = LevelDifficulty::Easy;
    std::vector<PlayRecord> plays; // the careful player's
    std::vector<PlayRecord> casualPlays; // the casual player's

    // Of the careful plays.
    int Wins() const;
    // Wins over plays, 0 ... 1; 0 without plays.
    double WinRate() const;
    int CasualWins() const;
    double CasualWinRate() const;
    bool Ships() const { return !plays.empty() && Wins() == static_cast<int>(plays.size()); }
    double MeanTaps() const;
    double MeanSeconds() const;
    int LargestBufferUse() const;
    // Plays that had at least one harmful refusal.
    int PlaysWithHarmfulRefusals() const;
    // From the casual win rate.
    LevelDifficulty Measured() const;
    bool LabelAgrees() const { return Measured() == label; }
    // The buffer rule over the careful plays.
    LevelDifficulty BufferRule(int holdPositions) const;
};

LevelDifficulty DifficultyFromCasualWinRate(double winRate);
LevelDifficulty BufferRuleDifficulty(int largestBufferUse, int holdPositions, int bricks);

nlohmann::json ToJson(const PlayRecord& play);
PlayRecord PlayRecordFromJson(const nlohmann::json& json);
nlohmann::json ToJson(const std::vector<LevelReport>& levels, int holdPositions);
// The table of docs/levels.md, with the difficulty rules above it; seeds and casualSeeds are
// the plays per level of each player.
std::string ToMarkdown(const std::vector<LevelReport>& levels, int holdPositions, int seeds, int casualSeeds);
