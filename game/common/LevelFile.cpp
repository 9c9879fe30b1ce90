#include "game/common/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonParse.h"
#include "game/common/CellGrid.h"
#include "game/common/LevelTextReader.h"

namespace {

using Json = nlohmann::ordered_json;

// Carries the finished message out of the nested readers; caught once in ParseLevelFile.
struct LevelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    explicit Reader(std::string_view sourceName)
        : m_SourceName(sourceName)
    { }

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const
    {
        throw LevelError(m_SourceName + ": " + field + ": " + problem);
    }

    void CheckKeys(const Json& object, const std::string& field, std::initializer_list<std::string_view> required,
        std::initializer_list<std::string_view> optional = {}) const
    {
        for (const auto& [key, value] : object.items()) {
            bool known = std::find(required.begin(), required.end(), key) != required.end()
                || std::find(optional.begin(), optional.end(), key) != optional.end();
            if (!known)
                Fail(Join(field, key), "unknown key");
        }
        for (std::string_view key : required) {
            if (!object.contains(key))
                Fail(Join(field, std::string(key)), "missing");
        }
    }

    static std::string Join(const std::string& field, const std::string& key)
    {
        return field.empty() ? key : field + "." + key;
    }

    std::string String(const Json& value, const std::string& field) const
    {
        if (!value.is_string())
            Fail(field, "must be a string, not " + Describe(value));
        return value.get<std::string>();
    }

    int Int(const Json& value, const std::string& field) const
    {
        if (!value.is_number_integer())
            Fail(field, "must be a whole number, not " + Describe(value));
        if (value.is_number_unsigned()
                ? value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                : (value.get<std::int64_t>() < INT32_MIN || value.get<std::int64_t>() > INT32_MAX))
            Fail(field, "is out of range: " + value.dump());
        return static_cast<int>(value.get<std::int64_t>());
    }

    const Json& Array(const Json& value, const std::string& field, int size = -1) const
    {
        if (!value.is_array())
            Fail(field, "must be a list, not " + Describe(value));
        if (size >= 0 && value.size() != static_cast<std::size_t>(size))
            Fail(field, "must hold " + std::to_string(size) + " values, not " + std::to_string(value.size()));
        return value;
    }

    ColorType Color(const Json& value, const std::string& field) const
    {
        std::string name = String(value, field);
        auto color = ColorTypeFromString(name);
        if (!color)
            Fail(field, "unknown colour \"" + name + "\" (Color_1 ... Color_6)");
        return *color;
    }

    static std::string Describe(const Json& value)
    {
        std::string text = value.dump();
        if (text.size() > 40)
            text = text.substr(0, 37) + "...";
        return std::string(value.type_name()) + " " + text;
    }

    const std::string& SourceName() const { return m_SourceName; }

private:
    std::string m_SourceName;
};

glm::vec4 ReadColorValue(const Reader& reader, const Json& value, const std::string& field)
{
    reader.Array(value, field, 4);
    glm::vec4 color;
    for (int i = 0; i < 4; ++i) {
        const Json& channel = value[static_cast<std::size_t>(i)];
        if (!channel.is_number())
            reader.Fail(field, "must hold four numbers (red, green, blue, alpha), not " + Reader::Describe(channel));
        double v = channel.get<double>();
        if (v < 0.0 || v > 1.0)
            reader.Fail(field, "colour values lie in 0 ... 1, not " + channel.dump());
        color[i] = static_cast<float>(v);
    }
    return color;
}

BrickRecord ReadBrick(const Reader& reader, const Json& value, const std::string& field)
{
    if (!value.is_object())
        reader.Fail(field, "must be an object, not " + Reader::Describe(value));
    reader.CheckKeys(value, field, { "id", "color", "size", "position", "rotation", "blockedBy" });
    BrickRecord brick;
    brick.id = reader.Int(value["id"], field + ".id");
    if (brick.id < 0)
        reader.Fail(field + ".id", "must not be negative");
    brick.color = reader.Color(value["color"], field + ".color");

    const Json& size = reader.Array(value["size"], field + ".size", 2);
    brick.size = { reader.Int(size[0], field + ".size"), reader.Int(size[1], field + ".size") };
    if (!BlockDimensionTypeOf(brick.size)) {
        reader.Fail(field + ".size",
            "footprint " + size.dump() + " is not one of [1, 1], [1, 2], [2, 2], [2, 3] (turn a brick with rotation)");
    }

    const Json& position = reader.Array(value["position"], field + ".position", 3);
    for (int i = 0; i < 3; ++i)
        brick.position[i] = reader.Int(position[static_cast<std::size_t>(i)], field + ".position");
    if (brick.position.y < 0 || brick.position.y > MAX_BRICK_LAYER)
        reader.Fail(field + ".position",
            "the layer lies in 0 ... " + std::to_string(MAX_BRICK_LAYER) + ", not " + std::to_string(brick.position.y));
    for (int axis : { 0, 2 }) {
        if (brick.position[axis] < -MAX_BRICK_COORDINATE || brick.position[axis] > MAX_BRICK_COORDINATE)
            reader.Fail(field + ".position",
                std::string(axis == 0 ? "x" : "z") + " lies in -" + std::to_string(MAX_BRICK_COORDINATE) + " ... "
                    + std::to_string(MAX_BRICK_COORDINATE) + ", not " + std::to_string(brick.position[axis]));
    }

    brick.rotation = reader.Int(value["rotation"], field + ".rotation");
    if (brick.rotation != 0 && brick.rotation != 90)
        reader.Fail(field + ".rotation", "must be 0 or 90, not " + std::to_string(brick.rotation));

    for (const Json& blocker : reader.Array(value["blockedBy"], field + ".blockedBy"))
        brick.blockedBy.push_back(reader.Int(blocker, field + ".blockedBy"));
    return brick;
}

LevelFileData ReadLevel(const Reader& reader, const Json& root)
{
    if (!root.is_object())
        reader.Fail("(top level)", "must be an object, not " + Reader::Describe(root));
    reader.CheckKeys(root, "", { "name", "boxType", "difficulty", "colorSequence", "bricks" }, { "palette" });

    LevelFileData level;
    level.name = reader.String(root["name"], "name");
    if (level.name.empty())
        reader.Fail("name", "must not be empty");

    std::string boxType = reader.String(root["boxType"], "boxType");
    auto box = BoxTypesFromString(boxType);
    if (!box)
        reader.Fail("boxType", "unknown box type \"" + boxType + "\" (_3x3, _2x4, _3x4, _4x4)");
    level.boxType = *box;

    std::string difficulty = reader.String(root["difficulty"], "difficulty");
    auto parsedDifficulty = LevelDifficultyFromString(difficulty);
    if (!parsedDifficulty)
        reader.Fail("difficulty", "unknown difficulty \"" + difficulty + "\" (Easy, Medium, Hard)");
    level.difficulty = *parsedDifficulty;

    if (root.contains("palette")) {
        const Json& palette = root["palette"];
        if (!palette.is_object())
            reader.Fail("palette", "must be an object of colours, not " + Reader::Describe(palette));
        for (const auto& [key, value] : palette.items()) {
            auto color = ColorTypeFromString(key);
            if (!color)
                reader.Fail("palette." + key, "unknown colour \"" + key + "\" (Color_1 ... Color_6)");
            level.paletteKeys.push_back(*color);
            level.paletteValues.push_back(ReadColorValue(reader, value, "palette." + key));
        }
    } else {
        for (const auto& [color, value] : DefaultPalette()) {
            level.paletteKeys.push_back(color);
            level.paletteValues.push_back(value);
        }
    }
    level.palette = PaletteFromStoredForm(level.paletteKeys, level.paletteValues);

    const Json& sequence = reader.Array(root["colorSequence"], "colorSequence");
    if (sequence.size() > MAX_COLOR_SEQUENCE)
        reader.Fail("colorSequence",
            "holds " + std::to_string(sequence.size()) + " colours; a level may list at most "
                + std::to_string(MAX_COLOR_SEQUENCE));
    for (std::size_t i = 0; i < sequence.size(); ++i)
        level.colorSequence.push_back(reader.Color(sequence[i], "colorSequence[" + std::to_string(i) + "]"));

    const Json& bricks = reader.Array(root["bricks"], "bricks");
    if (bricks.size() > MAX_LEVEL_BRICKS)
        reader.Fail("bricks",
            "holds " + std::to_string(bricks.size()) + " bricks; a level may hold at most "
                + std::to_string(MAX_LEVEL_BRICKS));
    level.bricks.reserve(bricks.size());
    for (std::size_t i = 0; i < bricks.size(); ++i)
        level.bricks.push_back(ReadBrick(reader, bricks[i], "bricks[" + std::to_string(i) + "]"));
    return level;
}

std::string FieldOf(std::size_t index)
{
    return "bricks[" + std::to_string(index) + "]";
}

// The places of the bricks in their list, by id (equal ids in list order): a brick is found
// by its id with a binary search, and no table node is made for each brick.
class IdIndex {
public:
    static constexpr std::size_t NPOS = static_cast<std::size_t>(-1);

    explicit IdIndex(const std::vector<BrickRecord>& bricks)
    {
        m_Entries.reserve(bricks.size());
        for (std::size_t i = 0; i < bricks.size(); ++i)
            m_Entries.emplace_back(bricks[i].id, i);
        std::sort(m_Entries.begin(), m_Entries.end());
    }
    // The first place of a brick with this id, or NPOS.
    std::size_t First(int id) const
    {
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), std::pair<int, std::size_t> { id, 0 });
        return it != m_Entries.end() && it->first == id ? it->second : NPOS;
    }
    // The last place of a brick with this id, or NPOS.
    std::size_t Last(int id) const
    {
        auto it = std::upper_bound(m_Entries.begin(), m_Entries.end(), std::pair<int, std::size_t> { id, NPOS });
        return it != m_Entries.begin() && std::prev(it)->first == id ? std::prev(it)->second : NPOS;
    }
    // The first place at which an id comes again, with the place where it came first; NPOS
    // for both when every id is different.
    std::pair<std::size_t, std::size_t> FirstRepeat() const
    {
        std::pair<std::size_t, std::size_t> found { NPOS, NPOS };
        std::size_t start = 0; // where the entries of this id begin
        for (std::size_t k = 1; k < m_Entries.size(); ++k) {
            if (m_Entries[k].first != m_Entries[k - 1].first)
                start = k;
            else if (m_Entries[k].second < found.first)
                found = { m_Entries[k].second, m_Entries[start].second };
        }
        return found;
    }

private:
    std::vector<std::pair<int, std::size_t>> m_Entries; // (id, place)
};

void DeriveDependents(std::vector<BrickRecord>& bricks, const IdIndex& ids)
{
    // The last brick of an id takes its dependents, as in a map filled in file order.
    for (BrickRecord& brick : bricks)
        brick.blocks.clear();
    for (const BrickRecord& brick : bricks) {
        for (int blocker : brick.blockedBy) {
            if (const std::size_t found = ids.Last(blocker); found != IdIndex::NPOS)
                bricks[found].blocks.push_back(brick.id);
        }
    }
    for (BrickRecord& brick : bricks) {
        std::sort(brick.blocks.begin(), brick.blocks.end());
        brick.blocks.erase(std::unique(brick.blocks.begin(), brick.blocks.end()), brick.blocks.end());
    }
}

// Kahn's algorithm over blocker -> dependent edges; returns the lowest id left on or behind a
// cycle, or -1.
int FindBrickOnCycle(const std::vector<BrickRecord>& bricks, const IdIndex& ids)
{
    std::vector<int> blockersLeft(bricks.size());
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < bricks.size(); ++i) {
        blockersLeft[i] = static_cast<int>(bricks[i].blockedBy.size());
        if (blockersLeft[i] == 0)
            free.push_back(i);
    }
    std::size_t removed = 0;
    while (!free.empty()) {
        const std::size_t i = free.back();
        free.pop_back();
        ++removed;
        for (int dependent : bricks[i].blocks) {
            const std::size_t d = ids.First(dependent);
            if (d == IdIndex::NPOS)
                throw std::out_of_range("FindBrickOnCycle: no brick has id " + std::to_string(dependent));
            if (--blockersLeft[d] == 0)
                free.push_back(d);
        }
    }
    if (removed == bricks.size())
        return -1;
    int lowest = -1;
    for (std::size_t i = 0; i < bricks.size(); ++i) {
        if (blockersLeft[i] > 0 && (lowest < 0 || bricks[i].id < lowest))
            lowest = bricks[i].id;
    }
    return lowest;
}

void AppendFloat(std::string& out, float value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

template <typename Range> void AppendIntList(std::string& out, const Range& values)
{
    out += "[";
    bool first = true;
    for (int v : values) {
        if (!first)
            out += ", ";
        out += std::to_string(v);
        first = false;
    }
    out += "]";
}

std::string Quoted(std::string_view text)
{
    return Json(std::string(text)).dump();
}

} // namespace

const BrickRecord* LevelFileData::FindBrick(int id) const
{
    for (const BrickRecord& brick : bricks) {
        if (brick.id == id)
            return &brick;
    }
    return nullptr;
}

LevelPalette PaletteFromStoredForm(const std::vector<ColorType>& keys, const std::vector<glm::vec4>& values)
{
    LevelPalette palette;
    palette.keyData = keys;
    palette.valueData = values;
    palette.OnAfterDeserialize();
    return palette;
}

Vector2Int FootprintExtent(const BrickRecord& brick)
{
    return brick.rotation == 90 ? Vector2Int { brick.size.y, brick.size.x } : brick.size;
}

void DeriveDependents(std::vector<BrickRecord>& bricks)
{
    DeriveDependents(bricks, IdIndex(bricks));
}

std::string ValidateLevel(LevelFileData& level, std::string_view sourceName)
{
    Reader reader(sourceName);
    try {
        if (level.bricks.empty())
            reader.Fail("bricks", "a level needs at least one brick");

        const IdIndex ids(level.bricks);
        if (const auto [again, first] = ids.FirstRepeat(); again != IdIndex::NPOS) {
            reader.Fail(FieldOf(again) + ".id",
                "duplicate id " + std::to_string(level.bricks[again].id) + " (also " + FieldOf(first) + ")");
        }

        CellGrid cellOwner;
        {
            glm::ivec3 low = level.bricks.front().position;
            glm::ivec3 high = low;
            std::size_t cells = 0;
            for (const BrickRecord& brick : level.bricks) {
                const Vector2Int extent = FootprintExtent(brick);
                low = glm::min(low, brick.position);
                high = glm::max(high, brick.position + glm::ivec3(extent.x - 1, 0, extent.y - 1));
                cells += static_cast<std::size_t>(extent.x * extent.y);
            }
            cellOwner.Reset(low, high, cells);
        }
        // listedBy[j] == i once brick i has named brick j as a blocker.
        std::vector<std::size_t> listedBy(level.bricks.size(), level.bricks.size());
        std::set<ColorType> used;
        for (std::size_t i = 0; i < level.bricks.size(); ++i) {
            const BrickRecord& brick = level.bricks[i];
            used.insert(brick.color);
            if (!level.palette.contains(brick.color))
                reader.Fail(
                    FieldOf(i) + ".color", std::string("colour ") + ToString(brick.color) + " is not in the palette");
            for (int blocker : brick.blockedBy) {
                if (blocker == brick.id)
                    reader.Fail(FieldOf(i) + ".blockedBy", "brick " + std::to_string(brick.id) + " blocks itself");
                const std::size_t found = ids.First(blocker);
                if (found == IdIndex::NPOS)
                    reader.Fail(FieldOf(i) + ".blockedBy", "no brick has id " + std::to_string(blocker));
                if (listedBy[found] == i)
                    reader.Fail(FieldOf(i) + ".blockedBy", "lists " + std::to_string(blocker) + " twice");
                listedBy[found] = i;
            }
            const Vector2Int extent = FootprintExtent(brick);
            for (int dx = 0; dx < extent.x; ++dx) {
                for (int dz = 0; dz < extent.y; ++dz) {
                    const glm::ivec3 cell { brick.position.x + dx, brick.position.y, brick.position.z + dz };
                    if (const int owner = cellOwner.Find(cell); owner != CellGrid::NONE)
                        reader.Fail(FieldOf(i) + ".position", "overlaps " + FieldOf(static_cast<std::size_t>(owner)));
                    cellOwner.Set(cell, static_cast<int>(i));
                }
            }
        }

        for (std::size_t i = 0; i < level.colorSequence.size(); ++i) {
            const ColorType color = level.colorSequence[i];
            const std::string field = "colorSequence[" + std::to_string(i) + "]";
            if (!level.palette.contains(color))
                reader.Fail(field, std::string("colour ") + ToString(color) + " is not in the palette");
            if (!used.contains(color))
                reader.Fail(field, std::string("no brick has colour ") + ToString(color));
        }

        DeriveDependents(level.bricks, ids);
        int onCycle = FindBrickOnCycle(level.bricks, ids);
        if (onCycle >= 0) {
            reader.Fail(FieldOf(ids.First(onCycle)) + ".blockedBy",
                "brick " + std::to_string(onCycle)
                    + " lies on a cycle of blockers, so the figure can never be emptied");
        }
    } catch (const LevelError& error) {
        return error.what();
    }
    return {};
}

LevelFileResult ParseLevelFileGenerally(std::string_view json, std::string_view sourceName)
{
    Reader reader(sourceName);
    std::string parseError;
    std::optional<Json> root = engine::ParseJson<Json>(json, parseError);
    if (!root)
        return { std::nullopt, std::string(sourceName) + ": " + parseError };
    LevelFileResult result;
    try {
        result.level = ReadLevel(reader, *root);
    } catch (const LevelError& error) {
        return { std::nullopt, error.what() };
    } catch (const Json::exception& error) {
        // A reader above missed a check; the file is refused all the same.
        return { std::nullopt, std::string(sourceName) + ": " + error.what() };
    }
    std::string problem = ValidateLevel(*result.level, sourceName);
    if (!problem.empty())
        return { std::nullopt, problem };
    return result;
}

LevelFileResult ParseLevelFile(std::string_view json, std::string_view sourceName)
{
    std::optional<LevelFileData> level = ReadLevelTextQuickly(json);
    if (!level)
        return ParseLevelFileGenerally(json, sourceName);
    std::string problem = ValidateLevel(*level, sourceName);
    if (!problem.empty())
        return { std::nullopt, problem };
    return { std::move(level), {} };
}

LevelFileResult LoadLevelFile(const std::filesystem::path& path)
{
    std::string error;
    std::optional<std::string> text = engine::ReadTextFile(path.string(), error);
    if (!text)
        return { std::nullopt, path.string() + ": " + error };
    return ParseLevelFile(*text, path.string());
}

std::string WriteLevelFile(const LevelFileData& level)
{
    std::string out = "{\n";
    out += "  \"name\": " + Quoted(level.name) + ",\n";
    out += "  \"boxType\": " + Quoted(ToString(level.boxType)) + ",\n";
    out += "  \"difficulty\": " + Quoted(ToString(level.difficulty)) + ",\n";
    out += "  \"palette\": {";
    bool firstEntry = true;
    for (const auto& [color, value] : level.palette) {
        out += firstEntry ? "\n" : ",\n";
        out += "    " + Quoted(ToString(color)) + ": [";
        for (int c = 0; c < 4; ++c) {
            if (c > 0)
                out += ", ";
            AppendFloat(out, value[c]);
        }
        out += "]";
        firstEntry = false;
    }
    out += level.palette.empty() ? "},\n" : "\n  },\n";
    out += "  \"colorSequence\": [";
    for (std::size_t i = 0; i < level.colorSequence.size(); ++i)
        out += (i == 0 ? "" : ", ") + Quoted(ToString(level.colorSequence[i]));
    out += "],\n";
    out += "  \"bricks\": [";
    for (std::size_t i = 0; i < level.bricks.size(); ++i) {
        const BrickRecord& brick = level.bricks[i];
        out += i == 0 ? "\n" : ",\n";
        out += "    { \"id\": " + std::to_string(brick.id) + ", \"color\": " + Quoted(ToString(brick.color))
            + ", \"size\": [" + std::to_string(brick.size.x) + ", " + std::to_string(brick.size.y) + "]"
            + ", \"position\": [" + std::to_string(brick.position.x) + ", " + std::to_string(brick.position.y) + ", "
            + std::to_string(brick.position.z) + "]" + ", \"rotation\": " + std::to_string(brick.rotation)
            + ", \"blockedBy\": ";
        AppendIntList(out, brick.blockedBy);
        out += " }";
    }
    out += level.bricks.empty() ? "]\n" : "\n  ]\n";
    out += "}\n";
    return out;
}

std::string SaveLevelFile(const LevelFileData& level, const std::filesystem::path& path)
{
    const std::string text = WriteLevelFile(level);
    // Written beside the target and renamed over it, so a failed write leaves the old file.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return path.string() + ": cannot be written";
        file << text;
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return path.string() + ": cannot be written";
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return path.string() + ": cannot be written";
    }
    return {};
}
