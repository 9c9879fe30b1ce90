/*
 * Turns the measured levels into a pacing report: averages per run of ten, a list of broken rules,
 * and the Markdown that shows both. PacingMarkdown drives it, taking its table rows from TensOf
 * and its closing list from PacingBreaches. No state is kept between calls; the order of the
 * vector is the catalogue order, and the run and showpiece checks depend on it. Positions count
 * from 0 inside the code and from 1 in TenLevels and in the text.
 */
#include "tools/common/levelcheck/Pacing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr std::size_t TEN = 10;

bool IsHard(const LevelReport& level)
{
    return level.Measured() == LevelDifficulty::Hard;
}

std::string Percent(double rate)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", rate * 100);
    return text;
}

std::string Numbered(std::size_t index, const LevelReport& level)
{
    return std::to_string(index + 1) + " (" + level.name + ")";
}

// Index 49 is level 50 and counts; index 39 is level 40, a tenth level too, but it lies below
// FIRST_SHOWPIECE_LEVEL.
bool IsShowpieceSlot(std::size_t index)
{
    const std::size_t number = index + 1;
    return number >= FIRST_SHOWPIECE_LEVEL && number % TEN == 0;
}

// Why the tenth level of its ten falls short of a showpiece; empty when it is one.
std::string ShowpieceShortfall(const std::vector<LevelReport>& levels, std::size_t index)
{
    const LevelReport& piece = levels[index];
    std::string why;
    // The subtraction is unsigned, so index must be at least 9, which IsShowpieceSlot ensures. For
    // index 49 the loop covers indexes 40 to 48, the nine levels before the piece.
    for (std::size_t i = index + 1 - TEN; i < index; ++i) {
        const LevelReport& other = levels[i];
        // A tie in bricks already counts against the piece, while a tie in colours below does not.
        // Once why mentions bricks, later levels add no second brick complaint.
        if (other.bricks >= piece.bricks && why.find("bricks") == std::string::npos)
            why += (why.empty() ? "" : "; ") + Numbered(i, other) + " has " + std::to_string(other.bricks)
                + " bricks to its " + std::to_string(piece.bricks);
        if (other.colours > piece.colours && why.find("colours") == std::string::npos)
            why += (why.empty() ? "" : "; ") + Numbered(i, other) + " has " + std::to_string(other.colours)
                + " colours to its " + std::to_string(piece.colours);
    }
    return why;
}

} // namespace

std::vector<TenLevels> TensOf(const std::vector<LevelReport>& levels)
{
    std::vector<TenLevels> tens;
    for (std::size_t first = 0; first < levels.size(); first += TEN) {
        // The last run may be short: 23 levels give 1-10, 11-20 and 21-23.
        const std::size_t end = std::min(levels.size(), first + TEN);
        TenLevels ten;
        ten.first = static_cast<int>(first) + 1;
        ten.last = static_cast<int>(end);
        double sum = 0.0;
        for (std::size_t i = first; i < end; ++i) {
            sum += levels[i].CasualWinRate();
            // The enum value is the array index, so Easy, Medium and Hard must stay 0, 1 and 2,
            // the order in which the table prints them.
            ++ten.perMeasure[static_cast<int>(levels[i].Measured())];
        }
        // The loop condition keeps end above first, so the divisor is at least 1.
        ten.meanCasualWinRate = sum / static_cast<double>(end - first);
        tens.push_back(ten);
    }
    return tens;
}

std::vector<std::string> PacingBreaches(const std::vector<LevelReport>& levels)
{
    std::vector<std::string> breaches;
    std::size_t hardRun = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        hardRun = IsHard(levels[i]) ? hardRun + 1 : 0;
        // In the calm stretch each further Hard level is reported: Hard levels 4, 5 and 6 give "4
        // and 5" and "5 and 6". Later, the equality test below reports a run once, at its third
        // Hard level, however long it grows.
        if (hardRun >= 2 && i + 1 <= CALM_UNTIL_LEVEL)
            breaches.push_back("levels " + Numbered(i - 1, levels[i - 1]) + " and " + Numbered(i, levels[i])
                + " are both Hard, up to level " + std::to_string(CALM_UNTIL_LEVEL));
        else if (hardRun == MAX_HARD_RUN + 1)
            breaches.push_back("levels " + Numbered(i - MAX_HARD_RUN, levels[i - MAX_HARD_RUN]) + " to "
                + Numbered(i, levels[i]) + " are Hard without an easier level between");
        if (IsShowpieceSlot(i)) {
            const std::string why = ShowpieceShortfall(levels, i);
            if (!why.empty())
                breaches.push_back("level " + Numbered(i, levels[i]) + " is no showpiece: " + why);
        }
    }
    return breaches;
}

std::string PacingMarkdown(const std::vector<LevelReport>& levels)
{
    std::string md = "## Pacing\n\n";
    md += "Levels are numbered from 1, as the map shows them. Up to level " + std::to_string(CALM_UNTIL_LEVEL)
        + " no two Hard levels follow each other; after it at most " + std::to_string(MAX_HARD_RUN)
        + " do before an easier one; every tenth level from " + std::to_string(FIRST_SHOWPIECE_LEVEL)
        + " on is a showpiece, with more bricks than the other levels of its ten and as many colours as the "
          "most colourful of them (levels 10 to 40 came before that rule).\n\n";
    md += "| levels | mean casual win rate | Easy | Medium | Hard | tenth level |\n";
    md += "|---|---|---|---|---|---|\n";
    for (const TenLevels& ten : TensOf(levels)) {
        const LevelReport& tenth = levels[static_cast<std::size_t>(ten.last - 1)];
        // A short last run has no tenth level, so its cell holds a dash.
        md += "| " + std::to_string(ten.first) + "-" + std::to_string(ten.last) + " | " + Percent(ten.meanCasualWinRate)
            + " | " + std::to_string(ten.perMeasure[0]) + " | " + std::to_string(ten.perMeasure[1]) + " | "
            + std::to_string(ten.perMeasure[2]) + " | "
            + (ten.last - ten.first + 1 == static_cast<int>(TEN) ? tenth.name + ", " + std::to_string(tenth.bricks)
                        + " bricks, " + std::to_string(tenth.colours) + " colours"
                                                                 : std::string("-"))
            + " |\n";
    }
    const std::vector<std::string> breaches = PacingBreaches(levels);
    md += "\n";
    if (breaches.empty())
        md += "The curve keeps every rule.\n";
    for (std::string breach : breaches) {
        // Breaches start in lower case; the loop works on a copy, so it can capitalise them. The
        // cast matters because toupper is undefined for negative char values.
        breach.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(breach.front())));
        md += "- " + breach + ".\n";
    }
    return md;
}
