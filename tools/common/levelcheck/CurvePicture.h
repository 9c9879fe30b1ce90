#pragma once
// The difficulty curve of a catalogue as a picture: one bar per level in catalogue order, as
// high as the casual player's win rate and coloured by the level's label, over the bands of the
// labels (Hard below, Medium between, Easy above), and a line through the mean win rate of the
// ten levels around each one (the pacing). Every tenth level is marked on the axis.
// The level checker writes it as docs/levels.png.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/levelcheck/LevelReport.h"

struct CurvePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows top down, three bytes a pixel

    std::uint32_t Pixel(int x, int y) const; // 0xRRGGBB
};

// Geometry of the plot, so callers (and tests) can find a level's bar and a band.
struct CurveLayout {
    int left = 0, top = 0, plotWidth = 0, plotHeight = 0, slot = 0;
    int BarCentre(std::size_t level) const { return left + static_cast<int>(level) * slot + slot / 2; }
    // The pixel row of a win rate in 0 ... 1.
    int RowOf(double rate) const;
};

CurveLayout LayOutCurve(std::size_t levels);
inline constexpr std::size_t PACING_WINDOW = 10;
// The mean casual win rate of the PACING_WINDOW levels around `level` (at the ends, the first
// or last PACING_WINDOW; all of them in a shorter catalogue).
double MeanWinRateAround(const std::vector<LevelReport>& levels, std::size_t level);
CurvePicture DrawCurve(const std::vector<LevelReport>& levels);
// Writes the picture as PNG; false with error set when the file cannot be written.
bool WritePng(const CurvePicture& picture, const std::string& path, std::string& error);

// Colours of the picture (0xRRGGBB), by label.
std::uint32_t BandColour(LevelDifficulty label);
std::uint32_t BarColour(LevelDifficulty label);
