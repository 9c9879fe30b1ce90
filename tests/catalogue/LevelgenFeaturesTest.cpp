/*
 * Tests the level generator's input side: figures drawn as text layers, and figures imported from
 * voxel files. Text goes through ParseVoxelFigure, and the resulting layers are compared as short
 * strings made by Show, or packed into bricks by PackFigure. Voxel data goes through WriteVox and
 * ParseVox as bytes in memory, and through real files where a figure refers to one by name. Bad
 * input must give a false result and an error that tells where or why.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/common/LevelFile.h"
#include "tools/common/levelgen/BrickPacker.h"
#include "tools/common/levelgen/VoxFile.h"
#include "tools/common/levelgen/VoxelFigure.h"

namespace {

namespace fs = std::filesystem;

const std::string HEAD = "name: T\nboxType: _2x4\ndifficulty: Easy\nlegend: R=Color_1 B=Color_2 G=Color_3\n";

VoxelFigure Parse(const std::string& body, const std::string& sourceName = "test.txt")
{
    VoxelFigureResult figure = ParseVoxelFigure(HEAD + body, sourceName);
    EXPECT_TRUE(figure) << figure.error;
    // A failed parse is reported by the EXPECT above and gives an empty figure, since ASSERT
    // cannot be used in a function that returns a value.
    return figure ? *figure.figure : VoxelFigure {};
}

// The layer as text, one row a line, '.' for an empty cell and the colour's digit otherwise.
std::string Show(const VoxelFigure& figure, int layer)
{
    std::string text;
    for (const auto& row : figure.layers.at(static_cast<std::size_t>(layer))) {
        // Color_1 has the value 0 and so prints as 1. The scheme holds for nine colours; a tenth
        // would run past the digit 9.
        for (ColorType c : row)
            text += c == ColorType::NONE ? '.' : static_cast<char>('1' + static_cast<int>(c));
        text += "\n";
    }
    return text;
}

TEST(LevelgenLayers, RepeatAndCopyStackLayersFlippedAcrossTheWholeFigure)
{
    const VoxelFigure figure = Parse(R"(
layer
RRB.
G...
repeat: 2
layer
BBBBB
copy: 0 mirror-x
copy: 0 mirror-z
copy: 0 mirror-x mirror-z
)");
    // One drawn layer, its two repeats, the five-wide layer and three copies make 1 + 2 + 1 + 3 =
    // 7.
    ASSERT_EQ(figure.layers.size(), 7u);
    EXPECT_EQ(Show(figure, 1), "112.\n3...\n");
    EXPECT_EQ(Show(figure, 2), Show(figure, 0));
    EXPECT_EQ(Show(figure, 3), "22222\n");
    // The figure is five wide (layer 3), so the flip spans five cells.
    EXPECT_EQ(Show(figure, 4), "..211\n....3\n");
    // mirror-z reverses the order of the rows and leaves each row as it was drawn, at its own
    // width.
    EXPECT_EQ(Show(figure, 5), "3...\n112.\n");
    EXPECT_EQ(Show(figure, 6), "....3\n..211\n");
}

TEST(LevelgenLayers, SymmetricLayersAreDrawnAsHalvesAlignedOnTheAxis)
{
    const VoxelFigure figure = Parse(R"(
symmetry: x
layer
.RB
RRB
layer
B
symmetry: x-odd z
layer
RG
GB
symmetry: none
layer
RG
)");
    // A symmetry line holds for the layers after it until the next one: two layers here use x, one
    // uses x-odd with z, and one uses none.
    ASSERT_EQ(figure.layers.size(), 4u);
    // The half .RB is followed by its mirror image BR. and gives .1221. with the axis between the
    // two B cells.
    EXPECT_EQ(Show(figure, 0), ".1221.\n112211\n");
    // A narrower half still ends at the axis.
    EXPECT_EQ(Show(figure, 1), "..22..\n");
    // x-odd: the last cell is the axis (halves share one width, so this one is padded too);
    // z: the rows follow in reverse order.
    EXPECT_EQ(Show(figure, 2), ".131.\n.323.\n.323.\n.131.\n");
    // Without symmetry the row is neither mirrored nor padded to the width of the halves.
    EXPECT_EQ(Show(figure, 3), "13\n");
}

TEST(LevelgenLayers, FootprintsPerColourOverTheLevelsOwn)
{
    const VoxelFigure figure = Parse(R"(
footprints: 2x2 1x2
footprints: Color_2 1x1
layer
RRBB
RRBB
)");
    // The colour's own line replaces the general list for that colour and does not add to it.
    EXPECT_EQ(figure.FootprintsOf(ColorType::Color_2), std::vector<BlockDimensionType> { BlockDimensionType::_1x1 });
    EXPECT_EQ(figure.FootprintsOf(ColorType::Color_1).size(), 2u);
    // Each colour covers a 2x2 square. Red may fill it with a single 2x2 brick, while blue is held
    // to 1x1 and needs four.
    const LevelFileData level = PackFigure(figure);
    int red = 0;
    int blue = 0;
    for (const BrickRecord& brick : level.bricks) {
        if (brick.color == ColorType::Color_1) {
            ++red;
            EXPECT_EQ(brick.size, (Vector2Int { 2, 2 }));
        } else {
            ++blue;
            EXPECT_EQ(brick.size, (Vector2Int { 1, 1 }));
        }
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(blue, 4);
}

TEST(LevelgenLayers, BadStatementsNameTheLine)
{
    struct Case {
        std::string body;
        std::string expected;
    };
    const Case cases[] = {
        { "repeat: 2\n", "test.txt:5: repeat: needs a layer" },
        { "layer\nR\nrepeat: x\n", "test.txt:7: expected a whole number" },
        { "layer\nR\ncopy: 1\n", "test.txt:7: expected a whole number in 0 ... 0" },
        { "layer\nR\ncopy: 0 turn\n", "unknown copy option \"turn\"" },
        { "layer\nR\nrepeat: 1\nR\n", "test.txt:8: grid row after repeat: or copy:" },
        { "symmetry: y\n", "unknown symmetry \"y\"" },
        { "footprints: Color_2\n", "a colour's footprints line" },
        { "vox: missing.vox\nlayer\nR\n", "either drawn in layers or imported" },
    };
    for (const Case& c : cases) {
        VoxelFigureResult result = ParseVoxelFigure(HEAD + c.body, "test.txt");
        EXPECT_FALSE(result) << c.body;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << c.body << " gave: " << result.error;
    }
}

VoxModel SmallModel()
{
    VoxModel model;
    model.sizeX = 3;
    model.sizeY = 2;
    model.sizeZ = 2;
    model.models = 1;
    // Each voxel is x, y, z and colour index. Index n finds its colour at palette slot n - 1,
    // because index 0 stands for no voxel.
    model.voxels = { { 0, 0, 0, 7 }, { 1, 0, 0, 7 }, { 2, 1, 0, 9 }, { 1, 1, 1, 9 } };
    std::array<std::array<std::uint8_t, 4>, 256> palette {};
    palette[6] = { 255, 0, 0, 255 }; // colour index 7
    palette[8] = { 0, 0, 255, 255 }; // colour index 9
    model.palette = palette;
    return model;
}

TEST(VoxFile, WritesAndReadsBackAModel)
{
    const VoxModel model = SmallModel();
    const std::string bytes = WriteVox(model);
    EXPECT_EQ(bytes.substr(0, 4), "VOX ");
    VoxResult read = ParseVox(bytes, "small.vox");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.model->sizeX, 3);
    EXPECT_EQ(read.model->sizeY, 2);
    EXPECT_EQ(read.model->sizeZ, 2);
    EXPECT_EQ(read.model->models, 1);
    ASSERT_EQ(read.model->voxels.size(), 4u);
    EXPECT_EQ(read.model->voxels[2].x, 2);
    EXPECT_EQ(read.model->voxels[2].y, 1);
    EXPECT_EQ(read.model->voxels[2].colorIndex, 9);
    ASSERT_TRUE(read.model->palette);
    // Slot 8 belongs to colour index 9, and its third channel is blue.
    EXPECT_EQ((*read.model->palette)[8][2], 255);
}

TEST(VoxFile, SkipsChunksItDoesNotNeed)
{
    // A MAIN with a PACK chunk and a scene-graph node before the model, and a second model.
    auto put = [](std::string& out, std::int32_t v) {
        // Writes the lowest byte first, as the format asks. The shift is done on the unsigned
        // value so that it is well defined for negative input too.
        for (int s = 0; s < 32; s += 8)
            out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> s) & 0xff));
    };
    auto chunk = [&](const char* id, const std::string& content) {
        // A chunk is its four-letter id, the size of its content, the size of its children (none
        // here) and then the content.
        std::string c(id, 4);
        put(c, static_cast<std::int32_t>(content.size()));
        put(c, 0);
        return c + content;
    };
    std::string pack, size, voxels, node;
    put(pack, 2);
    put(size, 1), put(size, 1), put(size, 1);
    put(voxels, 1);
    // The length is given because the text starts with zero bytes and would otherwise end at once.
    // It is one voxel at 0, 0, 0 with colour index 5.
    voxels += std::string("\0\0\0\x05", 4);
    put(node, 0), put(node, 0);
    const std::string children = chunk("PACK", pack) + chunk("nTRN", node) + chunk("SIZE", size) + chunk("XYZI", voxels)
        + chunk("SIZE", size) + chunk("XYZI", voxels);
    std::string file = "VOX ";
    put(file, 200);
    file += "MAIN";
    // MAIN has no content of its own, so the first size is 0 and the second covers the chunks that
    // follow.
    put(file, 0);
    put(file, static_cast<std::int32_t>(children.size()));
    file += children;
    VoxResult read = ParseVox(file, "scene.vox");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.model->voxels.size(), 1u);
    EXPECT_EQ(read.model->voxels[0].colorIndex, 5);
    // Both models are counted, although only one voxel comes back.
    EXPECT_EQ(read.model->models, 2);
    EXPECT_FALSE(read.model->palette);
}

TEST(VoxFile, RefusesBrokenFilesWithAReason)
{
    const std::string good = WriteVox(SmallModel());
    std::string outside = good;
    // The first voxel's x (after header, MAIN, SIZE chunk and the XYZI header and count).
    const std::size_t firstVoxel = 8 + 12 + 24 + 12 + 4;
    // The offset adds up to byte 60. The model is 3 wide, so x may be 0 to 2 and 5 lies outside.
    outside[firstVoxel] = 5;
    std::string zeroIndex = good;
    // The colour index is the fourth byte of a voxel, hence + 3.
    zeroIndex[firstVoxel + 3] = 0;
    struct Case {
        std::string bytes;
        std::string expected;
    };
    // Cutting at 30 bytes ends inside the SIZE chunk, which starts at byte 20 and is 24 long. The
    // bare MAIN is given its length of 12 so that its zero size bytes are kept.
    const Case cases[] = {
        { "", "truncated header" },
        { "RIFF" + good.substr(4), "no \"VOX \" header" },
        { good.substr(0, 30), "runs past the end" },
        { good.substr(0, 8) + "MAIM" + good.substr(12), "not MAIN" },
        { outside, "outside the model's SIZE" },
        { zeroIndex, "colour index 0" },
        { good.substr(0, 8) + std::string("MAIN\0\0\0\0\0\0\0\0", 12), "no model" },
    };
    for (const Case& c : cases) {
        VoxResult read = ParseVox(c.bytes, "bad.vox");
        EXPECT_FALSE(read) << c.expected;
        // rfind with position 0 can match only at the start, so the error has to begin with the
        // file's name.
        EXPECT_EQ(read.error.rfind("bad.vox: ", 0), 0u) << read.error;
        EXPECT_NE(read.error.find(c.expected), std::string::npos) << read.error;
    }
}

TEST(VoxFile, ImportsAFigureWithMappedOrAutomaticColours)
{
    const fs::path dir = fs::temp_directory_path() / "zezod-vox-import";
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the parser opens it.
    std::ofstream(dir / "small.vox", std::ios::binary) << WriteVox(SmallModel());

    // Mapped: index 7 -> Color_4, index 9 -> Color_2. vox y is the row, z the layer.
    VoxelFigureResult mapped
        = ParseVoxelFigure(HEAD + "vox: small.vox\nvoxcolor: 7=Color_4 9=Color_2\n", (dir / "mapped.txt").string());
    // mapped.txt is never written; its path only tells the parser the folder in which to look for
    // small.vox.
    ASSERT_TRUE(mapped) << mapped.error;
    ASSERT_EQ(mapped.figure->layers.size(), 2u);
    // The voxels at x 0 and 1 with y 0 form the first row, and the one at x 2 with y 1 the second.
    EXPECT_EQ(Show(*mapped.figure, 0), "44.\n..2\n");
    EXPECT_EQ(Show(*mapped.figure, 1), "...\n.2.\n");
    EXPECT_TRUE(mapped.figure->paletteOverrides.empty());

    // Automatic: Color_1, Color_2 in order of first use, coloured as the file's palette.
    VoxelFigureResult automatic = ParseVoxelFigure(HEAD + "vox: small.vox\n", (dir / "auto.txt").string());
    ASSERT_TRUE(automatic) << automatic.error;
    EXPECT_EQ(Show(*automatic.figure, 0), "11.\n..2\n");
    ASSERT_EQ(automatic.figure->paletteOverrides.size(), 2u);
    EXPECT_EQ(automatic.figure->paletteOverrides[1].first, ColorType::Color_2);
    // Color_2 came from index 9, whose palette entry is pure blue: 255 becomes 1.0.
    EXPECT_FLOAT_EQ(automatic.figure->paletteOverrides[1].second.b, 1.0f);

    VoxelFigureResult unmapped
        = ParseVoxelFigure(HEAD + "vox: small.vox\nvoxcolor: 7=Color_4\n", (dir / "unmapped.txt").string());
    // Once a mapping is given it must cover the indices in use; index 9 does not fall back to an
    // automatic colour.
    EXPECT_FALSE(unmapped);
    EXPECT_NE(unmapped.error.find("palette index 9"), std::string::npos) << unmapped.error;

    // The export gives back the figure it was made from.
    std::ofstream(dir / "again.vox", std::ios::binary) << WriteVox(ToVoxModel(*mapped.figure));
    VoxelFigureResult again
        = ParseVoxelFigure(HEAD + "vox: again.vox\nvoxcolor: 4=Color_4 2=Color_2\n", (dir / "again.txt").string());
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(again.figure->layers, mapped.figure->layers);
    fs::remove_all(dir);
}

} // namespace
