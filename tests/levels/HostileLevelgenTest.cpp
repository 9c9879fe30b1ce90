// Figure sources and .vox models made to break the authoring tool: names that are not text,
// colours that are not numbers, models outside the source's folder, figures past what a level
// can hold; and a refused level never replaces the file it was meant to overwrite.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tools/common/levelgen/VoxFile.h"
#include "tools/common/levelgen/VoxelFigure.h"

namespace fs = std::filesystem;

namespace {

const std::string HEAD = "name: X\nboxType: _3x3\ndifficulty: Easy\nlegend: R=Color_1\n";

std::string Square(int side)
{
    std::string layer = "layer\n";
    for (int z = 0; z < side; ++z)
        layer += std::string(static_cast<std::size_t>(side), 'R') + "\n";
    return layer;
}

class LevelgenDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path()
            / ("zezod_hostile_levelgen_"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "src");
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    fs::path m_Dir;
};

TEST(HostileLevelgen, RefusesWithTheLine)
{
    struct Case {
        const char* name;
        std::string source;
        const char* expected;
    };
    const Case cases[] = {
        { "name in Latin-1", "name: Caf\xe9\n", "test.txt:1: the name is not UTF-8" },
        { "name cut inside a character", "name: Caf\xc3\n", "test.txt:1: the name is not UTF-8" },
        { "overlong slash", "name: a\xc0\xaf\n", "test.txt:1: the name is not UTF-8" },
        { "palette nan", HEAD + "palette: Color_1 nan 0 0 1\n", "test.txt:5: colour values" },
        { "palette inf", HEAD + "palette: Color_1 0 inf 0 1\n", "test.txt:5: colour values" },
        { "model above the folder", HEAD + "vox: ../model.vox\n", "test.txt:5: the model \"../model.vox\"" },
        { "model at an absolute path", HEAD + "vox: /etc/passwd\n", "test.txt:5: the model \"/etc/passwd\"" },
        { "row past a level's width", HEAD + "layer\n" + std::string(1002, 'R') + "\n", "test.txt:6: a row holds" },
        { "layers past a level's height",
            HEAD + "layer\nR\n" +
                [] {
                    std::string repeats;
                    for (int i = 0; i < 11; ++i)
                        repeats += "repeat: 100\n";
                    return repeats;
                }(),
            "at most 1001 layers" },
        { "more cells than a level holds", HEAD + Square(347), "at most 120000 make a level" },
    };
    for (const Case& c : cases) {
        VoxelFigureResult result = ParseVoxelFigure(c.source, "test.txt");
        EXPECT_FALSE(result) << c.name;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << c.name << ": " << result.error;
    }
    EXPECT_TRUE(ParseVoxelFigure(
        "name: Caf\xc3\xa9 \xf0\x9f\xa7\xb1\n" + HEAD.substr(HEAD.find('\n') + 1) + "layer\nR\n", "test.txt"))
        << "UTF-8 names are fine";
}

TEST_F(LevelgenDir, AModelMayNotLeaveTheSourceFolderThroughALink)
{
    VoxModel model;
    model.models = 1;
    model.sizeX = model.sizeY = model.sizeZ = 1;
    model.voxels.push_back({ 0, 0, 0, 1 });
    std::ofstream(m_Dir / "outside.vox", std::ios::binary) << WriteVox(model);
    fs::create_symlink(m_Dir / "outside.vox", m_Dir / "src" / "link.vox");
    VoxelFigureResult linked = ParseVoxelFigure(HEAD + "vox: link.vox\n", (m_Dir / "src" / "a.txt").string());
    EXPECT_FALSE(linked);
    EXPECT_NE(linked.error.find("symbolic link"), std::string::npos) << linked.error;

    fs::copy_file(m_Dir / "outside.vox", m_Dir / "src" / "inside.vox");
    VoxelFigureResult inside = ParseVoxelFigure(HEAD + "vox: inside.vox\n", (m_Dir / "src" / "a.txt").string());
    EXPECT_TRUE(inside) << inside.error;
}

TEST(HostileVox, AModelPastTheVoxelLimitIsRefusedBeforeItIsRead)
{
    VoxModel model;
    model.models = 1;
    model.sizeX = model.sizeY = model.sizeZ = 256;
    for (std::size_t i = 0; i <= MAX_VOX_VOXELS; ++i) {
        model.voxels.push_back({ static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 256 % 256),
            static_cast<std::uint8_t>(i / 65536), 1 });
    }
    VoxResult full = ParseVox(WriteVox(model), "full.vox");
    EXPECT_FALSE(full);
    EXPECT_NE(full.error.find("full.vox: the model holds 120001 voxels"), std::string::npos) << full.error;

    model.voxels.pop_back();
    EXPECT_TRUE(ParseVox(WriteVox(model), "limit.vox"));
}

TEST_F(LevelgenDir, ARefusedLevelLeavesTheOutputFileAsItWas)
{
    const fs::path good = m_Dir / "src" / "good.txt";
    const fs::path bad = m_Dir / "src" / "bad.txt";
    const fs::path out = m_Dir / "level.json";
    std::ofstream(good) << HEAD << "layer\nR\n";
    // Parses, but the checker refuses a sequence colour that no brick has.
    std::ofstream(bad) << HEAD << "sequence: Color_5\nlayer\nR\n";
    const std::string tool = std::string(ZEZOD_BINARY_DIR) + "/zezod-levelgen ";
    auto run = [&](const fs::path& source) {
        const int status
            = std::system((tool + source.string() + " --out " + out.string() + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run(good), 0);
    std::stringstream before;
    before << std::ifstream(out).rdbuf();
    EXPECT_EQ(run(bad), 1);
    std::stringstream after;
    after << std::ifstream(out).rdbuf();
    EXPECT_EQ(after.str(), before.str());
    EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
}

} // namespace
