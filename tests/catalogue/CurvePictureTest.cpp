/*
 * Checks the difficulty curve picture by sampling single pixels at positions computed from the
 * layout. Made-up level reports go into DrawCurve, while LayOutCurve is called with the same
 * number of levels, so that its columns and rows address the same picture. The other checks cover
 * writing the picture as a PNG, the running mean behind the pacing line and the size of a
 * hundred-level picture.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tools/common/levelcheck/CurvePicture.h"

namespace {

namespace fs = std::filesystem;

// Only the label and the casual plays are filled in. The first casualWins plays are won and the
// rest lost, so (Medium, 6, 10) has a casual win rate of 0.6.
LevelReport Level(LevelDifficulty label, int casualWins, int casualPlays)
{
    LevelReport level;
    level.label = label;
    for (int i = 0; i < casualPlays; ++i) {
        PlayRecord play;
        play.won = i < casualWins;
        level.casualPlays.push_back(play);
    }
    return level;
}

TEST(CurvePicture, BarsStandAsHighAsTheCasualWinRateOverTheBands)
{
    const std::vector<LevelReport> levels = { Level(LevelDifficulty::Easy, 10, 10),
        Level(LevelDifficulty::Medium, 6, 10), Level(LevelDifficulty::Hard, 1, 10),
        Level(LevelDifficulty::Easy, 2, 10) }; // the last label disagrees with its plays
    const CurvePicture picture = DrawCurve(levels);
    const CurveLayout layout = LayOutCurve(levels.size());
    ASSERT_EQ(picture.rgb.size(), static_cast<std::size_t>(picture.width * picture.height * 3));

    // A bar of the label's colour from the axis up to its rate, and the band behind above it.
    struct Expect {
        std::size_t level;
        double rate;
        LevelDifficulty label;
    };
    for (const Expect& e : { Expect { 0, 1.0, LevelDifficulty::Easy }, Expect { 1, 0.6, LevelDifficulty::Medium },
             Expect { 2, 0.1, LevelDifficulty::Hard } }) {
        const int x = layout.BarCentre(e.level);
        // Rows count downwards, so + 2 lands just inside the top of the bar and - 2 from the axis
        // row just inside its foot.
        EXPECT_EQ(picture.Pixel(x, layout.RowOf(e.rate) + 2), BarColour(e.label)) << "level " << e.level;
        EXPECT_EQ(picture.Pixel(x, layout.RowOf(0.0) - 2), BarColour(e.label)) << "level " << e.level;
        // A bar at rate 1.0 reaches the top of the scale, so it has no band above it to sample.
        if (e.rate < 1.0) {
            EXPECT_NE(picture.Pixel(x, layout.RowOf(e.rate) - 6), BarColour(e.label)) << "level " << e.level;
        }
    }
    const int gap = layout.BarCentre(2) + layout.slot / 2; // between two bars
    EXPECT_EQ(picture.Pixel(gap, layout.RowOf(0.9)), BandColour(LevelDifficulty::Easy));
    EXPECT_EQ(picture.Pixel(gap, layout.RowOf(0.5)), BandColour(LevelDifficulty::Medium));
    EXPECT_EQ(picture.Pixel(gap, layout.RowOf(0.3)), BandColour(LevelDifficulty::Hard));

    // A label the plays disagree with gets a dark cap over its bar.
    const int x = layout.BarCentre(3);
    // Bar 3 is labelled Easy, but 2 wins of 10 lie in the Hard band. Without the cap, the pixel
    // two rows above the bar would show that band's colour.
    EXPECT_NE(picture.Pixel(x, layout.RowOf(0.2) - 2), BandColour(LevelDifficulty::Hard));

    const fs::path file = fs::temp_directory_path() / "zezod-curve-test.png";
    std::string error;
    ASSERT_TRUE(WritePng(picture, file.string(), error)) << error;
    std::ifstream png(file, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    // A PNG starts with a non-text byte, so the letters are compared from the second byte on.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    fs::remove(file);
    EXPECT_FALSE(WritePng(picture, "/no/such/folder/curve.png", error));
    EXPECT_NE(error.find("/no/such/folder/curve.png"), std::string::npos);
}

TEST(CurvePicture, ThePacingLineIsTheMeanOfTheTenLevelsAround)
{
    std::vector<LevelReport> levels;
    for (int i = 0; i < 30; ++i)
        levels.push_back(Level(LevelDifficulty::Easy, i < 10 ? 4 : 0, 4)); // ten won, then twenty lost
    // At the ends the window of ten shifts inwards instead of shrinking. For level 7 it holds
    // eight won levels and two lost ones, hence 0.8.
    EXPECT_DOUBLE_EQ(MeanWinRateAround(levels, 0), 1.0) << "levels 0-9";
    EXPECT_DOUBLE_EQ(MeanWinRateAround(levels, 7), 0.8) << "levels 2-11";
    EXPECT_DOUBLE_EQ(MeanWinRateAround(levels, 29), 0.0) << "the last ten";
    // With fewer than ten levels the mean covers those there are: one level with 1 win of 2 gives
    // 0.5.
    EXPECT_DOUBLE_EQ(MeanWinRateAround({ Level(LevelDifficulty::Easy, 1, 2) }, 0), 0.5);
}

TEST(CurvePicture, AHundredLevelsFitOneReadablePicture)
{
    const CurveLayout layout = LayOutCurve(100);
    // A hundred slots of 6 pixels take 600 of the 2000 allowed below.
    EXPECT_GE(layout.slot, 6);
    const CurvePicture picture = DrawCurve(std::vector<LevelReport>(100, Level(LevelDifficulty::Easy, 1, 1)));
    EXPECT_LE(picture.width, 2000);
    EXPECT_EQ(picture.Pixel(layout.BarCentre(99), layout.RowOf(0.5)), BarColour(LevelDifficulty::Easy));
}

} // namespace
