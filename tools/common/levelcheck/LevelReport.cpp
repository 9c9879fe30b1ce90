#include "tools/common/levelcheck/LevelReport.h"

#include <algorithm>
#include <cstdio>

namespace {

int CountWins(const std::vector<PlayRecord>& plays)
{
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [](const PlayRecord& p) { return p.won; }));
}

double Rate(int wins, const std::vector<PlayRecord>& plays)
{
    return plays.empty() ? 0.0 : static_cast<double>(wins) / static_cast<double>(plays.size());
}

} // namespace

int LevelReport::Wins() const
{
    return CountWins(plays);
}

double LevelReport::WinRate() const
{
    return Rate(Wins(), plays);
}

int LevelReport::CasualWins() const
{
    return CountWins(casualPlays);
}

double LevelReport::CasualWinRate() const
{
    return Rate(CasualWins(), casualPlays);
}

double LevelReport::MeanTaps() const
{
    if (plays.empty())
        return 0.0;
    double sum = 0.0;
    for (const PlayRecord& p : plays)
        sum += p.taps;
    return sum / static_cast<double>(plays.size());
}

double LevelReport::MeanSeconds() const
{
    if (plays.empty())
        return 0.0;
    double sum = 0.0;
    for (const PlayRecord& p : plays)
        sum += p.seconds;
    return sum / static_cast<double>(plays.size());
}

int LevelReport::LargestBufferUse() const
{
    int largest = 0;
    for (const PlayRecord& p : plays)
        largest = std::max(largest, p.largestBufferUse);
    return largest;
}

int LevelReport::PlaysWithHarmfulRefusals() const
{
    return static_cast<int>(
        std::count_if(plays.begin(), plays.end(), [](const PlayRecord& p) { return !p.harmful.empty(); }));
}

LevelDifficulty LevelReport::Measured() const
{
    return DifficultyFromCasualWinRate(CasualWinRate());
}

LevelDifficulty LevelReport::BufferRule(int holdPositions) const
{
    return BufferRuleDifficulty(LargestBufferUse(), holdPositions, bricks);
}

LevelDifficulty DifficultyFromCasualWinRate(double winRate)
{
    // A small tolerance, so that 32 plays of 40 count as the 80 % they are.
    constexpr double EPSILON = 1e-9;
    if (winRate + EPSILON >= EASY_WIN_RATE)
        return LevelDifficulty::Easy;
    if (winRate + EPSILON >= MEDIUM_WIN_RATE)
        return LevelDifficulty::Medium;
    return LevelDifficulty::Hard;
}

LevelDifficulty BufferRuleDifficulty(int largestBufferUse, int holdPositions, int bricks)
{
    if (largestBufferUse >= holdPositions - 1)
        return LevelDifficulty::Hard;
    if (largestBufferUse * 2 <= holdPositions && bricks <= LONG_LEVEL_BRICKS)
        return LevelDifficulty::Easy;
    return LevelDifficulty::Medium;
}

nlohmann::json ToJson(const PlayRecord& play)
{
    nlohmann::json harmful = nlohmann::json::array();
    for (const RefusedSpawn& r : play.harmful) {
        harmful.push_back({ { "t", r.seconds }, { "slot", r.slot }, { "color", r.color },
            { "bricksLeft", r.bricksLeft }, { "bricksWithoutRoom", r.bricksWithoutRoom } });
    }
    nlohmann::json json = { { "seed", play.seed }, { "won", play.won }, { "stuck", play.stuck }, { "taps", play.taps },
        { "seconds", play.seconds }, { "largestBufferUse", play.largestBufferUse },
        { "boxesShipped", play.boxesShipped }, { "refusals", play.refusals }, { "harmfulRefusals", harmful } };
    if (!play.error.empty())
        json["error"] = play.error;
    return json;
}

PlayRecord PlayRecordFromJson(const nlohmann::json& json)
{
    PlayRecord play;
    play.seed = json.value("seed", 0ull);
    play.won = json.value("won", false);
    play.stuck = json.value("stuck", false);
    play.taps = json.value("taps", 0);
    play.seconds = json.value("seconds", 0.0);
    play.largestBufferUse = json.value("largestBufferUse", 0);
    play.boxesShipped = json.value("boxesShipped", 0);
    play.refusals = json.value("refusals", 0);
    play.error = json.value("error", "");
    if (json.contains("harmfulRefusals")) {
        for (const auto& r : json["harmfulRefusals"]) {
            play.harmful.push_back({ r.value("t", 0.0), r.value("slot", -1), r.value("color", ""),
                r.value("bricksLeft", 0), r.value("bricksWithoutRoom", 0) });
        }
    }
    return play;
}

nlohmann::json ToJson(const std::vector<LevelReport>& levels, int holdPositions)
{
    auto playList = [](const std::vector<PlayRecord>& plays) {
        nlohmann::json list = nlohmann::json::array();
        for (const PlayRecord& p : plays)
            list.push_back(ToJson(p));
        return list;
    };
    nlohmann::json list = nlohmann::json::array();
    for (const LevelReport& level : levels) {
        list.push_back({ { "index", level.index }, { "file", level.file }, { "name", level.name },
            { "bricks", level.bricks }, { "colours", level.colours }, { "boxType", ToString(level.boxType) },
            { "label", ToString(level.label) }, { "measured", ToString(level.Measured()) },
            { "labelAgrees", level.LabelAgrees() }, { "casualWinRate", level.CasualWinRate() },
            { "bufferRule", ToString(level.BufferRule(holdPositions)) }, { "winRate", level.WinRate() },
            { "ships", level.Ships() }, { "meanTaps", level.MeanTaps() }, { "meanSeconds", level.MeanSeconds() },
            { "largestBufferUse", level.LargestBufferUse() },
            { "playsWithHarmfulRefusals", level.PlaysWithHarmfulRefusals() }, { "plays", playList(level.plays) },
            { "casualPlays", playList(level.casualPlays) } });
    }
    return { { "holdPositions", holdPositions }, { "levels", list } };
}

namespace {

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string RefusalCell(const LevelReport& level)
{
    for (const PlayRecord& p : level.plays) {
        if (!p.harmful.empty()) {
            const RefusedSpawn& r = p.harmful.front();
            return std::to_string(level.PlaysWithHarmfulRefusals()) + " plays (" + r.color + ", "
                + std::to_string(r.bricksWithoutRoom) + " of " + std::to_string(r.bricksLeft)
                + " bricks left without room at " + Format("%.1f", r.seconds) + " s)";
        }
    }
    return "none";
}

} // namespace

std::string ToMarkdown(const std::vector<LevelReport>& levels, int holdPositions, int seeds, int casualSeeds)
{
    auto plural = [](int n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); };
    const std::string percent = [] {
        return "**Easy**: " + Format("%.0f", EASY_WIN_RATE * 100) + " % or more; **Medium**: "
            + Format("%.0f", MEDIUM_WIN_RATE * 100) + " % up to " + Format("%.0f", EASY_WIN_RATE * 100)
            + " %; **Hard**: below " + Format("%.0f", MEDIUM_WIN_RATE * 100) + " %";
    }();
    std::string md;
    md += "# Levels\n\n";
    md += "Made by `zezod-levelcheck`: every catalogue level played by the two built-in players. The careful "
          "player plays it "
        + plural(seeds, " time", " times")
        + " (a seed decides which of equally good bricks it takes, so each seed plays like another careful "
          "person); the casual player, who taps a random free brick, one for an open box when there is one, and "
          "plans nothing, plays it "
        + plural(casualSeeds, " time", " times") + ". Do not edit by hand; run `build/zezod-levelcheck` again.\n\n";
    md += "![Casual win rate of every level in catalogue order, over the bands of the labels](levels.png)\n\n";
    md += "## Difficulty\n\n";
    md += "A level ships only when the careful player won every play. Its label is how often the casual player "
          "wins it: "
        + percent + ".\n\n";
    md += "The *buffer rule* column is the older measure, from the careful player's worst play (the largest "
          "number of hold positions in use at once, over all seeds), with "
        + std::to_string(holdPositions) + " hold positions: **Hard** when the buffer reached all but one hold "
        + "position (" + std::to_string(holdPositions - 1)
        + " or more); **Easy** when it was never more than half full (" + std::to_string(holdPositions / 2)
        + " or fewer) and the level has at most " + std::to_string(LONG_LEVEL_BRICKS)
        + " bricks; **Medium** everything between.\n\n";
    md += "*Refused spawns* counts careful plays in which a box of a colour was refused (its box limit ran out) "
          "while bricks of that colour still needed room that its open boxes did not have.\n\n";
    md += "| # | level | file | bricks | box | label | measured | casual wins | careful wins | taps | game s | "
          "largest buffer use | buffer rule | refused spawns |\n";
    md += "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    int shipping = 0;
    int agreeing = 0;
    int perLabel[3] = { 0, 0, 0 };
    for (const LevelReport& level : levels) {
        const bool agrees = level.LabelAgrees();
        shipping += level.Ships() ? 1 : 0;
        agreeing += agrees ? 1 : 0;
        ++perLabel[static_cast<int>(level.Measured())];
        md += "| " + std::to_string(level.index) + " | " + level.name + " | " + level.file + " | "
            + std::to_string(level.bricks) + " | " + ToString(level.boxType) + " | " + ToString(level.label) + " | "
            + ToString(level.Measured()) + (agrees ? "" : " (label disagrees)") + " | "
            + std::to_string(level.CasualWins()) + "/" + std::to_string(level.casualPlays.size()) + " ("
            + Format("%.0f", level.CasualWinRate() * 100) + " %) | " + std::to_string(level.Wins()) + "/"
            + std::to_string(level.plays.size()) + " | " + Format("%.0f", level.MeanTaps()) + " | "
            + Format("%.1f", level.MeanSeconds()) + " | " + std::to_string(level.LargestBufferUse()) + "/"
            + std::to_string(holdPositions) + " | " + ToString(level.BufferRule(holdPositions)) + " | "
            + RefusalCell(level) + " |\n";
    }
    md += "\n" + std::to_string(shipping) + " of " + std::to_string(levels.size())
        + " levels won in every careful play; " + std::to_string(agreeing)
        + " labels agree with the measured difficulty; measured " + std::to_string(perLabel[0]) + " Easy, "
        + std::to_string(perLabel[1]) + " Medium, " + std::to_string(perLabel[2]) + " Hard.\n";
    return md;
}
