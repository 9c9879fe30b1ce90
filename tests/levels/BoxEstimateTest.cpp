#include <gtest/gtest.h>

#include "game/common/BoxEstimate.h"

namespace {

constexpr ColorType C1 = ColorType::Color_1;
constexpr ColorType C2 = ColorType::Color_2;

std::vector<BrickFootprint> Many(ColorType color, Vector2Int dim, int count)
{
    return std::vector<BrickFootprint>(static_cast<std::size_t>(count), BrickFootprint { color, dim });
}

std::vector<BrickFootprint> operator+(std::vector<BrickFootprint> a, const std::vector<BrickFootprint>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BoxEstimate, BoxGeometry)
{
    EXPECT_EQ(GetBoxIntVector(BoxTypes::_3x3), (Vector2Int { 3, 3 }));
    EXPECT_EQ(GetBoxIntVector(BoxTypes::_2x4), (Vector2Int { 2, 4 }));
    EXPECT_EQ(GetBoxIntVector(BoxTypes::_3x4), (Vector2Int { 3, 4 }));
    EXPECT_EQ(GetBoxIntVector(BoxTypes::_4x4), (Vector2Int { 4, 4 }));
    EXPECT_EQ(GetBoxIntVector(static_cast<BoxTypes>(9)), (Vector2Int { 2, 4 }));
    EXPECT_EQ(GetBoxArea(BoxTypes::_3x3), 9);
    EXPECT_EQ(GetBoxArea(BoxTypes::_2x4), 8);
    EXPECT_EQ(GetBoxArea(BoxTypes::_3x4), 12);
    EXPECT_EQ(GetBoxArea(BoxTypes::_4x4), 16);
    EXPECT_EQ(GetBoxArea(static_cast<BoxTypes>(9)), 0);
}

TEST(BoxEstimate, CanOnlyFitOne)
{
    struct Case {
        Vector2Int dim, box;
        bool once;
    };
    const Case cases[] = {
        { { 2, 3 }, { 2, 4 }, true }, // the footprint is never turned:
        { { 3, 2 }, { 2, 4 }, false }, // a 3x2 does not fit a (2, 4) box at all
        { { 2, 2 }, { 3, 3 }, true },
        { { 2, 2 }, { 2, 4 }, false }, // fits twice
        { { 1, 1 }, { 3, 3 }, false },
        { { 3, 4 }, { 3, 4 }, true },
        { { 2, 3 }, { 4, 4 }, false }, // 2 x 1
        { { 3, 3 }, { 4, 4 }, true },
        { { 0, 1 }, { 3, 3 }, false },
        { { 1, 1 }, { 0, 3 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanOnlyFitOne(c.dim, c.box), c.once)
            << c.dim.x << "x" << c.dim.y << " in " << c.box.x << "x" << c.box.y;
}

TEST(BoxEstimate, FirstFitDecreasingPerColour)
{
    struct Case {
        const char* what;
        BoxTypes type;
        std::vector<BrickFootprint> bricks;
        ColorBoxCounts expected;
    };
    const Case cases[] = {
        { "2x2 fits a 3x3 only once: a box each", BoxTypes::_3x3, Many(C1, { 2, 2 }, 4), { { C1, 4 } } },
        { "2x4: 4,4,4,2,2 pack as [4+4] [4+2+2]", BoxTypes::_2x4, Many(C1, { 2, 2 }, 3) + Many(C1, { 1, 2 }, 2),
            { { C1, 2 } } },
        { "3x4 brick fills a 3x4 box", BoxTypes::_3x4, Many(C1, { 3, 4 }, 1), { { C1, 1 } } },
        { "a once-only box takes smaller bricks", BoxTypes::_3x3,
            Many(C1, { 1, 1 }, 2) + Many(C1, { 2, 3 }, 1) + Many(C1, { 1, 1 }, 1), { { C1, 1 } } },
        { "a fourth 1x1 no longer fits beside the 2x3", BoxTypes::_3x3, Many(C1, { 2, 3 }, 1) + Many(C1, { 1, 1 }, 4),
            { { C1, 2 } } },
        { "too long for the box: still packed by cells", BoxTypes::_3x3, Many(C1, { 1, 4 }, 3), { { C1, 2 } } },
        { "bigger than the box: one box each", BoxTypes::_3x3, Many(C1, { 3, 4 }, 2), { { C1, 2 } } },
        { "colours counted apart, in order of first brick", BoxTypes::_3x3,
            Many(C2, { 1, 2 }, 5) + Many(C1, { 1, 1 }, 9) + Many(C2, { 1, 1 }, 1), { { C2, 2 }, { C1, 1 } } },
        { "4x4 has its own geometry: 2x2 packs four to a box", BoxTypes::_4x4, Many(C1, { 2, 2 }, 5), { { C1, 2 } } },
        { "4x4: 2x3 fits twice by extent, packed by cells", BoxTypes::_4x4,
            Many(C1, { 2, 3 }, 2) + Many(C1, { 1, 2 }, 2), { { C1, 1 } } },
        { "4x4: 3x3 fits once and keeps room for 7 cells", BoxTypes::_4x4,
            Many(C1, { 3, 3 }, 1) + Many(C1, { 1, 1 }, 8), { { C1, 2 } } },
        { "outside the enumeration: capacity 0, a box per brick", static_cast<BoxTypes>(7), Many(C1, { 1, 1 }, 3),
            { { C1, 3 } } },
        { "no bricks, no entries", BoxTypes::_3x3, {}, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetValidateCompletionBoxCounts(c.type, c.bricks).boxes, c.expected) << c.what;
}

TEST(BoxEstimate, ReportText)
{
    EXPECT_EQ(
        GetBlockDimensionCount(Many(C1, { 1, 1 }, 1)).report, "\nColor_1\n--------------------\n1x1 - 1 blocks\n\n");

    const auto bricks = Many(ColorType::Color_3, { 2, 3 }, 4) + Many(ColorType::Color_6, { 1, 2 }, 1)
        + Many(ColorType::Color_3, { 1, 1 }, 2);
    const BlockDimensionReport report = GetBlockDimensionCount(bricks);
    EXPECT_EQ(report.report,
        "\nColor_3\n--------------------\n2x3 - 4 blocks\n1x1 - 2 blocks\n\n"
        "\nColor_6\n--------------------\n1x2 - 1 blocks\n\n");
    ASSERT_EQ(report.counts.size(), 2u);
    EXPECT_EQ(report.counts[0].second.CountOf({ 2, 3 }), 4);
    EXPECT_EQ(GetValidateCompletionBoxCounts(BoxTypes::_3x3, bricks).report, report.report);
}

TEST(BoxEstimate, BlockInfoKeepsFirstInsertionOrder)
{
    BlockInfo info;
    for (Vector2Int dim : { Vector2Int { 2, 2 }, Vector2Int { 1, 1 }, Vector2Int { 2, 2 }, Vector2Int { 2, 3 } })
        info.AddDimension(dim);
    EXPECT_EQ(info.GetFormattedData(), "2x2 - 2 blocks\n1x1 - 1 blocks\n2x3 - 1 blocks\n");
    EXPECT_EQ(BlockInfo {}.GetFormattedData(), "");
}

} // namespace
