#include <gtest/gtest.h>

#include "game/common/LevelFile.h"
#include "tools/common/levelgen/BrickPacker.h"
#include "tools/common/levelgen/VoxelFigure.h"

namespace {

LevelFileData Pack(const std::string& source)
{
    VoxelFigureResult figure = ParseVoxelFigure(source, "test.txt");
    EXPECT_TRUE(figure) << figure.error;
    return figure ? PackFigure(*figure.figure) : LevelFileData {};
}

TEST(Levelgen, NumbersBottomUpAndBlocksByTheBricksOnTheStuds)
{
    // Layer 0: two 2x2 (ids 0, 1). Layer 1: a 2x2 across their seam (2) and a 1x1 on brick 1 (3).
    // Layer 2: a 1x1 on brick 2 (4).
    const LevelFileData level = Pack(R"(
name: Seams   # a comment
boxType: _3x3
difficulty: Easy
sequence: Color_1 Color_2
footprints: 2x2 1x1
legend: R=Color_1 B=Color_2
layer
RRRR
RRRR
layer
.BB.
.BBR
layer
.R
)");
    ASSERT_EQ(level.bricks.size(), 5u);
    struct Expected {
        ColorType color;
        Vector2Int size;
        glm::ivec3 position;
        std::vector<int> blockedBy, blocks;
    };
    const Expected expected[] = {
        { ColorType::Color_1, { 2, 2 }, { 0, 0, 0 }, { 2 }, {} },
        { ColorType::Color_1, { 2, 2 }, { 2, 0, 0 }, { 2, 3 }, {} },
        { ColorType::Color_2, { 2, 2 }, { 1, 1, 0 }, { 4 }, { 0, 1 } },
        { ColorType::Color_1, { 1, 1 }, { 3, 1, 1 }, {}, { 1 } },
        { ColorType::Color_1, { 1, 1 }, { 1, 2, 0 }, {}, { 2 } },
    };
    for (int i = 0; i < 5; ++i) {
        const BrickRecord& brick = level.bricks[static_cast<std::size_t>(i)];
        const Expected& e = expected[i];
        EXPECT_EQ(brick.id, i);
        EXPECT_EQ(brick.color, e.color) << i;
        EXPECT_EQ(brick.size, e.size) << i;
        EXPECT_EQ(brick.position, e.position) << i;
        EXPECT_EQ(brick.blockedBy, e.blockedBy) << i;
        EXPECT_EQ(brick.blocks, e.blocks) << i;
    }
    EXPECT_EQ(level.name, "Seams");
    EXPECT_EQ(level.colorSequence, (std::vector { ColorType::Color_1, ColorType::Color_2 }));
    EXPECT_TRUE(ParseLevelFile(WriteLevelFile(level), "seams.json")) << WriteLevelFile(level);
}

TEST(Levelgen, PrefersBigBricksAndStaggersJointsBetweenLayers)
{
    const LevelFileData level = Pack(R"(
name: Block
boxType: _3x4
difficulty: Medium
palette: Color_3 0.1 0.2 0.3 1
legend: G=Color_3
layer
GGGG
GGGG
GGGG
GGGG
layer
GGGG
GGGG
GGGG
GGGG
)");
    LevelFileResult checked = ParseLevelFile(WriteLevelFile(level), "block.json");
    ASSERT_TRUE(checked) << checked.error;
    EXPECT_EQ(level.palette.at(ColorType::Color_3), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));

    int cells = 0;
    int big = 0;
    for (const BrickRecord& brick : level.bricks) {
        cells += brick.size.x * brick.size.y;
        big += brick.size == Vector2Int { 2, 3 } ? 1 : 0;
    }
    EXPECT_EQ(cells, 32);
    EXPECT_GE(big, 4);
    for (const BrickRecord& upper : level.bricks) {
        if (upper.position.y != 1)
            continue;
        for (const BrickRecord& lower : level.bricks) {
            if (lower.position.y == 0 && upper.size.x * upper.size.y > 1) {
                EXPECT_FALSE(upper.position.x == lower.position.x && upper.position.z == lower.position.z
                    && FootprintExtent(upper) == FootprintExtent(lower))
                    << "brick " << upper.id << " repeats brick " << lower.id;
            }
        }
    }
    // The upper layer rests on seams: some upper brick holds more than one lower brick.
    bool straddles = false;
    for (const BrickRecord& brick : level.bricks)
        straddles = straddles || brick.blocks.size() > 1;
    EXPECT_TRUE(straddles);
}

TEST(Levelgen, RefusesBadSourcesWithTheLine)
{
    const std::string head = "name: X\nboxType: _3x3\ndifficulty: Easy\nlegend: R=Color_1\n";
    struct Case {
        std::string source;
        const char* expected;
    };
    const Case cases[] = {
        { head + "layer\nRQ\n", "test.txt:6: letter 'Q'" },
        { head + "RR\n", "test.txt:5: grid row before the first layer" },
        { "name: X\ndifficulty: Easy\nlayer\n", "missing boxType" },
        { head + "boxType: _9x9\n", "test.txt:5: unknown box type" },
        { head + "legend: Z=Red\n", "test.txt:5: unknown colour" },
        { head + "footprints: 3x2\n", "test.txt:5: unknown footprint" },
        { head + "palette: Color_1 1 1 2 1\n", "test.txt:5: colour values" },
        { head, "no layer drawn" },
        { head + "colour: x\n", "test.txt:5: unknown statement" },
    };
    for (const Case& c : cases) {
        VoxelFigureResult result = ParseVoxelFigure(c.source, "test.txt");
        EXPECT_FALSE(result) << c.source;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    }
}

} // namespace
