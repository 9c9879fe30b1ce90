/*
 * Draws the casual win rates of a list of levels into an RGB buffer in memory and saves such a
 * buffer as a PNG through stb. DrawCurve takes its geometry from LayOutCurve, sizes the buffer,
 * then paints from back to front through a Canvas, so the order of its calls decides what stays
 * visible. Rates become pixel rows through CurveLayout::RowOf, which keeps bands, grid, bars and
 * pacing line on one scale. WritePng is a separate step on the finished picture.
 */
#include "tools/common/levelcheck/CurvePicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <stb_image_write.h>

namespace {

// The left margin holds two columns of text: "MEDIUM" is 72 pixels wide and starts at 8, so it
// ends at 80, and "100%" starts at 150 - 8 - 48 = 94.
constexpr int LEFT = 150;
constexpr int RIGHT = 24;
constexpr int TOP = 44;
constexpr int BOTTOM = 56;
constexpr int PLOT_HEIGHT = 360;
constexpr int MIN_SLOT = 6;
constexpr int MAX_SLOT = 24;
constexpr int MIN_PLOT_WIDTH = 600;
constexpr int TEXT_SCALE = 2;

constexpr std::uint32_t BACKGROUND = 0xffffff;
constexpr std::uint32_t INK = 0x303030;
constexpr std::uint32_t GRID = 0xb8b8b8;

// A 5 x 7 font of the characters the picture writes ('#' is ink).
const std::map<char, std::array<const char*, 7>>& Glyphs()
{
    // Built on the first call and shared afterwards, so iterators from separate Glyphs() calls
    // belong to the same map and can be compared. A new caption needs its characters here;
    // lower-case letters have no glyph.
    static const std::map<char, std::array<const char*, 7>> glyphs = {
        { '0', { ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###." } },
        { '1', { "..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###." } },
        { '2', { ".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####" } },
        { '3', { "####.", "....#", "....#", ".###.", "....#", "....#", "####." } },
        { '4', { "...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#." } },
        { '5', { "#####", "#....", "####.", "....#", "....#", "#...#", ".###." } },
        { '6', { ".###.", "#....", "#....", "####.", "#...#", "#...#", ".###." } },
        { '7', { "#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..." } },
        { '8', { ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###." } },
        { '9', { ".###.", "#...#", "#...#", ".####", "....#", "....#", ".###." } },
        { '%', { "##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##" } },
        { 'A', { ".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#" } },
        { 'C', { ".###.", "#...#", "#....", "#....", "#....", "#...#", ".###." } },
        { 'D', { "####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####." } },
        { 'E', { "#####", "#....", "#....", "####.", "#....", "#....", "#####" } },
        { 'G', { ".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###." } },
        { 'H', { "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#" } },
        { 'I', { ".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###." } },
        { 'L', { "#....", "#....", "#....", "#....", "#....", "#....", "#####" } },
        { 'M', { "#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#" } },
        { 'N', { "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#" } },
        { 'O', { ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###." } },
        { 'P', { "####.", "#...#", "#...#", "####.", "#....", "#....", "#...." } },
        { 'R', { "####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#" } },
        { 'S', { ".####", "#....", "#....", ".###.", "....#", "....#", "####." } },
        { 'T', { "#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.." } },
        { 'U', { "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###." } },
        { 'V', { "#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.." } },
        { 'W', { "#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#" } },
        { 'Y', { "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.." } },
        { '(', { "...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#." } },
        { ')', { ".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..." } },
        { ',', { ".....", ".....", ".....", ".....", "..##.", "...#.", "..#.." } },
    };
    return glyphs;
}

// Paints into a picture it does not own. The picture must outlive it, and width, height and rgb
// must be set before the first Fill, since the other drawing methods end there too.
class Canvas {
public:
    explicit Canvas(CurvePicture& p)
        : m_P(p)
    { }

    void Fill(int x0, int y0, int x1, int y1, std::uint32_t colour)
    {
        // Clipping here lets callers pass shapes that reach past the picture without writing
        // outside rgb. x1 and y1 are exclusive, and a rectangle with its ends reversed draws
        // nothing.
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, m_P.width);
        y1 = std::min(y1, m_P.height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* px = &m_P.rgb[static_cast<std::size_t>((y * m_P.width + x) * 3)];
                px[0] = static_cast<std::uint8_t>(colour >> 16);
                px[1] = static_cast<std::uint8_t>(colour >> 8);
                px[2] = static_cast<std::uint8_t>(colour);
            }
        }
    }

    // A line two pixels thick from (x0, y0) to (x1, y1).
    void Line(int x0, int y0, int x1, int y1, std::uint32_t colour)
    {
        // One step per pixel of the longer axis moves each point by at most about a pixel, so the
        // 2 x 2 squares stamped along the way leave no gaps.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            // Equal end points give no steps; the test avoids dividing zero by zero and leaves a
            // single square.
            const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            Fill(x - 1, y - 1, x + 1, y + 1, colour);
        }
    }

    // Each character takes five columns and one blank, doubled by the scale: "100%" is 4 * 12 = 48
    // pixels. The blank after the last character counts too.
    static int TextWidth(const std::string& text) { return static_cast<int>(text.size()) * 6 * TEXT_SCALE; }

    // Upper-case text with its top left corner at (x, y); characters outside the font are
    // left as gaps.
    void Text(int x, int y, const std::string& text, std::uint32_t colour)
    {
        for (char c : text) {
            auto glyph = Glyphs().find(c);
            if (glyph != Glyphs().end()) {
                for (int row = 0; row < 7; ++row) {
                    for (int col = 0; col < 5; ++col) {
                        if (glyph->second[static_cast<std::size_t>(row)][col] == '#')
                            Fill(x + col * TEXT_SCALE, y + row * TEXT_SCALE, x + (col + 1) * TEXT_SCALE,
                                y + (row + 1) * TEXT_SCALE, colour);
                    }
                }
            }
            // The advance stands outside the glyph test so that a space, which the font lacks,
            // still takes up its width and TextWidth stays right.
            x += 6 * TEXT_SCALE;
        }
    }

private:
    CurvePicture& m_P;
};

const char* UpperName(LevelDifficulty label)
{
    switch (label) {
    case LevelDifficulty::Easy:
        return "EASY";
    case LevelDifficulty::Medium:
        return "MEDIUM";
    case LevelDifficulty::Hard:
        return "HARD";
    }
    return "";
}

} // namespace

// The window is the level itself, five before it and four after, moved inwards at the end of the
// list. With 30 levels, level 12 averages 7 to 16, while level 28 would start at 23 and is pulled
// back to 20, averaging 20 to 29. An empty list gives 0. The comparison before the subtraction
// matters because std::size_t would wrap below zero.
double MeanWinRateAround(const std::vector<LevelReport>& levels, std::size_t level)
{
    // A full window wherever the catalogue is long enough: at the ends it stops at the edge.
    std::size_t first = level >= PACING_WINDOW / 2 ? level - PACING_WINDOW / 2 : 0;
    if (levels.size() >= PACING_WINDOW)
        first = std::min(first, levels.size() - PACING_WINDOW);
    const std::size_t end = std::min(levels.size(), first + PACING_WINDOW);
    double sum = 0.0;
    for (std::size_t i = first; i < end; ++i)
        sum += levels[i].CasualWinRate();
    return end > first ? sum / static_cast<double>(end - first) : 0.0;
}

// There is no range check: x must lie in 0 ... width - 1 and y in 0 ... height - 1.
std::uint32_t CurvePicture::Pixel(int x, int y) const
{
    const std::uint8_t* px = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    return (static_cast<std::uint32_t>(px[0]) << 16) | (static_cast<std::uint32_t>(px[1]) << 8) | px[2];
}

// Paler than BarColour for the same label, so that bars stand out against the band behind them.
std::uint32_t BandColour(LevelDifficulty label)
{
    switch (label) {
    case LevelDifficulty::Easy:
        return 0xdcf0d4;
    case LevelDifficulty::Medium:
        return 0xf8efcc;
    case LevelDifficulty::Hard:
        return 0xf6d6d0;
    }
    return BACKGROUND;
}

std::uint32_t BarColour(LevelDifficulty label)
{
    switch (label) {
    case LevelDifficulty::Easy:
        return 0x3f9a3a;
    case LevelDifficulty::Medium:
        return 0xd99a16;
    case LevelDifficulty::Hard:
        return 0xc3412f;
    }
    return INK;
}

int CurveLayout::RowOf(double rate) const
{
    // Rows count downwards, so a higher rate gives a smaller row: with top 44 and height 360, a
    // rate of 1 is row 44, 0.8 is 44 + 360 - 288 = 116 and 0 is 404. Clamping keeps the result
    // inside the plot.
    rate = std::clamp(rate, 0.0, 1.0);
    return top + plotHeight - static_cast<int>(std::lround(rate * plotHeight));
}

CurveLayout LayOutCurve(std::size_t levels)
{
    CurveLayout layout;
    // An empty catalogue is laid out as one slot, which also keeps the division below from
    // dividing by zero.
    const int count = std::max<int>(1, static_cast<int>(levels));
    // Slots narrow as the catalogue grows, within limits: 10 levels get 24 pixels each (60
    // clamped), 50 get 12, and 200 get 6 (3 clamped), which widens the plot to 1200.
    layout.slot = std::clamp(MIN_PLOT_WIDTH / count, MIN_SLOT, MAX_SLOT);
    layout.left = LEFT;
    layout.top = TOP;
    layout.plotWidth = layout.slot * count;
    layout.plotHeight = PLOT_HEIGHT;
    return layout;
}

CurvePicture DrawCurve(const std::vector<LevelReport>& levels)
{
    const CurveLayout l = LayOutCurve(levels.size());
    CurvePicture picture;
    picture.width = l.left + l.plotWidth + RIGHT;
    picture.height = l.top + l.plotHeight + BOTTOM;
    picture.rgb.assign(static_cast<std::size_t>(picture.width * picture.height * 3), 0);
    Canvas canvas(picture);
    canvas.Fill(0, 0, picture.width, picture.height, BACKGROUND);

    const int right = l.left + l.plotWidth;
    const int easyRow = l.RowOf(EASY_WIN_RATE);
    const int mediumRow = l.RowOf(MEDIUM_WIN_RATE);
    const int bottomRow = l.RowOf(0.0);
    // The bands meet at the same thresholds that DifficultyFromCasualWinRate uses, so a change to
    // those moves the picture with them. Fill excludes its last row, so neighbouring bands do not
    // overlap.
    canvas.Fill(l.left, l.top, right, easyRow, BandColour(LevelDifficulty::Easy));
    canvas.Fill(l.left, easyRow, right, mediumRow, BandColour(LevelDifficulty::Medium));
    canvas.Fill(l.left, mediumRow, right, bottomRow, BandColour(LevelDifficulty::Hard));
    // Drawn before the bars, which therefore cover the grid. It starts at 20 because the axis
    // marks 0.
    for (int percent = 20; percent <= 100; percent += 20)
        canvas.Fill(l.left, l.RowOf(percent / 100.0), right, l.RowOf(percent / 100.0) + 1, GRID);

    canvas.Text(l.left, 12, "CASUAL WIN RATE PER LEVEL", INK);
    const int textHeight = 7 * TEXT_SCALE;
    for (LevelDifficulty label : { LevelDifficulty::Easy, LevelDifficulty::Medium, LevelDifficulty::Hard }) {
        const double high = label == LevelDifficulty::Easy ? 1.0
            : label == LevelDifficulty::Medium             ? EASY_WIN_RATE
                                                           : MEDIUM_WIN_RATE;
        const double low = label == LevelDifficulty::Easy ? EASY_WIN_RATE
            : label == LevelDifficulty::Medium            ? MEDIUM_WIN_RATE
                                                          : 0.0;
        // Halfway between the band's two edges; taking off half the text height then centres the
        // name in its band.
        const int middle = (l.RowOf(high) + l.RowOf(low)) / 2;
        canvas.Text(8, middle - textHeight / 2, UpperName(label), BarColour(label));
    }
    for (int percent = 0; percent <= 100; percent += 20) {
        const std::string text = std::to_string(percent) + "%";
        // Right-aligned: the width is subtracted so that labels of different lengths end at the
        // same distance from the axis.
        canvas.Text(l.left - 8 - Canvas::TextWidth(text), l.RowOf(percent / 100.0) - textHeight / 2, text, INK);
    }

    // The gap is a quarter of the slot but at least 2 pixels: a slot of 24 gives a bar of 18, a
    // slot of 6 a bar of 4.
    const int barWidth = std::max(2, l.slot - std::max(2, l.slot / 4));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelReport& level = levels[i];
        const int x0 = l.BarCentre(i) - barWidth / 2;
        // A level the casual player never wins still gets a bar 6 pixels high, so its colour can
        // be seen.
        const int top = std::min(l.RowOf(level.CasualWinRate()), bottomRow - 6);
        canvas.Fill(x0, top, x0 + barWidth, bottomRow, BarColour(level.label));
        // The cap sits above the bar instead of covering it, so the bar's height still reads as
        // the rate. It is one pixel wider on each side, which the gap of at least 2 leaves room
        // for.
        if (!level.LabelAgrees()) {
            // A label the plays do not bear out: a dark cap on the bar.
            canvas.Fill(x0 - 1, top - 3, x0 + barWidth + 1, top, INK);
        }
    }

    // The pacing: the mean casual win rate of the ten levels around each one.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        canvas.Line(l.BarCentre(i), l.RowOf(MeanWinRateAround(levels, i)), l.BarCentre(i + 1),
            l.RowOf(MeanWinRateAround(levels, i + 1)), INK);
    }

    // The axes come after the bars and the line, so nothing covers them. Both reach bottomRow + 2,
    // which closes the corner.
    canvas.Fill(l.left, bottomRow, right, bottomRow + 2, INK);
    canvas.Fill(l.left - 2, l.top, l.left, bottomRow + 2, INK);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // Numbers on the axis count from 1 while i counts from 0: 25 levels get marks at 1, 10 and
        // 20.
        if (number % 10 != 0 && number != 1)
            continue;
        const int x = l.BarCentre(i);
        canvas.Fill(x - 1, bottomRow + 2, x + 1, bottomRow + 8, INK);
        const std::string text = std::to_string(number);
        canvas.Text(x - Canvas::TextWidth(text) / 2, bottomRow + 12, text, INK);
    }
    const std::string axis = "LEVEL";
    canvas.Text(8, bottomRow + 12, axis, INK);
    return picture;
}

bool WritePng(const CurvePicture& picture, const std::string& path, std::string& error)
{
    // The last argument is the length of a row in bytes: rows follow each other without padding.
    // stb returns 0 on failure, and error is left untouched on success.
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
