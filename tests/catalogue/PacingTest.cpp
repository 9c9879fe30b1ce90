#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/common/levelcheck/Pacing.h"

namespace {

// A catalogue from a curve drawn as letters, one a level: E won by the casual player in every
// play, M in half, H in none. Every level has 50 bricks and 3 colours unless a case says more.
std::vector<LevelReport> Curve(const std::string& letters)
{
    std::vector<LevelReport> levels;
    for (char letter : letters) {
        LevelReport level;
        level.index = static_cast<int>(levels.size());
        level.name = "L" + std::to_string(levels.size() + 1);
        level.bricks = 50;
        level.colours = 3;
        PlayRecord won;
        won.won = true;
        const PlayRecord lost;
        level.casualPlays = letter == 'E' ? std::vector<PlayRecord> { won, won }
            : letter == 'M'               ? std::vector<PlayRecord> { won, lost }
                                          : std::vector<PlayRecord> { lost, lost };
        level.plays = { won };
        levels.push_back(level);
    }
    return levels;
}

std::string Repeat(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(Pacing, TensAverageTheCasualWinRatesAndCountTheMeasures)
{
    const std::vector<TenLevels> tens = TensOf(Curve("EEEEEMMMHH"
                                                     "EEEEEEEEEE"
                                                     "HHM"));
    ASSERT_EQ(tens.size(), 3u);
    EXPECT_EQ(tens[0].first, 1);
    EXPECT_EQ(tens[0].last, 10);
    EXPECT_DOUBLE_EQ(tens[0].meanCasualWinRate, 0.65);
    EXPECT_EQ(tens[0].perMeasure[0], 5);
    EXPECT_EQ(tens[0].perMeasure[1], 3);
    EXPECT_EQ(tens[0].perMeasure[2], 2);
    EXPECT_DOUBLE_EQ(tens[1].meanCasualWinRate, 1.0);
    EXPECT_EQ(tens[2].first, 21);
    EXPECT_EQ(tens[2].last, 23) << "the last run is shorter";
    EXPECT_NEAR(tens[2].meanCasualWinRate, 0.5 / 3, 1e-9);
}

TEST(Pacing, HardRunsBreakTheCurveWhereTheyMayNot)
{
    struct Case {
        const char* what;
        std::string letters;
        std::vector<std::string> breaches; // a piece of each sentence, in order
    };
    const std::string calm = Repeat("HE", 14); // levels 1 ... 28
    const std::vector<Case> cases = {
        { "alternating up to level 30", calm + "EH", {} },
        { "two Hard at levels 29 and 30", calm + "HH", { "levels 29 (L29) and 30 (L30) are both Hard" } },
        { "two Hard early count once per pair", "EHHHE", { "levels 2 (L2) and 3 (L3)", "levels 3 (L3) and 4 (L4)" } },
        { "two Hard after level 30", calm + "EEHHE", {} },
        { "three Hard after level 30", calm + "EEHHHE",
            { "levels 31 (L31) to 33 (L33) are Hard without an easier level between" } },
        { "a longer run is one breach", calm + "EEHHHHHM", { "levels 31 (L31) to 33 (L33)" } },
        { "a Medium level is a breather", calm + "EEHHMHHM", {} },
    };
    for (const Case& c : cases) {
        const std::vector<std::string> breaches = PacingBreaches(Curve(c.letters));
        ASSERT_EQ(breaches.size(), c.breaches.size()) << c.what << (breaches.empty() ? "" : ": " + breaches[0]);
        for (std::size_t i = 0; i < breaches.size(); ++i)
            EXPECT_NE(breaches[i].find(c.breaches[i]), std::string::npos) << c.what << ": " << breaches[i];
    }
}

TEST(Pacing, EveryTenthLevelFromFiftyIsAShowpiece)
{
    struct Case {
        const char* what;
        int level; // from 1
        int bricks;
        int colours;
        const char* breach; // empty when none
    };
    const std::vector<Case> cases = {
        { "bigger and as colourful", 50, 10, 0, "" },
        { "as big as another of its ten", 60, 0, 2,
            "level 60 (L60) is no showpiece: 51 (L51) has 50 bricks to its 50" },
        { "fewer colours than another of its ten", 70, 10, 0,
            "level 70 (L70) is no showpiece: 61 (L61) has 4 colours to its 3" },
        { "level 40 came before the rule", 40, 0, 0, "" },
    };
    for (const Case& c : cases) {
        std::vector<LevelReport> levels = Curve(Repeat("E", 80));
        for (int tenth = 50; tenth <= 80; tenth += 10)
            levels[static_cast<std::size_t>(tenth - 1)].bricks = 60,
                                                    levels[static_cast<std::size_t>(tenth - 1)].colours = 5;
        LevelReport& tenth = levels[static_cast<std::size_t>(c.level - 1)];
        tenth.bricks = 50 + c.bricks;
        tenth.colours = 3 + c.colours;
        if (c.level == 70)
            levels[60].colours = 4;
        const std::vector<std::string> breaches = PacingBreaches(levels);
        if (std::string(c.breach).empty()) {
            EXPECT_TRUE(breaches.empty()) << c.what << ": " << breaches.front();
        } else {
            ASSERT_EQ(breaches.size(), 1u) << c.what;
            EXPECT_EQ(breaches[0], c.breach) << c.what;
        }
    }
}

TEST(Pacing, TheSectionListsTheTensAndTheBrokenRules)
{
    std::vector<LevelReport> levels = Curve(Repeat("EH", 15) + "EEEEHHHEE");
    levels[9].name = "Lighthouse";
    levels[9].bricks = 81;
    levels[9].colours = 4;
    const std::string md = PacingMarkdown(levels);
    EXPECT_NE(md.find("| 1-10 | 50 % | 5 | 0 | 5 | Lighthouse, 81 bricks, 4 colours |"), std::string::npos) << md;
    EXPECT_NE(md.find("| 31-39 | 67 % | 6 | 0 | 3 | - |"), std::string::npos)
        << "a short last run has no tenth: " << md;
    EXPECT_NE(md.find("- Levels 35 (L35) to 37 (L37) are Hard without an easier level between.\n"), std::string::npos)
        << md;
    EXPECT_EQ(PacingMarkdown(Curve("EHE")).find("\n- "), std::string::npos);
    EXPECT_NE(PacingMarkdown(Curve("EHE")).find("The curve keeps every rule."), std::string::npos);
}

} // namespace
