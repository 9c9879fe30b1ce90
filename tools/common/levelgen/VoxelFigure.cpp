#include "tools/common/levelgen/VoxelFigure.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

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
            std::string_view line = raw;
            if (auto hash = line.find('#'); hash != std::string_view::npos)
                line = line.substr(0, hash);
            line = Trim(line);
            if (line.empty())
                continue;
            Statement(line);
        }
        m_Line = 0;
        if (m_Figure.name.empty())
            Fail("missing name line");
        if (!m_HasBoxType)
            Fail("missing boxType line");
        if (!m_HasDifficulty)
            Fail("missing difficulty line");
        if (m_Figure.layers.empty())
            Fail("no layer drawn");
        if (m_Figure.footprints.empty()) {
            m_Figure.footprints = { BlockDimensionType::_2x3, BlockDimensionType::_2x2, BlockDimensionType::_1x2,
                BlockDimensionType::_1x1 };
        }
        return std::move(m_Figure);
    }

private:
    [[noreturn]] void Fail(const std::string& problem) const
    {
        std::string where = m_SourceName;
        if (m_Line > 0)
            where += ":" + std::to_string(m_Line);
        throw SourceError(where + ": " + problem);
    }

    void Statement(std::string_view line)
    {
        if (line == "layer") {
            m_Figure.layers.emplace_back();
            return;
        }
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            Keyed(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            return;
        }
        if (m_Figure.layers.empty())
            Fail("grid row before the first layer line: \"" + std::string(line) + "\"");
        Row(line);
    }

    void Keyed(std::string_view key, std::string_view value)
    {
        const auto words = Words(value);
        if (key == "name") {
            m_Figure.name = std::string(value);
        } else if (key == "boxType") {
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
            for (std::string_view word : words)
                m_Figure.footprints.push_back(Footprint(word));
        } else if (key == "legend") {
            for (std::string_view word : words) {
                if (word.size() < 3 || word[1] != '=' || word[0] == '.' || word[0] == ':')
                    Fail("a legend entry is <letter>=Color_n, not \"" + std::string(word) + "\"");
                m_Legend[word[0]] = Color(word.substr(2));
            }
        } else {
            Fail("unknown statement \"" + std::string(key) + ":\"");
        }
    }

    void Row(std::string_view line)
    {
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

    float Channel(std::string_view word) const
    {
        float value = -1.0f;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size() || value < 0.0f || value > 1.0f)
            Fail("colour values are numbers in 0 ... 1, not \"" + std::string(word) + "\"");
        return value;
    }

    BlockDimensionType Footprint(std::string_view word) const
    {
        auto type = BlockDimensionTypeFromString("_" + std::string(word));
        if (!type)
            Fail("unknown footprint \"" + std::string(word) + "\" (2x3, 2x2, 1x2, 1x1)");
        return *type;
    }

    std::string m_SourceName;
    int m_Line = 0;
    VoxelFigure m_Figure;
    std::map<char, ColorType> m_Legend;
    bool m_HasBoxType = false;
    bool m_HasDifficulty = false;
};

} // namespace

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

VoxelFigureResult ParseVoxelFigure(std::string_view text, std::string_view sourceName)
{
    try {
        return { Parser(sourceName).Parse(text), {} };
    } catch (const SourceError& error) {
        return { std::nullopt, error.what() };
    }
}

VoxelFigureResult LoadVoxelFigure(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return { std::nullopt, path + ": cannot be read" };
    std::ostringstream text;
    text << file.rdbuf();
    return ParseVoxelFigure(text.str(), path);
}
