#include "tools/common/levelcheck/LevelReport.h"

#include <algorithm>
#include <cstdio>

int LevelReport::Wins() const
{
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [](const PlayRecord& p) { return p.won; }));
}

double LevelReport::WinRate() const
{
    return plays.empty() ? 0.0 : static_cast<double>(Wins()) / static_cast<double>(plays.size());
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

LevelDifficulty LevelReport::Measured(int holdPositions) const
{
    return MeasuredDifficulty(LargestBufferUse(), holdPositions, bricks);
}

LevelDifficulty MeasuredDifficulty(int largestBufferUse, int holdPositions, int bricks)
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
    nlohmann::json list = nlohmann::json::array();
    for (const LevelReport& level : levels) {
        nlohmann::json plays = nlohmann::json::array();
        for (const PlayRecord& p : level.plays)
            plays.push_back(ToJson(p));
        list.push_back({ { "index", level.index }, { "file", level.file }, { "name", level.name },
            { "bricks", level.bricks }, { "boxType", ToString(level.boxType) }, { "label", ToString(level.label) },
            { "measured", ToString(level.Measured(holdPositions)) },
            { "labelAgrees", level.LabelAgrees(holdPositions) }, { "winRate", level.WinRate() },
            { "ships", level.Ships() }, { "meanTaps", level.MeanTaps() }, { "meanSeconds", level.MeanSeconds() },
            { "largestBufferUse", level.LargestBufferUse() },
            { "playsWithHarmfulRefusals", level.PlaysWithHarmfulRefusals() }, { "plays", plays } });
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

std::string ToMarkdown(const std::vector<LevelReport>& levels, int holdPositions, int seeds)
{
    std::string md;
    md += "# Levels\n\n";
    md += "Made by `zezod-levelcheck`: every catalogue level played by the built-in player with "
        + std::to_string(seeds) + (seeds == 1 ? " seed" : " seeds")
        + " (a seed decides which of equally good bricks the player takes, so each seed plays like another "
          "careful person; it also varies sounds and animations). Do not edit by hand; run "
          "`build/zezod-levelcheck` again.\n\n";
    md += "## Difficulty rule\n\n";
    md += "From the worst play of a level (the largest number of hold positions in use at once, over all seeds), with "
        + std::to_string(holdPositions) + " hold positions:\n\n";
    md += "- **Hard**: the buffer reached all but one hold position (" + std::to_string(holdPositions - 1)
        + " or more).\n";
    md += "- **Easy**: the buffer was never more than half full (" + std::to_string(holdPositions / 2)
        + " or fewer) and the level has at most " + std::to_string(LONG_LEVEL_BRICKS) + " bricks.\n";
    md += "- **Medium**: everything between: a buffer more than half full but never at all but one, or a calm level "
          "of more than "
        + std::to_string(LONG_LEVEL_BRICKS) + " bricks.\n\n";
    md += "A level ships only when the built-in player won every play. *Refused spawns* counts plays in which a "
          "box of a colour was refused (its box limit ran out) while bricks of that colour still needed room that "
          "its open boxes did not have.\n\n";
    md += "| # | level | file | bricks | box | label | measured | wins | taps | game s | largest buffer use | refused "
          "spawns |\n";
    md += "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    int shipping = 0;
    int agreeing = 0;
    for (const LevelReport& level : levels) {
        const bool agrees = level.LabelAgrees(holdPositions);
        shipping += level.Ships() ? 1 : 0;
        agreeing += agrees ? 1 : 0;
        md += "| " + std::to_string(level.index) + " | " + level.name + " | " + level.file + " | "
            + std::to_string(level.bricks) + " | " + ToString(level.boxType) + " | " + ToString(level.label) + " | "
            + ToString(level.Measured(holdPositions)) + (agrees ? "" : " (label disagrees)") + " | "
            + std::to_string(level.Wins()) + "/" + std::to_string(level.plays.size()) + " | "
            + Format("%.0f", level.MeanTaps()) + " | " + Format("%.1f", level.MeanSeconds()) + " | "
            + std::to_string(level.LargestBufferUse()) + "/" + std::to_string(holdPositions) + " | "
            + RefusalCell(level) + " |\n";
    }
    md += "\n" + std::to_string(shipping) + " of " + std::to_string(levels.size()) + " levels won in every play; "
        + std::to_string(agreeing) + " labels agree with the measured difficulty.\n";
    return md;
}
