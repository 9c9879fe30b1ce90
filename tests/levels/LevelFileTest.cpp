#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/common/LevelFile.h"

namespace {

// A sound two-brick level; the broken cases below are small edits of it.
const char* const GOOD = R"({
  "name": "Tower", "boxType": "_3x3", "difficulty": "Easy",
  "palette": { "Color_1": [0.9, 0.2, 0.2, 1], "Color_2": [0.2, 0.5, 0.9, 1] },
  "colorSequence": ["Color_1", "Color_2"],
  "bricks": [
    { "id": 0, "color": "Color_1", "size": [2, 3], "position": [0, 0, 0], "rotation": 0, "blockedBy": [1] },
    { "id": 1, "color": "Color_2", "size": [1, 1], "position": [0, 1, 0], "rotation": 90, "blockedBy": [] }
  ]
})";

std::string Brick(const std::string& fields)
{
    return R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy", "colorSequence": [], "bricks": [)" + fields
        + "]}";
}

const std::string B0
    = R"({ "id": 0, "color": "Color_1", "size": [1, 1], "position": [0, 0, 0], "rotation": 0, "blockedBy": [] })";

TEST(LevelFile, LoadsTheDocumentedShapeAndDerivesDependents)
{
    LevelFileResult result = ParseLevelFile(GOOD, "tower.json");
    ASSERT_TRUE(result) << result.error;
    const LevelFileData& level = *result.level;
    EXPECT_EQ(level.name, "Tower");
    EXPECT_EQ(level.boxType, BoxTypes::_3x3);
    EXPECT_EQ(level.colorSequence, (std::vector { ColorType::Color_1, ColorType::Color_2 }));
    ASSERT_EQ(level.bricks.size(), 2u);
    EXPECT_EQ(level.bricks[0].size, (Vector2Int { 2, 3 }));
    EXPECT_EQ(level.bricks[0].blockedBy, std::vector<int> { 1 });
    EXPECT_EQ(level.bricks[1].blocks, std::vector<int> { 0 });
    EXPECT_TRUE(level.bricks[0].blocks.empty());
    EXPECT_EQ(level.bricks[1].position, glm::ivec3(0, 1, 0));
    EXPECT_EQ(FootprintExtent(level.bricks[0]), (Vector2Int { 2, 3 }));
    EXPECT_FLOAT_EQ(level.palette.at(ColorType::Color_2).b, 0.9f);
    EXPECT_FALSE(level.palette.contains(ColorType::Color_3));
}

TEST(LevelFile, WriteThenLoadGivesTheSameLevelAndTheSameText)
{
    LevelFileResult first = ParseLevelFile(GOOD, "tower.json");
    ASSERT_TRUE(first) << first.error;
    const std::string text = WriteLevelFile(*first.level);
    LevelFileResult second = ParseLevelFile(text, "written.json");
    ASSERT_TRUE(second) << second.error << "\n" << text;
    EXPECT_EQ(WriteLevelFile(*second.level), text);
    EXPECT_NE(
        text.find(
            R"({ "id": 1, "color": "Color_2", "size": [1, 1], "position": [0, 1, 0], "rotation": 90, "blockedBy": [] })"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("Color_1": [0.9, 0.2, 0.2, 1])"), std::string::npos) << text;
}

TEST(LevelFile, LeftOutPaletteIsTheSixDefaults)
{
    LevelFileResult result = ParseLevelFile(Brick(B0), "p.json");
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.level->palette.size(), 6u);
    EXPECT_EQ(result.level->palette.at(ColorType::Color_4), glm::vec4(0.95f, 0.85f, 0.2f, 1.0f));
    EXPECT_EQ(result.level->palette.at(ColorType::Color_6), glm::vec4(1.0f, 0.55f, 0.1f, 1.0f));
}

TEST(LevelFile, PaletteStoredFormToMap)
{
    const glm::vec4 a(0.1f), b(0.2f), c(0.3f);
    using Entries = std::vector<std::pair<ColorType, glm::vec4>>;
    struct Case {
        std::vector<ColorType> keys;
        std::vector<glm::vec4> values;
        Entries expected; // in iteration order
    };
    const Case cases[] = {
        // A later duplicate key overwrites the earlier value and keeps the first place.
        { { ColorType::Color_1, ColorType::Color_2, ColorType::Color_1 }, { a, b, c },
            { { ColorType::Color_1, c }, { ColorType::Color_2, b } } },
        // More keys than values: the extra keys are dropped.
        { { ColorType::Color_3, ColorType::Color_4 }, { a }, { { ColorType::Color_3, a } } },
        // More values than keys: the extra values are dropped.
        { { ColorType::Color_5 }, { a, b, c }, { { ColorType::Color_5, a } } },
        { {}, { a }, {} },
    };
    for (const Case& test : cases) {
        Entries entries;
        for (const auto& [key, value] : PaletteFromStoredForm(test.keys, test.values))
            entries.emplace_back(key, value);
        EXPECT_EQ(entries, test.expected);
    }

    // In a file, a colour given twice keeps the later value.
    LevelFileResult twice = ParseLevelFile(R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy",
        "palette": { "Color_1": [0, 0, 0, 1], "Color_1": [1, 1, 1, 1] }, "colorSequence": [], "bricks": [)"
            + B0 + "]}",
        "twice.json");
    ASSERT_TRUE(twice) << twice.error;
    EXPECT_EQ(twice.level->palette.at(ColorType::Color_1), glm::vec4(1.0f));
}

TEST(LevelFile, RefusesBrokenLevelsNamingFileAndField)
{
    auto brick = [](const std::string& replace, const std::string& with) {
        std::string b = B0;
        b.replace(b.find(replace), replace.size(), with);
        return b;
    };
    const std::string B1
        = R"({ "id": 1, "color": "Color_1", "size": [1, 1], "position": [0, 1, 0], "rotation": 0, "blockedBy": [] })";
    struct Case {
        const char* file;
        std::string json;
        const char* field;
    };
    const Case cases[] = {
        { "malformed.json", R"({ "name": "T", )", "malformed JSON" },
        { "top-list.json", "[1, 2]", "(top level)" },
        { "typo-top.json",
            R"({ "nmae": "T", "boxType": "_3x3", "difficulty": "Easy", "colorSequence": [], "bricks": []})", "nmae" },
        { "typo-brick.json", Brick(brick("\"rotation\"", "\"rotaton\"")), "bricks[0].rotaton" },
        { "dependents-stored.json", Brick(brick("\"blockedBy\": []", "\"blockedBy\": [], \"blocks\": []")),
            "bricks[0].blocks" },
        { "no-name.json", R"({ "boxType": "_3x3", "difficulty": "Easy", "colorSequence": [], "bricks": [])" + B0 + "]}",
            "name" },
        { "no-blockers.json", Brick(brick(", \"blockedBy\": []", "")), "bricks[0].blockedBy" },
        { "name-number.json",
            R"({ "name": 3, "boxType": "_3x3", "difficulty": "Easy", "colorSequence": [], "bricks": [])" + B0 + "]}",
            "name" },
        { "id-string.json", Brick(brick("\"id\": 0", "\"id\": \"0\"")), "bricks[0].id" },
        { "id-float.json", Brick(brick("\"id\": 0", "\"id\": 0.5")), "bricks[0].id" },
        { "position-short.json", Brick(brick("[0, 0, 0]", "[0, 0]")), "bricks[0].position" },
        { "colour.json", Brick(brick("Color_1", "Color_7")), "bricks[0].color" },
        { "colour-none.json", Brick(brick("Color_1", "NONE")), "bricks[0].color" },
        { "box.json",
            R"({ "name": "T", "boxType": "_5x5", "difficulty": "Easy", "colorSequence": [], "bricks": [)" + B0 + "]}",
            "boxType" },
        { "difficulty.json",
            R"({ "name": "T", "boxType": "_3x3", "difficulty": "easy", "colorSequence": [], "bricks": [)" + B0 + "]}",
            "difficulty" },
        { "sequence.json",
            R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy", "colorSequence": ["Red"], "bricks": [)" + B0
                + "]}",
            "colorSequence[0]" },
        { "sequence-unused.json",
            R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy", "colorSequence": ["Color_1", "Color_3"], "bricks": [)"
                + B0 + "]}",
            "colorSequence[1]" },
        { "turned-size.json", Brick(brick("[1, 1]", "[3, 2]")), "bricks[0].size" },
        { "odd-size.json", Brick(brick("[1, 1]", "[1, 3]")), "bricks[0].size" },
        { "rotation.json", Brick(brick("\"rotation\": 0", "\"rotation\": 45")), "bricks[0].rotation" },
        { "palette-missing.json",
            R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy",
            "palette": { "Color_2": [0, 0, 0, 1] }, "colorSequence": [], "bricks": [)"
                + B0 + "]}",
            "bricks[0].color" },
        { "palette-key.json",
            R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy",
            "palette": { "Colour_1": [0, 0, 0, 1] }, "colorSequence": [], "bricks": [)"
                + B0 + "]}",
            "palette.Colour_1" },
        { "palette-value.json",
            R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy",
            "palette": { "Color_1": [0, 0, 2, 1] }, "colorSequence": [], "bricks": [)"
                + B0 + "]}",
            "palette.Color_1" },
        { "no-bricks.json", Brick(""), "bricks" },
        { "duplicate-id.json", Brick(B0 + ", " + brick("[0, 0, 0]", "[5, 0, 0]")), "bricks[1].id" },
        // Ids 1, 0, 1, 0: the first repeat in the file's order is named, with where it came first.
        { "duplicate-ids.json",
            Brick(B1 + ", " + B0 + ", "
                + R"({ "id": 1, "color": "Color_1", "size": [1, 1], "position": [4, 0, 0], "rotation": 0, "blockedBy": [] })"
                + ", " + brick("[0, 0, 0]", "[6, 0, 0]")),
            "bricks[2].id: duplicate id 1 (also bricks[0])" },
        { "unknown-blocker.json", Brick(brick("\"blockedBy\": []", "\"blockedBy\": [7]")), "bricks[0].blockedBy" },
        { "self-blocking.json", Brick(brick("\"blockedBy\": []", "\"blockedBy\": [0]")), "bricks[0].blockedBy" },
        { "blocker-twice.json", Brick(brick("\"blockedBy\": []", "\"blockedBy\": [1, 1]") + ", " + B1),
            "bricks[0].blockedBy" },
        { "cycle.json",
            Brick(brick("\"blockedBy\": []", "\"blockedBy\": [1]") + ", "
                + R"({ "id": 1, "color": "Color_1", "size": [1, 1], "position": [0, 1, 0], "rotation": 0, "blockedBy": [0] })"),
            ".blockedBy" },
        { "overlap.json",
            Brick(brick("[1, 1]", "[2, 3]") + ", "
                + R"({ "id": 1, "color": "Color_1", "size": [1, 1], "position": [1, 0, 2], "rotation": 0, "blockedBy": [] })"),
            "bricks[1].position" },
    };
    for (const Case& test : cases) {
        LevelFileResult result = ParseLevelFile(test.json, test.file);
        EXPECT_FALSE(result) << test.file << " was accepted";
        EXPECT_NE(result.error.find(test.file), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(test.field), std::string::npos) << test.file << ": " << result.error;
    }
}

// The loader reads most files with its quick reader and hands the rest to the general one; on
// every text both must give the same level or the same message. The cases sit where the two
// could part: spacing, key order, number forms, strings, repeats, limits, stray bytes.
TEST(LevelFile, QuickAndGeneralReadersAgree)
{
    auto edit = [](std::string text, const std::string& replace, const std::string& with) {
        text.replace(text.find(replace), replace.size(), with);
        return text;
    };
    const std::string good = GOOD;
    const std::string one = Brick(B0);
    const std::string cases[] = {
        good,
        one,
        WriteLevelFile(*ParseLevelFile(GOOD, "tower.json").level),
        " \t\r\n" + good + " \n",
        edit(good, "\"name\": \"Tower\", ", "") + "",
        edit(edit(one, R"("id": 0, "color": "Color_1")", R"("color":"Color_1","id":0)"), "\"rotation\": 0",
            "\"rotation\":0"),
        edit(one, "\"position\": [0, 0, 0]", "\"position\": [-0, 0, -0]"),
        edit(one, "\"position\": [0, 0, 0]", "\"position\": [-1000, 1000, 1000]"),
        edit(one, "\"position\": [0, 0, 0]", "\"position\": [1001, 0, 0]"),
        edit(one, "\"position\": [0, 0, 0]", "\"position\": [0, 0, 01]"),
        edit(one, "\"position\": [0, 0, 0]", "\"position\": [0, 0, 1.0]"),
        edit(one, "\"position\": [0, 0, 0]", "\"position\": [0, 0, 1e0]"),
        edit(one, "\"position\": [0, 0, 0]", "\"position\": [0, 0, 0,]"),
        edit(one, "\"position\": [0, 0, 0]", "\"position\": [0 0 0]"),
        edit(one, "\"id\": 0", "\"id\": 1234567890"),
        edit(one, "\"id\": 0", "\"id\": 123456789"),
        edit(one, "\"id\": 0", "\"id\": -1"),
        edit(one, "\"id\": 0", "\"id\": 0, \"id\": 0"),
        edit(one, "\"blockedBy\": []", "\"blockedBy\": [ ]"),
        edit(one, "\"blockedBy\": []", "\"blockedBy\": [2147483648]"),
        edit(one, "\"rotation\": 0", "\"rotation\": 90"),
        edit(one, "\"T\"", "\"T\\u00e9\""),
        edit(one, "\"T\"", "\"T\xc3\xa9\""),
        edit(one, "\"T\"", "\"T\xff\""),
        edit(one, "\"T\"", "\"T\tX\""),
        edit(one, "\"T\"", "\"\""),
        edit(one, "\"T\"", "\"T\", \"name\": \"U\""),
        edit(one, "\"Color_1\"", "\"Color_\\u0031\""),
        edit(good, "[0.9, 0.2, 0.2, 1]", "[9e-1, 2E-1, 0.2, 1.0]"),
        edit(good, "[0.9, 0.2, 0.2, 1]", "[0.9, 0.2, 0.2, 1e-400]"),
        edit(good, "[0.9, 0.2, 0.2, 1]", "[0.9, 0.2, 0.2, 1e400]"),
        edit(good, "[0.9, 0.2, 0.2, 1]", "[-0.0, 0.2, 0.2, 1]"),
        edit(good, "[0.9, 0.2, 0.2, 1]", "[.9, 0.2, 0.2, 1]"),
        edit(good, "[0.9, 0.2, 0.2, 1]", "[0.9, 0.2, 0.2, 1.]"),
        edit(good, "[0.9, 0.2, 0.2, 1]", "[0.9, 0.2, 0.2, 0.30000000000000004441]"),
        edit(good, "\"palette\": {", "\"palette\": { \"Color_2\": [0, 0, 0, 1],"),
        edit(good, "\"palette\": {", "\"palette\": {}, \"p\": {"),
        edit(one, "\"colorSequence\": []", "\"colorSequence\": [], \"palette\": {}"),
        edit(one, "\"colorSequence\": []", "\"colorSequence\": [\"Color_1\", \"Color_1\"]"),
        "\xef\xbb\xbf" + good,
        good + ",",
        good + "{}",
        good + std::string(1, '\0'),
        good.substr(0, good.size() - 2),
        "",
        "{}",
        "[]",
    };
    for (const std::string& text : cases) {
        const LevelFileResult quick = ParseLevelFile(text, "agree.json");
        const LevelFileResult general = ParseLevelFileGenerally(text, "agree.json");
        EXPECT_EQ(quick.error, general.error) << text;
        ASSERT_EQ(quick.level.has_value(), general.level.has_value()) << text;
        if (quick) {
            EXPECT_EQ(WriteLevelFile(*quick.level), WriteLevelFile(*general.level)) << text;
            EXPECT_EQ(quick.level->paletteKeys, general.level->paletteKeys) << text;
            EXPECT_EQ(quick.level->paletteValues, general.level->paletteValues) << text;
            for (std::size_t i = 0; i < quick.level->bricks.size(); ++i)
                EXPECT_EQ(quick.level->bricks[i].blocks, general.level->bricks[i].blocks) << text;
        }
    }
}

TEST(LevelFile, TurnedBrickOverlapUsesItsTurnedExtent)
{
    // A 2x3 turned by 90 covers 3 studs along x and 2 along z: (2, 0, 0) is covered, (0, 0, 2) is not.
    const std::string turned
        = R"({ "id": 0, "color": "Color_1", "size": [2, 3], "position": [0, 0, 0], "rotation": 90, "blockedBy": [] })";
    auto at = [](int x, int z) {
        return R"({ "id": 1, "color": "Color_1", "size": [1, 1], "position": [)" + std::to_string(x) + ", 0, "
            + std::to_string(z) + R"(], "rotation": 0, "blockedBy": [] })";
    };
    EXPECT_FALSE(ParseLevelFile(Brick(turned + ", " + at(2, 0)), "a.json"));
    EXPECT_TRUE(ParseLevelFile(Brick(turned + ", " + at(0, 2)), "b.json"));
}

TEST(LevelFile, UnreadableFileAndSaveRoundTrip)
{
    LevelFileResult missing = LoadLevelFile("/nonexistent/dir/gone.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("gone.json"), std::string::npos) << missing.error;

    const auto path = std::filesystem::temp_directory_path() / "zezod_levels_save_test.json";
    LevelFileResult good = ParseLevelFile(GOOD, "tower.json");
    ASSERT_TRUE(good);
    ASSERT_EQ(SaveLevelFile(*good.level, path), "");
    LevelFileResult loaded = LoadLevelFile(path);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(WriteLevelFile(*loaded.level), WriteLevelFile(*good.level));
    std::filesystem::remove(path);
    EXPECT_NE(SaveLevelFile(*good.level, "/nonexistent/dir/out.json"), "");
}

} // namespace
