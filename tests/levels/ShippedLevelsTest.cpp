#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "game/common/BoxEstimate.h"
#include "game/levels/LevelCatalogue.h"
#include "tools/common/levelgen/BrickPacker.h"
#include "tools/common/levelgen/VoxelFigure.h"

namespace {

namespace fs = std::filesystem;

const fs::path LEVELS = fs::path(ZEZOD_SOURCE_DIR) / "content" / "levels";

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ShippedLevels, EveryLevelLoadsAndTheCatalogueListsThemAll)
{
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(LEVELS)) {
        if (entry.path().extension() == ".json" && entry.path().filename() != "catalogue.json")
            files.insert(entry.path().filename().string());
    }
    ASSERT_GE(files.size(), 6u);

    LevelCatalogue catalogue = LoadLevelCatalogue(LEVELS / "catalogue.json");
    for (const std::string& error : catalogue.errors)
        ADD_FAILURE() << error;
    std::set<std::string> listed;
    for (const LevelCatalogueEntry& entry : catalogue.levels) {
        EXPECT_TRUE(listed.insert(entry.file).second) << entry.file << " is listed twice";
        EXPECT_TRUE(files.contains(entry.file)) << entry.file;
        const std::size_t bricks = entry.level.bricks.size();
        EXPECT_GE(bricks, 20u) << entry.file;
        EXPECT_LE(bricks, 300u) << entry.file;
        EXPECT_FALSE(entry.level.colorSequence.empty()) << entry.file;
    }
    EXPECT_EQ(listed, files) << "a level file is missing from the catalogue";
    ASSERT_FALSE(catalogue.levels.empty());
    EXPECT_EQ(catalogue.levels.front().level.difficulty, LevelDifficulty::Easy);
}

TEST(ShippedLevels, ReleasedLevelsKeepTheirPlaces)
{
    // Saved progress names a level by its place in the catalogue: a released level moved or
    // renamed would hand a player's wins and stars to another figure.
    std::vector<std::string> released;
    std::istringstream lines(ReadText(fs::path(ZEZOD_FIXTURES_DIR) / "released-levels.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() != '#')
            released.push_back(line);
    }
    ASSERT_GE(released.size(), 42u);
    const LevelCatalogue catalogue = LoadLevelCatalogue(LEVELS / "catalogue.json");
    ASSERT_GE(catalogue.levels.size(), released.size()) << "a released level left the catalogue";
    for (std::size_t i = 0; i < released.size(); ++i)
        EXPECT_EQ(catalogue.levels[i].file, released[i]) << "catalogue index " << i;
}

TEST(ShippedLevels, EachLevelIsWhatItsSourceMakes)
{
    int sources = 0;
    for (const auto& entry : fs::directory_iterator(LEVELS / "src")) {
        if (entry.path().extension() != ".txt")
            continue;
        ++sources;
        VoxelFigureResult figure = LoadVoxelFigure(entry.path().string());
        ASSERT_TRUE(figure) << figure.error;
        const fs::path json = LEVELS / (entry.path().stem().string() + ".json");
        EXPECT_EQ(WriteLevelFile(PackFigure(*figure.figure)), ReadText(json))
            << json << " is stale: run zezod-levelgen " << entry.path() << " --out " << json;
    }
    EXPECT_GE(sources, 6);
}

TEST(LevelCatalogue, BadEntriesAreReportedByNameAndSkipped)
{
    const fs::path dir = fs::temp_directory_path() / "zezod_levels_catalogue_test";
    fs::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({ "name": "G", "boxType": "_3x3", "difficulty": "Easy", "colorSequence": [],
        "bricks": [{ "id": 0, "color": "Color_1", "size": [1, 1], "position": [0, 0, 0], "rotation": 0, "blockedBy": [] }] })";
    std::ofstream(dir / "broken.json") << R"({ "name": "B" })";
    std::ofstream(dir / "catalogue.json")
        << R"({ "levels": ["good.json", "missing.json", 4, "broken.json", "good.json"] })";

    LevelCatalogue catalogue = LoadLevelCatalogue(dir / "catalogue.json");
    ASSERT_EQ(catalogue.levels.size(), 2u);
    EXPECT_EQ(catalogue.levels[0].file, "good.json");
    ASSERT_EQ(catalogue.errors.size(), 3u);
    EXPECT_NE(catalogue.errors[0].find("levels[2]"), std::string::npos) << catalogue.errors[0];
    EXPECT_NE(catalogue.errors[1].find("missing.json"), std::string::npos) << catalogue.errors[1];
    EXPECT_NE(catalogue.errors[2].find("broken.json"), std::string::npos) << catalogue.errors[2];

    // Read in steps, as far as each level is asked for, it gives the same levels and messages.
    struct Steps {
        const char* name;
        void (*read)(LevelCatalogueReader&);
    } steps[] = {
        { "whole", [](LevelCatalogueReader& r) { r.ReadAll(); } },
        { "one entry at a time",
            [](LevelCatalogueReader& r) {
                while (r.ReadMore(1)) { }
            } },
        { "the first level, then the rest",
            [](LevelCatalogueReader& r) {
                EXPECT_TRUE(r.ReadLevels(1));
                EXPECT_FALSE(r.Complete()) << "read past the first level";
                r.ReadAll();
            } },
        { "the second level, then past the end",
            [](LevelCatalogueReader& r) {
                EXPECT_TRUE(r.ReadLevels(2));
                EXPECT_FALSE(r.ReadLevels(3));
                EXPECT_TRUE(r.Complete());
            } },
    };
    for (const Steps& s : steps) {
        SCOPED_TRACE(s.name);
        LevelCatalogueReader reader(dir / "catalogue.json");
        std::vector<std::string> messages = reader.TakeMessages();
        s.read(reader);
        for (std::string& m : reader.TakeMessages()) {
            messages.push_back(std::move(m));
        }
        EXPECT_EQ(messages, catalogue.errors);
        ASSERT_EQ(reader.Levels().size(), 2u);
        EXPECT_EQ(reader.Levels()[1].file, "good.json");
        EXPECT_TRUE(reader.TakeMessages().empty());
    }

    std::ofstream(dir / "catalogue.json") << R"(["good.json"])";
    LevelCatalogue wrongShape = LoadLevelCatalogue(dir / "catalogue.json");
    EXPECT_TRUE(wrongShape.levels.empty());
    ASSERT_EQ(wrongShape.errors.size(), 1u);
    EXPECT_NE(wrongShape.errors[0].find("catalogue.json"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
