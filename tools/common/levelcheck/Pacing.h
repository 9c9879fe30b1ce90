#pragma once
// How a whole catalogue paces, read from the casual player's win rates in catalogue order.
// Levels are numbered from 1 here, as the player sees them on the map (the table's # is the
// catalogue index, from 0).
//
// The curve's rules:
//   - up to level CALM_UNTIL_LEVEL no two Hard levels follow each other;
//   - after it, at most MAX_HARD_RUN Hard levels in a row: an easier breather follows;
//   - every tenth level from FIRST_SHOWPIECE_LEVEL on is a showpiece: more bricks than every
//     other level of its ten, and at least as many colours as the most colourful of them.
//     Levels 10 to 40 shipped before the showpiece rule and keep their files (saved progress
//     points into the catalogue by index), so the rule starts after them.

#include <string>
#include <vector>

#include "tools/common/levelcheck/LevelReport.h"

inline constexpr int CALM_UNTIL_LEVEL = 30;
inline constexpr int MAX_HARD_RUN = 2;
inline constexpr int FIRST_SHOWPIECE_LEVEL = 50;

// Levels first ... last (from 1), the mean casual win rate over them, and how many measured
// Easy, Medium and Hard.
struct TenLevels {
    int first = 0;
    int last = 0;
    double meanCasualWinRate = 0.0;
    int perMeasure[3] = { 0, 0, 0 };
};

// The catalogue in runs of ten (the last one may be shorter).
std::vector<TenLevels> TensOf(const std::vector<LevelReport>& levels);
// One sentence per broken rule, in catalogue order; empty when the curve keeps every rule.
std::vector<std::string> PacingBreaches(const std::vector<LevelReport>& levels);
// The "Pacing" section of docs/levels.md: the tens, the showpieces and the broken rules.
std::string PacingMarkdown(const std::vector<LevelReport>& levels);
