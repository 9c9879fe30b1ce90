// The brick: removal sequence and its timing, freeing dependents, the can't-remove shake,
// footprint geometry and placement.

#include <cmath>
#include <optional>

#include "FigureFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/BrickFactory.h"

namespace {
// The fixture's particle manager is given no particles, so a request for this effect ends in this
// warning and counting the warning counts the requests. CountLog compares whole strings, so the
// text must match to the letter.
const std::string NO_PARTICLE = "Particle with key 'BlockRemove' not found!";

// Local height of the inner body, which stays at 0 at rest wherever the brick itself stands, so a
// reading other than 0 is the shake's own offset.
float BodyY(LegoBlock& b)
{
    return b.m_Body->transform().LocalPosition().y;
}
// Vertical scale of the visible body: 1 at rest, off 1 while a freed brick is being squashed.
float BlockBodyScaleY(LegoBlock& b)
{
    return b.m_BlockBody->transform().LocalScale().y;
}
} // namespace

using BrickTest = FigureFixture;

TEST_F(BrickTest, RemovalWithAndWithoutDependents)
{
    // The expected 5 frames come from 0.08 s x 60 = 4.8, rounded up to the first whole frame past
    // the delay.
    struct Case {
        bool withDependent;
        int framesUntilCompleted; // 0: before RemoveAndNotify returns; 5: 0.08 s at 60 frames a second
        int wobbles;
        int particles;
    };
    for (const Case c : { Case { false, 0, 0, 0 }, Case { true, 5, 1, 1 } }) {
        SCOPED_TRACE(c.withDependent ? "with a dependent" : "without dependents");
        std::vector<BrickRecord> bricks { Brick(0, ColorType::Color_1, { 1, 1 }, { 0, 1, 0 }) };
        // The dependent lies one layer below and lists brick 0 as its only blocker, so this one
        // removal is enough to free it.
        if (c.withDependent) {
            bricks.push_back(Brick(1, ColorType::Color_1, { 1, 1 }, { 0, 0, 0 }, { 0 }));
        }
        Load(bricks);
        Frames(1);
        // Loading leaves its own events and warnings behind. Both stores are emptied so that the
        // counts below belong to the removal alone; clearing the trace does not touch the warnings
        // list.
        engine::Trace::ClearCaptured();
        warnings.clear();

        LegoBlock& brick = Block(0);
        bool completed = false;
        // Without dependents the callback runs inside this call, so the loop below is skipped and
        // frames stays 0. The state checks that follow hold in both cases, even while the callback
        // is still due.
        brick.RemoveAndNotify([&] { completed = true; });
        EXPECT_TRUE(brick.WasRemoved());
        EXPECT_EQ(brick.transform().Parent(), nullptr);
        EXPECT_FALSE(brick.m_TapTrigger->TapEnabled());
        int frames = 0;
        // The limit of 60 frames turns a callback that does not come into a failed check instead
        // of an endless loop.
        while (!completed && frames < 60) {
            Frames(1);
            ++frames;
        }
        EXPECT_TRUE(completed);
        EXPECT_EQ(frames, c.framesUntilCompleted);
        Frames(1);
        EXPECT_EQ(CountTrace("sound", "type", "BlockRemove"), 1);
        EXPECT_EQ(CountTrace("sound", "type", "BlockWobble"), c.wobbles);
        EXPECT_EQ(CountLog(warnings, NO_PARTICLE), c.particles);
        EXPECT_EQ(CountTrace("brick_removed"), 1);

        if (c.withDependent) {
            LegoBlock& dependent = Block(1);
            EXPECT_TRUE(dependent.CanBeRemoved());
            EXPECT_EQ(CountTrace("brick_freed"), 1);
            // The punch waits 0.1 s from the moment the dependent was told (5 frames and a bit).
            for (int i = 0; i < 4; ++i) {
                // The scale is read before each step, so these readings fall 1 to 4 frames after
                // completion, short of the 6 frames that 0.1 s takes.
                EXPECT_FLOAT_EQ(BlockBodyScaleY(dependent), 1.0f) << "frame " << i;
                Frames(1);
            }
            float largest = 0.0f;
            for (int i = 0; i < 20; ++i) {
                Frames(1);
                // The distance from 1 is taken without its sign, since a squash may go below the
                // rest scale as well as above it.
                largest = std::max(largest, std::abs(BlockBodyScaleY(dependent) - 1.0f));
            }
            EXPECT_GT(largest, 0.05f);
        }
    }
}

// Removable data counts studs, not bricks: each free brick adds x times y of its size to its
// colour, and a blocked brick adds nothing until its last blocker has gone.
TEST_F(BrickTest, FreedDependentAddsItsFootprintAndLeavesTheBlockedSet)
{
    Load({
        Brick(0, ColorType::Color_2, { 2, 3 }, { 0, 1, 0 }),
        Brick(1, ColorType::Color_2, { 2, 3 }, { 4, 1, 0 }),
        Brick(2, ColorType::Color_2, { 1, 1 }, { 8, 1, 0 }),
        Brick(3, ColorType::Color_2, { 2, 2 }, { 0, 0, 0 }, { 0 }),
        Brick(4, ColorType::Color_2, { 1, 1 }, { 5, 0, 0 }, { 1, 2 }),
    });
    // Bricks 0, 1 and 2 are free: 6 + 6 + 1 = 13. Bricks 3 and 4 are blocked, and they are the two
    // in the transparent set.
    EXPECT_EQ(figure().GetRemovableBlockData().at(ColorType::Color_2), 13);
    EXPECT_EQ(figure().TransparentBlocks().size(), 2u);

    Block(0).RemoveAndNotify();
    Block(1).RemoveAndNotify();
    // The leaving bricks are taken off at once, 13 - 6 - 6 = 1, while the dependents are told only
    // after the removal delay, so brick 3 has not been added yet.
    EXPECT_EQ(figure().GetRemovableBlockData().at(ColorType::Color_2), 1);
    // Six frames outlast the 5 that a removal with dependents takes.
    Frames(6);
    // Brick 3 lost its only blocker (+4 cells); brick 4 still waits for brick 2.
    EXPECT_EQ(figure().GetRemovableBlockData().at(ColorType::Color_2), 5);
    EXPECT_TRUE(Block(3).CanBeRemoved());
    EXPECT_FALSE(Block(4).CanBeRemoved());
    EXPECT_FALSE(figure().TransparentBlocks().contains(3));
    EXPECT_TRUE(figure().TransparentBlocks().contains(4));
    EXPECT_EQ(CountTrace("brick_freed"), 1);
}

TEST_F(BrickTest, RemoveConnectedOfAnUnknownIdChangesNothing)
{
    Load({ Brick(0, ColorType::Color_1, { 1, 1 }, { 0, 1, 0 }),
        Brick(1, ColorType::Color_1, { 1, 1 }, { 0, 0, 0 }, { 0 }) });
    LegoBlock& blocked = Block(1);
    const int freeCells = figure().GetRemovableBlockData().at(ColorType::Color_1);
    // Brick 1 waits for brick 0 only, so 7 is not among its blockers. The call must log an error
    // and leave both the blocker list and the stud count as they were.
    blocked.RemoveConnected(7);
    // Stops the test before errors[0] is read from an empty list. It also demands that loading
    // logged no error of its own.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Tried and Failed Removing Block With ID: 7");
    EXPECT_FALSE(blocked.CanBeRemoved());
    EXPECT_EQ(figure().GetRemovableBlockData().at(ColorType::Color_1), freeCells);
    // Half a second is well past the 0.1 s wait of a freed brick's squash, so a wrongly started
    // one would show up here.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(BlockBodyScaleY(blocked), 1.0f);
    }
}

TEST_F(BrickTest, PunchRingsFadeWithDepthAndOnlyTheTappedBrickSounds)
{
    // Brick 0 is held by 1, 1 by 2, and so on: brick k is k rings away from the tapped brick.
    std::vector<BrickRecord> chain;
    for (int k = 0; k < 5; ++k) {
        chain.push_back(Brick(
            k, ColorType::Color_1, { 1, 1 }, { 0, k, 0 }, k < 4 ? std::vector<int> { k + 1 } : std::vector<int> {}));
    }
    Load(chain);
    Frames(1);
    engine::Trace::ClearCaptured();

    struct Ring {
        int brick;
        float strength;
        float delay;
    };
    // Each ring loses 0.03 of strength and starts 0.03 s later. Ring 3 is left with 0.1 - 0.09 =
    // 0.01; ring 4 would come to -0.02, so that brick must not move at all.
    const Ring rings[]
        = { { 0, 0.1f, 0.0f }, { 1, 0.07f, 0.03f }, { 2, 0.04f, 0.06f }, { 3, 0.01f, 0.09f }, { 4, 0.0f, 0.0f } };

    Block(0).PunchBody(true, 0.0f);
    std::vector<float> peak(5, 0.0f);
    // Empty means the brick has not moved yet, which a time of 0 could not tell apart from an
    // early start.
    std::vector<std::optional<double>> firstMove(5);
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1);
        for (const Ring& r : rings) {
            const float y = std::abs(BodyY(Block(r.brick)));
            peak[r.brick] = std::max(peak[r.brick], y);
            // The tiny threshold ignores rounding noise, and only the first frame of movement is
            // kept.
            if (y > 1e-7f && !firstMove[r.brick]) {
                firstMove[r.brick] = frame * STEP;
            }
        }
    }
    for (const Ring& r : rings) {
        SCOPED_TRACE("ring " + std::to_string(r.brick));
        if (r.strength == 0.0f) {
            EXPECT_EQ(peak[r.brick], 0.0f);
            continue;
        }
        // Frames sample the shake at fixed times and can miss its exact top, so the peak only has
        // to lie between half and full strength.
        EXPECT_LE(peak[r.brick], r.strength + 1e-4f);
        EXPECT_GE(peak[r.brick], 0.5f * r.strength);
        ASSERT_TRUE(firstMove[r.brick]);
        EXPECT_GT(*firstMove[r.brick], r.delay);
        // Movement shows on the first or second frame after the delay. For ring 1, 0.03 s is 1.8
        // frames, so frame 2 or 3 passes and frame 4 (0.067 s) is over the limit of 0.063 s.
        EXPECT_LE(*firstMove[r.brick], r.delay + 2 * STEP + 1e-9);
        EXPECT_NEAR(BodyY(Block(r.brick)), 0.0f, 1e-5f) << "a punch ends where it started";
    }
    EXPECT_EQ(CountTrace("sound", "type", "CantRemoveBlock"), 1);

    engine::Trace::ClearCaptured();
    // Starting with 0.1 already taken off leaves no strength, so the call must neither move the
    // brick nor play the sound.
    Block(0).PunchBody(true, 0.1f);
    Frames(5);
    EXPECT_EQ(CountTrace("sound"), 0);
    EXPECT_EQ(BodyY(Block(0)), 0.0f);
}

// The factory is called directly, without a level, so each case checks one brick under a fresh
// parent at the origin, where grid and world axes agree.
TEST_F(BrickTest, FootprintGeometryAndPlacement)
{
    struct Case {
        Vector2Int size;
        int rotation;
        glm::ivec3 position;
        glm::vec2 blockOffset;
        int spots;
        glm::vec3 lo, hi; // the collider's world box
    };
    // A layer is 1.2 high, so layer 2 spans 2.4 to 3.6. A rotation of 90 swaps the extents but
    // keeps the lowest corner on the position: 2x3 at (1, 0, 3) covers x 1 to 4 and z 3 to 5.
    const Case cases[] = {
        { { 1, 1 }, 0, { 0, 0, 0 }, { 0, 0 }, 1, { 0, 0, 0 }, { 1, 1.2f, 1 } },
        { { 2, 3 }, 0, { 1, 2, 3 }, { 1, 2 }, 6, { 1, 2.4f, 3 }, { 3, 3.6f, 6 } },
        { { 2, 3 }, 90, { 1, 0, 3 }, { 1, 2 }, 6, { 1, 0, 3 }, { 4, 1.2f, 5 } },
        { { 1, 2 }, 90, { -2, 1, 0 }, { 0, 1 }, 2, { -2, 1.2f, 0 }, { 0, 2.4f, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + " at " + std::to_string(c.rotation));
        LegoBlock* block = nullptr;
        scene().Batch([&] {
            engine::GameObject& parent = scene().CreateObject("Pieces");
            block = &BrickFactory::Build(scene(), parent.transform(),
                Brick(9, ColorType::Color_1, c.size, c.position, {}, c.rotation), BrickSettings {});
        });
        EXPECT_EQ(block->GetSpotCount(), c.spots);
        EXPECT_EQ(block->GetBlockOffset(), c.blockOffset);
        // The local offset is the block offset with its axes swapped, and this holds for unrotated
        // bricks too.
        EXPECT_EQ(block->GetLocalBlockOffset(), glm::vec2(c.blockOffset.y, c.blockOffset.x));
        const engine::Bounds box = block->m_TapTrigger->gameObject().GetComponent<engine::BoxCollider>()->WorldBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box.min()[axis], c.lo[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(box.max()[axis], c.hi[axis], 1e-4f) << "axis " << axis;
        }
        EXPECT_EQ(block->m_TapTrigger->gameObject().Layer(), 6);
        EXPECT_EQ(block->m_TapTrigger->GetLegoBlock(), block);
        EXPECT_EQ(block->m_TapTrigger->GetConcreteType(), std::type_index(typeid(BlockTappedTrigger)));
        EXPECT_TRUE(block->m_BlockRenderers[0]->gameObject().ActiveSelf());
        EXPECT_FALSE(block->m_TransparentBlockRenderer->gameObject().ActiveSelf());
    }
}

TEST_F(BrickTest, QuarterTurnPivotsAboutTheFirstStud)
{
    Load({ Brick(0, ColorType::Color_1, { 2, 3 }, { 0, 0, 0 }) });
    LegoBlock& block = Block(0);
    block.transform().SetParent(nullptr, true);
    // With the brick at the origin and unrotated, the expected points can be worked out from its
    // footprint alone.
    block.transform().SetPosition(glm::vec3(0.0f));
    block.transform().SetRotation(glm::quat(1, 0, 0, 0));
    // A 2x3 brick has the block offset (1, 2), and its first stud lies at minus that offset from
    // the brick's origin. The body is centred, so below the same stud is at minus half of it.
    const glm::vec3 firstStud = block.transform().TransformPoint({ -1.0f, 0.0f, -2.0f });
    EXPECT_EQ(block.Pivot(), nullptr) << "made by the first quarter turn";
    block.RotateBodySidewaysFromOffset(true, 0.3f);
    ASSERT_NE(block.Pivot(), nullptr);
    EXPECT_EQ(block.Pivot()->Name(), "TempRotationPivot");
    EXPECT_EQ(block.Pivot()->transform().Parent(), &block.transform());
    // 25 frames are 0.42 s, enough for the 0.3 s turn to end and for the body to hang directly
    // under the brick.
    Frames(25);
    EXPECT_EQ(block.m_Body->transform().Parent(), &block.transform());
    // The body's own first-stud point has not moved; its far corner swung by a quarter turn.
    const glm::vec3 bodyFirst = block.m_BlockBody->transform().TransformPoint({ -0.5f, 0.0f, -1.0f });
    EXPECT_NEAR(glm::distance(bodyFirst, firstStud), 0.0f, 1e-4f);
    // Seen from the first stud, this point starts at (1, 2) in x and z. The quarter turn maps (x,
    // z) to (z, -x), which gives the (2, -1) expected below.
    const glm::vec3 farCorner = block.m_BlockBody->transform().TransformPoint({ 0.5f, 0.0f, 1.0f });
    EXPECT_NEAR(farCorner.x, firstStud.x + 2.0f, 1e-4f);
    EXPECT_NEAR(farCorner.z, firstStud.z - 1.0f, 1e-4f);
}
