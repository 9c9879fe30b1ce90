/*
 * Turns the text description of a voxel figure into a VoxelFigure, and a figure into a .vox model.
 * Parser takes the text line by line and stores settings and drawn rows as they come. Symmetry,
 * copies and a vox import wait until the last line is read, because they depend on the text as a
 * whole. A problem in the text is thrown as a SourceError and becomes the error string of the
 * result in ParseVoxelFigure. Cells are addressed as layers[layer][z][x] with layer 0 lowest; rows
 * may differ in length, and At answers NONE beyond their ends.
 */
#include "tools/common/levelgen/VoxelFigure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/core/ContentPath.h"
#include "game/common/LevelFile.h"
#include "tools/common/levelgen/VoxFile.h"

namespace {

// A level's positions run from 0 to MAX_BRICK_COORDINATE along x and z, its layers to
// MAX_BRICK_LAYER; a drawing may not use more cells than a full .vox model holds.
constexpr std::size_t FIGURE_EXTENT = MAX_BRICK_COORDINATE + 1;
constexpr std::size_t FIGURE_LAYERS = MAX_BRICK_LAYER + 1;
// 16,777,216 cells, a product that still fits the int it is computed in before it is widened.
constexpr std::size_t MAX_FIGURE_CELLS = 256 * 256 * 256;

// Carries a complete message from any depth of the parser to ParseVoxelFigure. Being a type of its
// own, it lets the catch there leave other exceptions, such as a failed allocation, alone.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns a view into the text, empty when there is nothing but blanks. The \r belongs to the set
// because std::getline leaves it at the end of lines that finish with \r\n.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Runs of blanks yield no empty words, and an empty text yields no words at all. The words are
// views, valid as long as the text behind them.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const auto end = text.find_first_of(" \t", start);
        words.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return words;
}

// An object parses one text: its members collect state over all lines, and Parse moves the figure
// out at the end.
class Parser {
public:
    explicit Parser(std::string_view sourceName)
        : m_SourceName(sourceName)
    { }

    VoxelFigure Parse(std::string_view text)
    {
        std::istringstream lines { std::string(text) };
        std::string raw;
        while (std::getline(lines, raw)) {
            ++m_Line;
            // The view points into raw, which the next getline overwrites, so statements copy
            // whatever they keep.
            std::string_view line = raw;
            // The cut applies to every line, names and grid rows included: "name: Cat #2" gives
            // the name "Cat", and '#' can't serve as a legend letter.
            if (auto hash = line.find('#'); hash != std::string_view::npos)
                line = line.substr(0, hash);
            line = Trim(line);
            if (line.empty())
                continue;
            Statement(line);
        }
        // Problems found from here on concern the whole figure, so their messages go without a
        // line number.
        m_Line = 0;
        FinishLayers();
        if (!m_VoxPath.empty())
            ImportVox();
        if (m_Figure.name.empty())
            Fail("missing name line");
        if (!m_HasBoxType)
            Fail("missing boxType line");
        if (!m_HasDifficulty)
            Fail("missing difficulty line");
        if (m_Figure.layers.empty())
            Fail("no layer drawn");
        CheckSize();
        // Lines that give footprints to one colour don't count here: a figure with no others still
        // gets this default list for its remaining colours.
        if (m_Figure.footprints.empty()) {
            m_Figure.footprints = { BlockDimensionType::_2x3, BlockDimensionType::_2x2, BlockDimensionType::_1x2,
                BlockDimensionType::_1x1 };
        }
        // A member isn't moved implicitly on return; without std::move the whole figure would be
        // copied.
        return std::move(m_Figure);
    }

private:
    // Gives "cat.txt:12: problem" while lines are being read and "cat.txt: problem" afterwards.
    // Since it never returns, callers may use an optional right after testing it.
    [[noreturn]] void Fail(const std::string& problem) const
    {
        std::string where = m_SourceName;
        if (m_Line > 0)
            where += ":" + std::to_string(m_Line);
        throw SourceError(where + ": " + problem);
    }

    // The order of the tests decides what a line is: the word "layer" first, then anything with a
    // colon, and what is left is a grid row. The split is at the first colon, so a value may
    // contain more of them.
    void Statement(std::string_view line)
    {
        if (line == "layer") {
            AddLayers(1);
            m_Figure.layers.emplace_back();
            // The symmetry is stored with the layer at this moment; a later symmetry line affects
            // only layers opened after it.
            m_Layers.push_back({ m_Symmetry, {} });
            m_OpenLayer = true;
            return;
        }
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            Keyed(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            return;
        }
        if (m_Figure.layers.empty())
            Fail("grid row before the first layer line: \"" + std::string(line) + "\"");
        // Rows are appended to the last layer, which after repeat: or copy: is a generated one, so
        // a row there would alter the duplicate and not the layer that was drawn.
        if (!m_OpenLayer)
            Fail("grid row after repeat: or copy: (start a new layer first): \"" + std::string(line) + "\"");
        Row(line);
    }

    // A second name, boxType, difficulty, symmetry or vox line replaces the first, while sequence,
    // palette and footprints lines add up. Legend letters are looked up as rows are read, so they
    // must be defined above the rows using them; voxcolor entries are used after the last line and
    // may stand anywhere.
    void Keyed(std::string_view key, std::string_view value)
    {
        const auto words = Words(value);
        if (key == "name") {
            if (!IsUtf8(value))
                Fail("the name is not UTF-8 text");
            m_Figure.name = std::string(value);
        } else if (key == "boxType") {
            // No word or several words take the same path as an unknown one, so they end in the
            // same message.
            auto box = words.size() == 1 ? BoxTypesFromString(words[0]) : std::nullopt;
            if (!box)
                Fail("unknown box type \"" + std::string(value) + "\" (_3x3, _2x4, _3x4, _4x4)");
            m_Figure.boxType = *box;
            m_HasBoxType = true;
        } else if (key == "difficulty") {
            auto difficulty = words.size() == 1 ? LevelDifficultyFromString(words[0]) : std::nullopt;
            if (!difficulty)
                Fail("unknown difficulty \"" + std::string(value) + "\" (Easy, Medium, Hard)");
            m_Figure.difficulty = *difficulty;
            m_HasDifficulty = true;
        } else if (key == "sequence") {
            for (std::string_view word : words)
                m_Figure.colorSequence.push_back(Color(word));
        } else if (key == "palette") {
            if (words.size() != 5)
                Fail("a palette line is: palette: Color_n red green blue alpha");
            glm::vec4 rgba;
            for (int i = 0; i < 4; ++i)
                rgba[i] = Channel(words[static_cast<std::size_t>(i) + 1]);
            m_Figure.paletteOverrides.emplace_back(Color(words[0]), rgba);
        } else if (key == "footprints") {
            // The first word decides the form: "footprints: Color_2 2x2 1x1" gives Color_2 a list
            // of its own, "footprints: 2x3 1x2" extends the general list.
            if (!words.empty() && words[0].starts_with("Color_")) {
                std::vector<BlockDimensionType> own;
                for (std::size_t i = 1; i < words.size(); ++i)
                    own.push_back(Footprint(words[i]));
                if (own.empty())
                    Fail("a colour's footprints line is: footprints: Color_n 2x2 1x2 ...");
                m_Figure.colorFootprints.emplace_back(Color(words[0]), std::move(own));
            } else {
                for (std::string_view word : words)
                    m_Figure.footprints.push_back(Footprint(word));
            }
        } else if (key == "symmetry") {
            // Starts from no symmetry, so a line sets both axes: "symmetry: x" after "symmetry: z"
            // leaves only x. An empty value acts like none.
            Symmetry symmetry;
            for (std::string_view word : words) {
                if (word == "x")
                    symmetry.x = Mirror::Even;
                else if (word == "x-odd")
                    symmetry.x = Mirror::Odd;
                else if (word == "z")
                    symmetry.z = Mirror::Even;
                else if (word == "z-odd")
                    symmetry.z = Mirror::Odd;
                else if (word != "none")
                    Fail("unknown symmetry \"" + std::string(word) + "\" (x, x-odd, z, z-odd, none)");
            }
            m_Symmetry = symmetry;
        } else if (key == "repeat") {
            m_OpenLayer = false;
            if (m_Figure.layers.empty())
                Fail("repeat: needs a layer above which to repeat");
            const int count = Number(value, 1, 100);
            AddLayers(count);
            // The cells are counted before the layers are duplicated, so a figure over the limit
            // is refused before its memory is taken.
            AddCells(CellsOf(m_Figure.layers.back()) * static_cast<std::size_t>(count));
            // The count is of additional layers: repeat: 3 after one layer makes four. The source
            // entry is duplicated too, so FinishLayers completes each duplicate by itself.
            for (int i = 0; i < count; ++i) {
                m_Figure.layers.push_back(m_Figure.layers.back());
                m_Layers.push_back(m_Layers.back());
            }
        } else if (key == "copy") {
            m_OpenLayer = false;
            if (words.empty())
                Fail("a copy line is: copy: <layer number> [mirror-x] [mirror-z]");
            Copy copy;
            // Layers are numbered from 0, repeated ones included, and a copy can name only a layer
            // before it. With no layer yet the range is 0 ... -1, which refuses every number.
            copy.from = Number(words[0], 0, static_cast<int>(m_Figure.layers.size()) - 1);
            AddLayers(1);
            AddCells(CellsOf(m_Figure.layers[static_cast<std::size_t>(copy.from)]));
            for (std::size_t i = 1; i < words.size(); ++i) {
                if (words[i] == "mirror-x")
                    copy.mirrorX = true;
                else if (words[i] == "mirror-z")
                    copy.mirrorZ = true;
                else
                    Fail("unknown copy option \"" + std::string(words[i]) + "\" (mirror-x, mirror-z)");
            }
            // An empty placeholder keeps the layer's position; FinishLayers fills it once the
            // source has been completed by its symmetry.
            m_Figure.layers.emplace_back();
            m_Layers.push_back({ {}, copy });
        } else if (key == "vox") {
            if (value.empty())
                Fail("a vox line is: vox: <file.vox>");
            std::string refused;
            // The model's path is relative to the folder of the source, not to the working
            // directory. The file is loaded after the last line, when all voxcolor and palette
            // lines are known.
            const std::filesystem::path folder = std::filesystem::path(m_SourceName).parent_path();
            const auto path = engine::ResolveContentPath(folder.empty() ? "." : folder, value, refused);
            if (!path)
                Fail("the model \"" + std::string(value) + "\" " + refused);
            m_VoxPath = folder / std::string(value);
        } else if (key == "voxcolor") {
            for (std::string_view word : words) {
                const auto equals = word.find('=');
                if (equals == std::string_view::npos)
                    Fail("a voxcolor entry is <palette index>=Color_n, not \"" + std::string(word) + "\"");
                // Several indexes may share a colour, as in "1=Color_2 7=Color_2"; an index given
                // twice keeps the later colour.
                m_VoxColors[Number(word.substr(0, equals), 1, 255)] = Color(word.substr(equals + 1));
            }
        } else if (key == "legend") {
            for (std::string_view word : words) {
                // The length test comes first so that word[1] exists. '.' is reserved for empty
                // cells, and a ':' in a row would make Statement read it as a keyed line.
                if (word.size() < 3 || word[1] != '=' || word[0] == '.' || word[0] == ':')
                    Fail("a legend entry is <letter>=Color_n, not \"" + std::string(word) + "\"");
                m_Legend[word[0]] = Color(word.substr(2));
            }
        } else {
            Fail("unknown statement \"" + std::string(key) + ":\"");
        }
    }

    // Each byte of the line is a cell. The limits here apply to the row as drawn; CheckSize
    // measures it again after symmetry has widened it. A blank inside a row fails, because legend
    // entries are split at blanks and can't define one.
    void Row(std::string_view line)
    {
        if (line.size() > FIGURE_EXTENT)
            Fail("a row holds " + std::to_string(line.size()) + " cells; at most " + std::to_string(FIGURE_EXTENT)
                + " fit a level");
        if (m_Figure.layers.back().size() >= FIGURE_EXTENT)
            Fail("a layer holds more than " + std::to_string(FIGURE_EXTENT) + " rows");
        AddCells(line.size());
        std::vector<ColorType> row;
        for (char cell : line) {
            if (cell == '.') {
                row.push_back(ColorType::NONE);
                continue;
            }
            auto found = m_Legend.find(cell);
            if (found == m_Legend.end())
                Fail(std::string("letter '") + cell + "' is not in the legend");
            row.push_back(found->second);
        }
        m_Figure.layers.back().push_back(std::move(row));
    }

    ColorType Color(std::string_view word) const
    {
        auto color = ColorTypeFromString(word);
        if (!color)
            Fail("unknown colour \"" + std::string(word) + "\" (Color_1 ... Color_6)");
        return *color;
    }

    // The whole word must be a number, so "0.5x" is refused. std::from_chars ignores the locale:
    // the decimal sign is a point on every system.
    float Channel(std::string_view word) const
    {
        float value = -1.0f;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The range test is written so that NaN fails it too.
        if (ec != std::errc() || end != word.data() + word.size() || !(value >= 0.0f && value <= 1.0f))
            Fail("colour values are numbers in 0 ... 1, not \"" + std::string(word) + "\"");
        return value;
    }

    // The type names carry a leading underscore that the text leaves out: "2x3" is looked up as
    // "_2x3".
    BlockDimensionType Footprint(std::string_view word) const
    {
        auto type = BlockDimensionTypeFromString("_" + std::string(word));
        if (!type)
            Fail("unknown footprint \"" + std::string(word) + "\" (2x3, 2x2, 1x2, 1x1)");
        return *type;
    }

    // The first byte of a sequence tells how many bytes follow and the lowest code point that
    // needs that length. For C3 A9 one byte follows, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives
    // 0xE9, which is at least 0x80 and so accepted.
    static bool IsUtf8(std::string_view text)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            std::size_t more = 0;
            unsigned lowest = 0;
            if (c < 0x80) {
                ++i;
                continue;
            } else if (c >= 0xC2 && c <= 0xDF) {
                more = 1;
                lowest = 0x80;
            } else if (c >= 0xE0 && c <= 0xEF) {
                more = 2;
                lowest = 0x800;
            } else if (c >= 0xF0 && c <= 0xF4) {
                more = 3;
                lowest = 0x10000;
            } else {
                return false;
            }
            // i + more is the sequence's last byte; past the end means the text stops in
            // mid-character.
            if (i + more >= text.size())
                return false;
            unsigned code = c & (0x3F >> more);
            for (std::size_t k = 1; k <= more; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80)
                    return false;
                code = (code << 6) | (next & 0x3F);
            }
            // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not text.
            if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
                return false;
            i += more + 1;
        }
        return true;
    }

    static std::size_t CellsOf(const std::vector<std::vector<ColorType>>& layer)
    {
        std::size_t cells = 0;
        for (const auto& row : layer)
            cells += row.size();
        return cells;
    }

    // Adds nothing, it only tests whether count more layers fit, so it must be called before they
    // are appended.
    void AddLayers(std::size_t count)
    {
        if (m_Figure.layers.size() + count > FIGURE_LAYERS)
            Fail("a figure has at most " + std::to_string(FIGURE_LAYERS) + " layers");
    }

    // Drawn cells, empty ones included, bound what the packer has to walk.
    void AddCells(std::size_t cells)
    {
        m_Cells += cells;
        if (m_Cells > MAX_FIGURE_CELLS)
            Fail("the figure is drawn with more than " + std::to_string(MAX_FIGURE_CELLS) + " cells");
    }

    // Even puts the axis after the last drawn cell, Odd through it: "AB" becomes "ABBA" or "ABA".
    enum class Mirror { None, Even, Odd };
    struct Symmetry {
        Mirror x = Mirror::None;
        Mirror z = Mirror::None;
    };
    using Layer = std::vector<std::vector<ColorType>>;

    // The finished figure (symmetric halves completed, copies made, a model imported) must fit
    // a level: its cells within the level's positions, at most MAX_VOX_VOXELS filled.
    void CheckSize() const
    {
        // These are stored sizes, so empty cells at the outside count towards the width and depth
        // as well.
        if (FigureWidth() > static_cast<int>(FIGURE_EXTENT) || FigureDepth() > static_cast<int>(FIGURE_EXTENT))
            Fail("the figure is " + std::to_string(FigureWidth()) + " x " + std::to_string(FigureDepth())
                + " cells wide; at most " + std::to_string(FIGURE_EXTENT) + " fit a level");
        std::size_t filled = 0;
        for (const Layer& layer : m_Figure.layers) {
            for (const auto& row : layer)
                filled += static_cast<std::size_t>(
                    std::count_if(row.begin(), row.end(), [](ColorType c) { return c != ColorType::NONE; }));
        }
        if (filled > MAX_VOX_VOXELS)
            Fail("the figure has " + std::to_string(filled) + " filled cells; at most " + std::to_string(MAX_VOX_VOXELS)
                + " make a level");
    }

    static int Width(const Layer& layer)
    {
        std::size_t width = 0;
        for (const auto& row : layer)
            width = std::max(width, row.size());
        return static_cast<int>(width);
    }

    // While FinishLayers measures the figure, copies are still empty placeholders and add nothing
    // to the result.
    int FigureWidth() const
    {
        int width = 0;
        for (const Layer& layer : m_Figure.layers)
            width = std::max(width, Width(layer));
        return width;
    }

    int FigureDepth() const
    {
        std::size_t depth = 0;
        for (const Layer& layer : m_Figure.layers)
            depth = std::max(depth, layer.size());
        return static_cast<int>(depth);
    }

    // Flips the layer across an extent of `width` cells along x (rows are padded first).
    static void MirrorX(Layer& layer, int width)
    {
        for (auto& row : layer) {
            // The width is the figure's, at least that of any layer, so this only adds cells. In a
            // figure 4 wide "AB" becomes "AB.." and then "..BA"; without the padding it would flip
            // in place.
            row.resize(static_cast<std::size_t>(width), ColorType::NONE);
            std::reverse(row.begin(), row.end());
        }
    }

    static void MirrorZ(Layer& layer, int depth)
    {
        // The added rows have no cells at all, which At reads as NONE.
        layer.resize(static_cast<std::size_t>(depth));
        std::reverse(layer.begin(), layer.end());
    }

    // Completes the drawn layers by their symmetry, then fills in the copies. A symmetric
    // layer is drawn as its left (front) half: rows are aligned on the axis, padded on the
    // outside to the widest half of any layer with that symmetry, and followed by their mirror
    // image (x-odd: the last cell is the axis and not repeated); along z the rows follow in
    // reverse order. Copies are made from the finished layers and flipped across the
    // figure's whole width or depth.
    void FinishLayers()
    {
        // The halves are measured over all symmetric layers before any of them is changed, since a
        // completed layer would count with its doubled size.
        std::size_t halfWidth = 0;
        std::size_t halfDepth = 0;
        for (std::size_t i = 0; i < m_Layers.size(); ++i) {
            if (m_Layers[i].copy)
                continue;
            if (m_Layers[i].symmetry.x != Mirror::None)
                halfWidth = std::max(halfWidth, static_cast<std::size_t>(Width(m_Figure.layers[i])));
            if (m_Layers[i].symmetry.z != Mirror::None)
                halfDepth = std::max(halfDepth, m_Figure.layers[i].size());
        }
        for (std::size_t i = 0; i < m_Layers.size(); ++i) {
            const Symmetry symmetry = m_Layers[i].symmetry;
            Layer& layer = m_Figure.layers[i];
            if (m_Layers[i].copy)
                continue;
            if (symmetry.x != Mirror::None) {
                for (auto& row : layer) {
                    // Can't go below zero, as halfWidth is the maximum over these same layers.
                    // With a half of 3, "AB" becomes ".AB", then ".ABBA." for x or ".ABA." for
                    // x-odd.
                    row.insert(row.begin(), halfWidth - row.size(), ColorType::NONE);
                    const std::size_t skip = symmetry.x == Mirror::Odd && !row.empty() ? 1 : 0;
                    // The mirror image is built separately because inserting a vector's own range
                    // into itself isn't allowed.
                    std::vector<ColorType> mirrored(row.rbegin() + static_cast<std::ptrdiff_t>(skip), row.rend());
                    row.insert(row.end(), mirrored.begin(), mirrored.end());
                }
            }
            if (symmetry.z != Mirror::None) {
                // Runs after the x step, so the rows repeated here are already full width. Rows
                // r0, r1 become r0, r1, r1, r0, or r0, r1, r0 for z-odd.
                layer.insert(layer.begin(), halfDepth - layer.size(), std::vector<ColorType> {});
                const std::size_t skip = symmetry.z == Mirror::Odd && !layer.empty() ? 1 : 0;
                Layer mirrored(layer.rbegin() + static_cast<std::ptrdiff_t>(skip), layer.rend());
                layer.insert(layer.end(), mirrored.begin(), mirrored.end());
            }
        }
        const int width = FigureWidth();
        const int depth = FigureDepth();
        // Going upwards matters: a copy may name another copy, which lies before it and is
        // therefore already filled in.
        for (std::size_t i = 0; i < m_Layers.size(); ++i) {
            if (!m_Layers[i].copy)
                continue;
            const Copy& copy = *m_Layers[i].copy;
            // Taken by value, so that flipping leaves the source layer as it is.
            Layer layer = m_Figure.layers[static_cast<std::size_t>(copy.from)];
            if (copy.mirrorX)
                MirrorX(layer, width);
            if (copy.mirrorZ)
                MirrorZ(layer, depth);
            m_Figure.layers[i] = std::move(layer);
        }
    }

    // The whole word must be digits, with a minus at most: an empty word, "12x", "+3" and a number
    // too large for int all fail.
    int Number(std::string_view word, int lowest, int highest) const
    {
        int value = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size() || value < lowest || value > highest)
            Fail("expected a whole number in " + std::to_string(lowest) + " ... " + std::to_string(highest) + ", not \""
                + std::string(word) + "\"");
        return value;
    }

    // Voxels of the first model: layer = vox z (up), row = vox y, column = vox x. Palette
    // indexes map through the voxcolor lines; without them the indexes in use take Color_1,
    // Color_2, ... in order of first use, with the file's own colours as the palette.
    void ImportVox()
    {
        if (!m_Figure.layers.empty())
            Fail("a figure is either drawn in layers or imported with vox:, not both");
        VoxResult vox = LoadVox(m_VoxPath.string());
        if (!vox)
            Fail(vox.error);
        const VoxModel& model = *vox.model;
        const bool automatic = m_VoxColors.empty();
        std::vector<VoxModel::Voxel> voxels = model.voxels;
        // Sorting by layer, row and column makes the first use depend on position, so the order of
        // voxels in the file doesn't change which colour an index gets.
        std::sort(voxels.begin(), voxels.end(),
            [](const auto& a, const auto& b) { return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x); });
        int nextColor = 0;
        for (const VoxModel::Voxel& v : voxels) {
            // In automatic mode the map fills up during this loop, so a known index is one met
            // earlier; with voxcolor lines it has to be there from the start.
            if (m_VoxColors.contains(v.colorIndex))
                continue;
            if (!automatic)
                Fail("palette index " + std::to_string(v.colorIndex) + " of " + m_VoxPath.string()
                    + " has no voxcolor entry");
            if (nextColor == 6)
                Fail(m_VoxPath.string() + " uses more than six colours: map them with voxcolor lines");
            const ColorType color = BRICK_COLORS[nextColor++];
            m_VoxColors[v.colorIndex] = color;
            // A palette line in the text wins over the colour stored in the model.
            const bool overridden = std::any_of(m_Figure.paletteOverrides.begin(), m_Figure.paletteOverrides.end(),
                [&](const auto& entry) { return entry.first == color; });
            if (model.palette && !overridden) {
                const auto& rgba = (*model.palette)[static_cast<std::size_t>(v.colorIndex) - 1];
                m_Figure.paletteOverrides.emplace_back(
                    color, glm::vec4(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f));
            }
        }
        m_Figure.layers.assign(static_cast<std::size_t>(model.sizeZ),
            Layer(static_cast<std::size_t>(model.sizeY),
                std::vector<ColorType>(static_cast<std::size_t>(model.sizeX), ColorType::NONE)));
        // The loop above has given each index in use an entry, so at() finds it. Coordinates are
        // used directly and must lie within the model's sizes.
        for (const VoxModel::Voxel& v : voxels)
            m_Figure.layers[v.z][v.y][v.x] = m_VoxColors.at(v.colorIndex);
        auto empty = [](const Layer& layer) {
            return std::all_of(layer.begin(), layer.end(), [](const auto& row) {
                return std::all_of(row.begin(), row.end(), [](ColorType c) { return c == ColorType::NONE; });
            });
        };
        while (!m_Figure.layers.empty() && empty(m_Figure.layers.back()))
            m_Figure.layers.pop_back();
        // Dropping empty layers from below makes the lowest filled one layer 0. A model without
        // voxels loses all its layers, and Parse then reports that no layer is drawn.
        while (!m_Figure.layers.empty() && empty(m_Figure.layers.front()))
            m_Figure.layers.erase(m_Figure.layers.begin());
    }

    std::string m_SourceName;
    // 0 means that no single line is to blame.
    int m_Line = 0;
    VoxelFigure m_Figure;
    std::map<char, ColorType> m_Legend;
    bool m_HasBoxType = false;
    bool m_HasDifficulty = false;
    struct Copy {
        int from = 0;
        bool mirrorX = false;
        bool mirrorZ = false;
    };
    // Tells FinishLayers how to complete a layer: when copy is set, the symmetry is ignored.
    struct LayerSource {
        Symmetry symmetry;
        std::optional<Copy> copy;
    };
    Symmetry m_Symmetry;
    std::vector<LayerSource> m_Layers; // one per layer of m_Figure.layers
    bool m_OpenLayer = false;
    std::filesystem::path m_VoxPath;
    // Palette index to colour, from the voxcolor lines or, if there are none, filled by ImportVox.
    std::map<int, ColorType> m_VoxColors;
    std::size_t m_Cells = 0;
};

} // namespace

// The first list stored for the colour wins, otherwise the general one applies. The reference
// points into the figure and lasts no longer than it.
const std::vector<BlockDimensionType>& VoxelFigure::FootprintsOf(ColorType color) const
{
    for (const auto& [owner, own] : colorFootprints) {
        if (owner == color)
            return own;
    }
    return footprints;
}

ColorType VoxelFigure::At(int layer, int x, int z) const
{
    if (layer < 0 || x < 0 || z < 0 || layer >= static_cast<int>(layers.size()))
        return ColorType::NONE;
    const auto& grid = layers[static_cast<std::size_t>(layer)];
    if (z >= static_cast<int>(grid.size()))
        return ColorType::NONE;
    const auto& row = grid[static_cast<std::size_t>(z)];
    if (x >= static_cast<int>(row.size()))
        return ColorType::NONE;
    return row[static_cast<std::size_t>(x)];
}

// The source name appears in the messages and also supplies the folder in which vox: models are
// looked up.
VoxelFigureResult ParseVoxelFigure(std::string_view text, std::string_view sourceName)
{
    try {
        return { Parser(sourceName).Parse(text), {} };
    } catch (const SourceError& error) {
        return { std::nullopt, error.what() };
    }
}

// An empty file is not a read error here: it parses as empty text and fails for its missing name
// line.
VoxelFigureResult LoadVoxelFigure(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return { std::nullopt, path + ": cannot be read" };
    std::ostringstream text;
    text << file.rdbuf();
    return ParseVoxelFigure(text.str(), path);
}

// Reverses the axes of ImportVox: x stays x, the figure's z becomes vox y and the layer vox z. An
// empty figure gives a 1 x 1 x 1 model without voxels.
VoxModel ToVoxModel(const VoxelFigure& figure)
{
    VoxModel model;
    model.models = 1;
    int width = 1;
    int depth = 1;
    for (const auto& layer : figure.layers) {
        depth = std::max(depth, static_cast<int>(layer.size()));
        for (const auto& row : layer)
            width = std::max(width, static_cast<int>(row.size()));
    }
    // Coordinates are stored in one byte, 0 ... 255, so whatever lies beyond 256 cells is left
    // out.
    model.sizeX = std::min(width, 256);
    model.sizeY = std::min(depth, 256);
    model.sizeZ = std::clamp(static_cast<int>(figure.layers.size()), 1, 256);
    for (int layer = 0; layer < model.sizeZ; ++layer) {
        for (int z = 0; z < model.sizeY; ++z) {
            for (int x = 0; x < model.sizeX; ++x) {
                const ColorType color = figure.At(layer, x, z);
                if (color != ColorType::NONE) {
                    // Colour indexes start at 1, hence the + 1: a colour of value 2 is written as
                    // index 3, whose RGBA stands at palette[2], the entry filled below.
                    model.voxels.push_back({ static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(z),
                        static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(static_cast<int>(color) + 1) });
                }
            }
        }
    }
    std::array<std::array<std::uint8_t, 4>, 256> palette {};
    // Entries that no brick colour claims stay an opaque grey.
    for (auto& entry : palette)
        entry = { 128, 128, 128, 255 };
    for (auto [color, value] : DefaultPalette()) {
        // There is no break, so of several overrides for a colour the last one counts.
        for (const auto& [overridden, overrideValue] : figure.paletteOverrides) {
            if (overridden == color)
                value = overrideValue;
        }
        auto& entry = palette[static_cast<std::size_t>(color)];
        // Clamping keeps the result within a byte; 0.5 gives 127.5 and rounds to 128. A byte that
        // ImportVox divided by 255 comes back unchanged.
        for (int k = 0; k < 4; ++k)
            entry[static_cast<std::size_t>(k)]
                = static_cast<std::uint8_t>(std::lround(std::clamp(value[k], 0.0f, 1.0f) * 255.0f));
    }
    model.palette = palette;
    return model;
}
