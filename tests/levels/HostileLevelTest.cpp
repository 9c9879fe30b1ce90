// Level files and catalogues that someone made to break the loader: deep nesting, numbers no
// double holds, sizes and positions past their limits, and names that point outside the levels
// folder. Each is refused with the file and the field; the rest of a catalogue still loads.

#include <climits>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/common/LevelFile.h"
#include "game/levels/LevelCatalogue.h"

namespace fs = std::filesystem;

namespace {

const std::string ONE_BRICK
    = R"({ "id": 0, "color": "Color_1", "size": [1, 1], "position": [0, 0, 0], "rotation": 0, "blockedBy": [] })";

std::string Level(const std::string& bricks, const std::string& sequence = "[]")
{
    return R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy", "colorSequence": )" + sequence
        + R"(, "bricks": [)" + bricks + "]}";
}

std::string Nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// Layers of 100 x 100 single-stud bricks, each held by the one above it.
std::string ManyBricks(int count)
{
    std::string bricks;
    const int side = 100;
    for (int id = 0; id < count; ++id) {
        const int layer = id / (side * side);
        const int x = id % side;
        const int z = (id / side) % side;
        const bool blocked = id + side * side < count;
        bricks += (id ? ", " : "") + std::string(R"({ "id": )") + std::to_string(id)
            + R"(, "color": "Color_1", "size": [1, 1], "position": [)" + std::to_string(x) + ", "
            + std::to_string(layer) + ", " + std::to_string(z) + R"(], "rotation": 0, "blockedBy": [)"
            + (blocked ? std::to_string(id + side * side) : "") + "] }";
    }
    return bricks;
}

std::string ColorSequence(int length)
{
    std::string sequence = "[";
    for (int i = 0; i < length; ++i)
        sequence += (i ? ", " : "") + std::string("\"Color_1\"");
    return sequence + "]";
}

class CatalogueDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Root = fs::temp_directory_path()
            / ("zezod_hostile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "levels");
        Write("levels/good.json", Level(ONE_BRICK));
    }
    void TearDown() override { fs::remove_all(m_Root); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_Root / name) << text; }
    LevelCatalogue Load(const std::string& entries)
    {
        Write("levels/catalogue.json", R"({ "levels": [)" + entries + "] }");
        return LoadLevelCatalogue(m_Root / "levels" / "catalogue.json");
    }
    fs::path m_Root;
};

TEST(HostileLevel, RefusedNamingTheFileAndTheField)
{
    struct Case {
        const char* name;
        std::string json;
        const char* field; // a piece of the message
    };
    const auto at = [](const std::string& position) {
        return R"({ "id": 0, "color": "Color_1", "size": [1, 1], "position": )" + position
            + R"(, "rotation": 0, "blockedBy": [] })";
    };
    const Case cases[] = {
        { "deep-top.json", Nested(100000), "nested deeper than 32" },
        { "deep-field.json", Level(ONE_BRICK, Nested(100000)), "colorSequence" },
        { "deep-brick.json",
            Level(
                R"({ "id": 0, "color": "Color_1", "size": [1, 1], "position": [0, 0, 0], "rotation": 0, "blockedBy": )"
                + Nested(40) + " }"),
            "bricks[0].blockedBy" },
        { "huge-number.json", Level(at("[1e309, 0, 0]")), "out of range" },
        { "huge-negative.json", Level(at("[0, 0, -1e309]")), "out of range" },
        { "huge-colour.json",
            R"({ "name": "T", "boxType": "_3x3", "difficulty": "Easy", "palette": { "Color_1": [1e400, 0, 0, 1] },
                "colorSequence": [], "bricks": [)"
                + ONE_BRICK + "]}",
            "out of range" },
        { "x-int-max.json", Level(at("[2147483647, 0, 0]")), "bricks[0].position" },
        { "z-int-min.json", Level(at("[0, 0, -2147483648]")), "bricks[0].position" },
        { "layer-int-max.json", Level(at("[0, 2147483647, 0]")), "bricks[0].position" },
        { "x-past-limit.json", Level(at("[1001, 0, 0]")), "-1000 ... 1000" },
        { "layer-past-limit.json", Level(at("[0, 1001, 0]")), "0 ... 1000" },
        { "too-many-bricks.json", Level(ManyBricks(20001)), "at most 20000" },
        { "long-sequence.json", Level(ONE_BRICK, ColorSequence(1001)), "at most 1000" },
    };
    for (const Case& test : cases) {
        LevelFileResult result = ParseLevelFile(test.json, test.name);
        EXPECT_FALSE(result) << test.name << " was accepted";
        EXPECT_NE(result.error.find(test.name), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(test.field), std::string::npos) << test.name << ": " << result.error;
    }
}

TEST(HostileLevel, LimitsThemselvesAreAccepted)
{
    const auto at = [](const std::string& position) {
        return R"({ "id": 0, "color": "Color_1", "size": [1, 1], "position": )" + position
            + R"(, "rotation": 0, "blockedBy": [] })";
    };
    for (const char* position : { "[-1000, 1000, 1000]", "[1000, 0, -1000]" })
        EXPECT_TRUE(ParseLevelFile(Level(at(position)), "edge.json")) << position;
    LevelFileResult full = ParseLevelFile(Level(ManyBricks(20000)), "full.json");
    ASSERT_TRUE(full) << full.error;
    EXPECT_EQ(full.level->bricks.size(), 20000u);
}

TEST(HostileLevel, AFolderGivenAsALevelSaysSo)
{
    const fs::path dir = fs::temp_directory_path() / "zezod_hostile_level_folder";
    fs::create_directories(dir);
    LevelFileResult result = LoadLevelFile(dir);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("is a folder"), std::string::npos) << result.error;
    fs::remove_all(dir);
}

TEST_F(CatalogueDir, OneBadLevelIsSkippedAndTheRestLoad)
{
    Write("levels/huge.json", Level(R"({ "id": 0, "color": "Color_1", "size": [1, 1], "position": [1e309, 0, 0],
        "rotation": 0, "blockedBy": [] })"));
    Write("levels/deep.json", Nested(100000));
    LevelCatalogue catalogue = Load(R"("huge.json", "good.json", "deep.json")");
    ASSERT_EQ(catalogue.levels.size(), 1u);
    EXPECT_EQ(catalogue.levels[0].file, "good.json");
    ASSERT_EQ(catalogue.errors.size(), 2u);
    EXPECT_NE(catalogue.errors[0].find("huge.json"), std::string::npos) << catalogue.errors[0];
    EXPECT_NE(catalogue.errors[1].find("deep.json"), std::string::npos) << catalogue.errors[1];

    // An entry nested deep makes the catalogue itself unusable, named by its field.
    LevelCatalogue deep = Load(R"("good.json", )" + Nested(100000));
    EXPECT_TRUE(deep.levels.empty());
    ASSERT_EQ(deep.errors.size(), 1u);
    EXPECT_NE(deep.errors[0].find("catalogue.json: levels[1]"), std::string::npos) << deep.errors[0];
    EXPECT_NE(deep.errors[0].find("nested deeper"), std::string::npos) << deep.errors[0];
}

TEST_F(CatalogueDir, EntriesOutsideTheLevelsFolderAreNotOpened)
{
    // A file outside the levels folder that the loader would accept, were it opened.
    Write("outside.json", Level(ONE_BRICK));
    fs::create_symlink(m_Root / "outside.json", m_Root / "levels" / "link-out.json");
    fs::create_directories(m_Root / "levels" / "sub");
    Write("levels/sub/inner.json", Level(ONE_BRICK));
    fs::create_symlink("good.json", m_Root / "levels" / "link-in.json");

    const std::string absolute = (m_Root / "outside.json").string();
    LevelCatalogue catalogue = Load(R"("../outside.json", "sub/../../outside.json", ")" + absolute
        + R"(", "/etc/passwd", "link-out.json", "sub/inner.json", "link-in.json", ".")");
    ASSERT_EQ(catalogue.levels.size(), 2u);
    EXPECT_EQ(catalogue.levels[0].file, "sub/inner.json");
    EXPECT_EQ(catalogue.levels[1].file, "link-in.json");
    ASSERT_EQ(catalogue.errors.size(), 6u);
    for (const std::string& error : catalogue.errors) {
        EXPECT_NE(error.find("skipped: the name "), std::string::npos) << error;
        // Nothing of the files themselves is echoed.
        EXPECT_EQ(error.find("root:"), std::string::npos) << error;
        EXPECT_EQ(error.find("malformed"), std::string::npos) << error;
    }
}

} // namespace
