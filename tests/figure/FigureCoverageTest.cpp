// Drawing only what can be seen: covered studs and enclosed bricks are left out of the shell's
// mesh, a brick that leaves or shakes uncovers its neighbours at once, and the part meshes keep
// the whole brick's bounds.

#include "game/figure/FigureCoverage.h"
#include "FigureFixture.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"

namespace {

// Triangles the brick's shell draws.
std::size_t Drawn(LegoBlock& b)
{
    return b.m_BlockRenderers.front()->GetMesh()->TriangleCount();
}

std::size_t Whole(int x, int z)
{
    return engine::MeshFactory::Brick(x, z)->TriangleCount();
}

// A 3 x 3 x 3 block of 1x1 bricks (ids x + 3 z + 9 layer), each held by the one above, and a
// 2x2 brick (27) on top of bricks 18, 19, 21 and 22.
std::vector<BrickRecord> Cube()
{
    std::vector<BrickRecord> bricks;
    for (int layer = 0; layer < 3; ++layer) {
        for (int z = 0; z < 3; ++z) {
            for (int x = 0; x < 3; ++x) {
                const int id = x + 3 * z + 9 * layer;
                std::vector<int> blockedBy;
                if (layer < 2) {
                    blockedBy = { id + 9 };
                } else if (x < 2 && z < 2) {
                    blockedBy = { 27 };
                }
                bricks.push_back(Brick(id, ColorType::Color_1, { 1, 1 }, { x, layer, z }, blockedBy));
            }
        }
    }
    bricks.push_back(Brick(27, ColorType::Color_2, { 2, 2 }, { 0, 3, 0 }));
    return bricks;
}

} // namespace

using FigureCoverageTest = FigureFixture;

TEST_F(FigureCoverageTest, CoveredStudsAndEnclosedBricksAreLeftOutUntilUncovered)
{
    Load(Cube());
    const std::size_t body = engine::MeshFactory::BrickPart(1, 1, 0, true)->TriangleCount();
    ASSERT_LT(body, Whole(1, 1));
    // The middle of the bottom layer stands on the ground: drawn, its stud under brick 13.
    EXPECT_EQ(Drawn(Block(4)), body);
    // The heart of the cube: every cell around it is full.
    EXPECT_EQ(Drawn(Block(13)), 0u);
    EXPECT_EQ(Block(13).m_BlockRenderers.front()->GetMesh()->LocalBounds().max(),
        engine::MeshFactory::Brick(1, 1)->LocalBounds().max());
    // Top layer: under the 2x2 brick or open to the sky.
    EXPECT_EQ(Drawn(Block(18)), body);
    EXPECT_EQ(Drawn(Block(26)), Whole(1, 1));
    EXPECT_EQ(Drawn(Block(27)), Whole(2, 2));

    // A shake moves the 2x2 brick out of its place: what it covers shows while it moves.
    Block(27).PunchBody(true, 0.0f);
    EXPECT_EQ(Drawn(Block(18)), Whole(1, 1));
    Frames(20);
    EXPECT_EQ(Drawn(Block(18)), body);

    // The 2x2 brick leaves: the studs under it show from that moment; it is drawn whole.
    Block(27).RemoveAndNotify({});
    EXPECT_EQ(Drawn(Block(18)), Whole(1, 1));
    EXPECT_EQ(Drawn(Block(27)), Whole(2, 2));
    // Brick 22 (above the heart) leaves: the heart is drawn, stud and all.
    Frames(30);
    Block(22).RemoveAndNotify({});
    EXPECT_EQ(Drawn(Block(13)), Whole(1, 1));
}

TEST_F(FigureCoverageTest, SquashedOrSeeThroughBricksUncoverWhatTheyCover)
{
    Load(Cube());
    const std::size_t body = engine::MeshFactory::BrickPart(1, 1, 0, true)->TriangleCount();
    ASSERT_EQ(Drawn(Block(9)), body); // its stud under brick 18
    // Taking the 2x2 brick frees the four under it, which are squashed for a moment: what they
    // cover shows until they are back in shape.
    Block(27).RemoveAndNotify({});
    for (int i = 0; i < 120 && !Block(18).ThisConnectedTo().empty(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(Block(18).ThisConnectedTo().empty());
    EXPECT_EQ(Drawn(Block(9)), Whole(1, 1));
    Frames(150);
    EXPECT_EQ(Drawn(Block(9)), body);

    // Seen through, brick 22 lets the heart show; solid again, it hides it.
    Block(22).SetTransparent();
    EXPECT_EQ(Drawn(Block(13)), Whole(1, 1));
    Block(22).SetOpaque();
    EXPECT_EQ(Drawn(Block(13)), 0u);
}
