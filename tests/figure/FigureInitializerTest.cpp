// The figure initializer and the level catalogue: building a level copy from data, the
// figure's counts, see-through mode on hold, re-centring, the end of the figure, and the
// screen point query of scripts.

#include <algorithm>
#include <cmath>

#include "FigureFixture.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchService.h"
#include "game/boxes/BlockSequenceHandler.h"
#include "game/common/BoxEstimate.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/input/TapNotifier.h"
#include "game/scene/GameQueries.h"

using FigureInitializerTest = FigureFixture;

TEST_F(FigureInitializerTest, LoadLevelBuildsTheCopyFromItsData)
{
    int announced = 0;
    // Both listeners are set up before Load, because the events fire while the level is being
    // loaded.
    engine::Subscription seen = LevelManager::OnLevelLoaded().Subscribe([&](const LevelData&) { ++announced; });
    // Starts at -1 so that an event that did not fire differs from one that reported no bricks.
    int initialized = -1;
    engine::Subscription count = assets.bricksInitialized.Subscribe([&](int n) { initialized = n; });
    // Written out of order; ids rise from the bottom.
    Load({
        Brick(2, ColorType::Color_4, { 2, 2 }, { 0, 2, 0 }),
        Brick(0, ColorType::Color_1, { 2, 3 }, { 0, 0, 0 }, { 1 }),
        Brick(1, ColorType::Color_4, { 1, 2 }, { 0, 1, 0 }, { 2 }),
    });
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(initialized, 3);
    EXPECT_EQ(figure().BlockCount(), 3);

    const auto& blocks = figure().Blocks();
    ASSERT_EQ(blocks.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The blocks come out in id order although the records were written as 2, 0, 1.
        EXPECT_EQ(blocks[i]->BlockID(), i);
    }
    // The stored graph holds in both directions.
    for (const auto& a : blocks) {
        // Each link is stored at both of its ends. A brick that is missing at one end would either
        // stay blocked for good or not be told when its blocker leaves.
        EXPECT_EQ(a->OthersConnectedToThis(), static_cast<int>(a->OtherConnectedToThis().size()));
        for (const auto& [id, blocker] : a->ThisConnectedTo()) {
            EXPECT_TRUE(blocker->OtherConnectedToThis().contains(a->BlockID()));
        }
        for (const auto& [id, dependent] : a->OtherConnectedToThis()) {
            EXPECT_TRUE(dependent->ThisConnectedTo().contains(a->BlockID()));
        }
    }
    // Only direct dependents count: brick 0 waits for brick 1, not for brick 2.
    EXPECT_EQ(Block(2).OthersConnectedToThis(), 1);

    ASSERT_NE(figure().BlockPieceHolder(), nullptr);
    EXPECT_EQ(figure().BlockPieceHolder()->Parent(), &figure().transform());
    EXPECT_EQ(figure().TransparentBlocks().size(), 2u);
    // Only brick 2 is free, with 2 x 2 = 4 studs; brick 1 has the same colour but is blocked. A
    // colour without a free brick has no entry at all, hence contains below instead of a zero.
    EXPECT_EQ(figure().GetRemovableBlockData().at(ColorType::Color_4), 4);
    EXPECT_FALSE(figure().GetRemovableBlockData().contains(ColorType::Color_1));
    // This table counts whole bricks, blocked or not, so both bricks of the colour are in it.
    EXPECT_EQ(figure().GetAllColorBlockCountData().at(ColorType::Color_4), 2);

    const auto it = std::find_if(engine::Trace::Captured().begin(), engine::Trace::Captured().end(),
        [](const nlohmann::json& e) { return e["ev"] == "level_loaded"; });
    ASSERT_NE(it, engine::Trace::Captured().end());
    EXPECT_EQ((*it)["level"], 0);
    // The number is the index plus one.
    EXPECT_EQ((*it)["number"], 1);
    EXPECT_EQ((*it)["name"], "Fixture");
    EXPECT_EQ((*it)["bricks"], 3);
}

TEST_F(FigureInitializerTest, PaletteAndBoxEstimateComeFromTheLevel)
{
    const glm::vec4 teal(0.1f, 0.6f, 0.6f, 1.0f);
    // The template's colour is changed after the default palette was filled in, so finding teal
    // below proves that the level's own colours reach the colour manager and the bricks.
    Load({ Brick(0, ColorType::Color_1, { 2, 2 }, { 0, 0, 0 }), Brick(1, ColorType::Color_1, { 2, 2 }, { 2, 0, 0 }) },
        BoxTypes::_3x3, [&](LevelObject& level) { level.BlockColors.insert_or_assign(ColorType::Color_1, teal); });
    EXPECT_EQ(ctx->colorManager->GetColor(ColorType::Color_1), teal);
    // The brick keeps the level's red, green and blue but takes 0.3 as its alpha, the one of its
    // see-through look.
    EXPECT_EQ(Block(0).OriginalColor(), glm::vec4(teal.r, teal.g, teal.b, 0.3f));
    const engine::MaterialPtr tinted = Block(0).m_BlockRenderers[0]->SharedMaterial();
    EXPECT_EQ(tinted->Color(), teal);
    // Tinting changes the colour only; the gloss still comes from the general material.
    EXPECT_EQ(tinted->GetFloat("_Glossiness"), ctx->colorManager->m_GeneralMat->GetFloat("_Glossiness"));

    // The estimate and its report are BoxEstimate's: two 2x2 that fit a 3x3 box once each.
    const BoxCountEstimate expected = GetValidateCompletionBoxCounts(
        BoxTypes::_3x3, { { ColorType::Color_1, { 2, 2 } }, { ColorType::Color_1, { 2, 2 } } });
    // The expected report comes from the same function, so the test does not depend on its
    // wording, only on its being logged once.
    EXPECT_EQ(CountLog(infos, expected.report), 1);
    const auto& limits = ctx->sequenceHandler->BoxLimits();
    ASSERT_EQ(limits.size(), 1u);
    // Two 2x2 bricks cover 8 of the 9 cells, but side by side they need a width of 4 in a box of
    // 3. Each therefore takes its own box, which makes 2.
    EXPECT_EQ(limits.at(ColorType::Color_1), 2);
    EXPECT_EQ(expected.boxes.front().second, 2);
}

// Bricks of one colour share their tinted looks, yet each one that asks for its own material
// gets a copy that changes no other brick.
TEST_F(FigureInitializerTest, BricksOfOneColourShareTheirLooksUntilOneTakesItsOwn)
{
    // The two bricks of one colour differ in size, so what they share depends on the colour and
    // not on the shape.
    Load({ Brick(0, ColorType::Color_2, { 1, 1 }, { 0, 0, 0 }), Brick(1, ColorType::Color_2, { 1, 2 }, { 2, 0, 0 }),
        Brick(2, ColorType::Color_3, { 1, 1 }, { 4, 0, 0 }) });
    const glm::vec4 blue = ctx->colorManager->GetColor(ColorType::Color_2);
    engine::MeshRenderer& shell = *Block(0).m_BlockRenderers[0];
    engine::MeshRenderer& otherShell = *Block(1).m_BlockRenderers[0];
    // These checks read SharedMaterial, which makes no copy. They have to come before the
    // GetMaterial calls below, after which the first brick has its own materials.
    EXPECT_EQ(shell.SharedMaterial(), otherShell.SharedMaterial());
    EXPECT_EQ(shell.SharedMaterial(), Block(0).m_BlockRenderers[1]->SharedMaterial());
    EXPECT_NE(shell.SharedMaterial(), Block(2).m_BlockRenderers[0]->SharedMaterial());
    EXPECT_NE(shell.SharedMaterial(), ctx->colorManager->m_GeneralMat);
    EXPECT_EQ(Block(2).m_BlockRenderers[0]->SharedMaterial()->Color(), ctx->colorManager->GetColor(ColorType::Color_3));
    const glm::vec4 seeThroughBlue(blue.r, blue.g, blue.b, 0.3f);
    EXPECT_EQ(
        Block(0).m_TransparentBlockRenderer->SharedMaterial(), Block(1).m_TransparentBlockRenderer->SharedMaterial());
    EXPECT_EQ(Block(1).m_TransparentBlockRenderer->GetEffectiveColor(), seeThroughBlue);
    EXPECT_TRUE(Block(1).m_TransparentBlockRenderer->SharedMaterial()->IsTransparent());

    // The first GetMaterial gives this renderer its own copy with the shared colour and gloss;
    // later calls return that same copy.
    const engine::MaterialPtr own = shell.GetMaterial(0);
    ASSERT_NE(own, otherShell.SharedMaterial());
    EXPECT_EQ(own->Color(), blue);
    EXPECT_EQ(own->GetFloat("_Glossiness"), ctx->colorManager->m_GeneralMat->GetFloat("_Glossiness"));
    own->SetColor(glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(otherShell.GetEffectiveColor(), blue);
    EXPECT_EQ(shell.GetMaterial(0), own) << "the copy stays the brick's own";
    // The see-through material is shared and copied by the same rule, so clearing one brick's
    // colour must leave the other's alone.
    Block(0).m_TransparentBlockRenderer->GetMaterial(0)->SetColor(glm::vec4(0.0f));
    EXPECT_EQ(Block(1).m_TransparentBlockRenderer->GetEffectiveColor(), seeThroughBlue);
}

TEST_F(FigureInitializerTest, HoldingMakesOnlyBlockedBricksSeeThrough)
{
    struct Case {
        const char* name;
        std::vector<BrickRecord> bricks;
        std::vector<int> blocked;
    };
    // The second case has nothing to make see-through, yet the hold itself must still be announced
    // once.
    const Case cases[] = {
        { "one blocked",
            { Brick(0, ColorType::Color_1, { 1, 1 }, { 0, 1, 0 }),
                Brick(1, ColorType::Color_1, { 1, 1 }, { 0, 0, 0 }, { 0 }) },
            { 1 } },
        { "all free", Row(2), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.bricks);
        Frames(1);
        int seeThrough = 0;
        // The counter and its listener are made anew for each case, after loading, so one case's
        // hold does not count in the next.
        engine::Subscription sub = assets.figureSeeThrough.Subscribe([&] { ++seeThrough; });
        // A brick counts as see-through only when both solid renderers are off and the transparent
        // one is on; a half-made switch is not accepted.
        auto isGhost = [&](int id) {
            LegoBlock& b = Block(id);
            return !b.m_BlockRenderers[0]->gameObject().ActiveSelf()
                && !b.m_BlockRenderers[1]->gameObject().ActiveSelf()
                && b.m_TransparentBlockRenderer->gameObject().ActiveSelf();
        };
        auto& touch = engine::TouchService::Get();
        touch.InjectDown(0, { 10.0f, 10.0f });
        Frames(18); // 0.3 s: not yet
        EXPECT_EQ(seeThrough, 0);
        // Together with the first 18 frames this makes 30, or 0.5 s, past the limit of 0.4 s.
        Frames(12);
        EXPECT_EQ(seeThrough, 1);
        for (int id = 0; id < static_cast<int>(c.bricks.size()); ++id) {
            const bool blocked = std::count(c.blocked.begin(), c.blocked.end(), id) > 0;
            EXPECT_EQ(isGhost(id), blocked) << "brick " << id;
        }
        EXPECT_EQ(Block(c.bricks.size() - 1).OriginalColor().a, 0.3f);
        touch.InjectUp(0, { 10.0f, 10.0f });
        // One frame has to pass before the release is seen and the solid looks are back.
        Frames(1);
        for (int id = 0; id < static_cast<int>(c.bricks.size()); ++id) {
            EXPECT_FALSE(isGhost(id)) << "brick " << id;
            EXPECT_TRUE(Block(id).m_BlockRenderers[0]->gameObject().ActiveSelf());
        }
    }
}

// Re-centring moves the holder to the middle of the figure while the bricks keep their world
// positions. It happens once every so many removals, depending on the size of the figure.
TEST_F(FigureInitializerTest, RecentringCadenceKeepsTheBricksWhereTheyAre)
{
    struct Case {
        int bricks;
        int every;
    };
    // The interval is an eighth of the brick count, rounded down: 16 gives 2 and 100 gives 12.
    // Seven gives 0, which means a re-centring at each removal.
    for (const Case c : { Case { 7, 1 }, Case { 16, 2 }, Case { 100, 12 } }) {
        SCOPED_TRACE(std::to_string(c.bricks) + " bricks");
        Load(Row(c.bricks));
        EXPECT_EQ(figure().ResetCenterAfter(), c.bricks / 8);
        engine::Transform& holder = *figure().BlockPieceHolder();
        float centre = holder.Position().x;
        // Bricks leave from the right end; a re-centring still counts the leaving brick.
        for (int k = 1; k <= c.bricks; ++k) {
            LegoBlock& leaving = Block(c.bricks - k);
            // Both ends are measured before the removal, so the leaving brick is still part of the
            // span.
            const float lo = Block(0).TopFaceCenter().x;
            const float hi = leaving.TopFaceCenter().x;
            // World positions of the bricks that stay, to compare with after the holder may have
            // moved.
            std::vector<glm::vec3> before;
            for (int i = 0; i < c.bricks - k; ++i) {
                before.push_back(Block(i).TopFaceCenter());
            }
            leaving.RemoveAndNotify();
            const bool due = k % c.every == 0;
            if (due) {
                // With 16 bricks the second removal is due and takes brick 14, so the new centre
                // is midway between bricks 0 and 14, not 0 and 13.
                centre = 0.5f * (std::min(lo, hi) + std::max(lo, hi));
            }
            // Between due removals the holder must stay at the last centre, so this is checked at
            // each step and not only when a move is expected.
            ASSERT_NEAR(holder.Position().x, centre, 1e-3f) << "removal " << k << (due ? " (due)" : "");
            for (int i = 0; i < c.bricks - k; ++i) {
                ASSERT_NEAR(glm::distance(Block(i).TopFaceCenter(), before[i]), 0.0f, 1e-3f);
            }
        }
    }
}

TEST_F(FigureInitializerTest, AllBlocksUsedFiresAsTheLastRemovalStarts)
{
    Load(Row(2));
    std::vector<std::string> order;
    engine::Subscription used = figure().OnAllBlocksUsed.Subscribe([&] { order.push_back("used"); });
    // No brick here has dependents, so each callback runs inside its own call. The order list can
    // therefore be compared right away, without stepping a frame.
    Block(1).RemoveAndNotify([&] { order.push_back("first done"); });
    Block(0).RemoveAndNotify([&] { order.push_back("last done"); });
    // The figure reports that it is used up before the last brick's own callback, so a listener
    // cannot count on that removal being finished.
    EXPECT_EQ(order, (std::vector<std::string> { "first done", "used", "last done" }));
    EXPECT_EQ(figure().BlockCount(), 0);
}

TEST_F(FigureInitializerTest, ColourCompletesWhenItsLastBrickLands)
{
    Load({ Brick(0, ColorType::Color_3, { 1, 1 }, { 0, 0, 0 }), Brick(1, ColorType::Color_3, { 1, 1 }, { 1, 0, 0 }),
        Brick(2, ColorType::Color_1, { 1, 1 }, { 2, 0, 0 }) });
    std::vector<int> completed;
    engine::Subscription sub = assets.colorCompleted.Subscribe([&](int c) { completed.push_back(c); });
    for (int id = 0; id < 3; ++id) {
        // Taking a brick out of the figure and having it land are counted apart: these removals
        // must not lower the colour counts.
        Block(id).RemoveAndNotify();
    }
    Frames(2);
    EXPECT_TRUE(completed.empty()) << "leaving the figure completes nothing";
    // Passing true reports the brick as landed. Color_3 has two bricks, so the first landing
    // leaves one open and only the second completes the colour.
    figure().UpdateAllBlockDict(Block(0), true);
    EXPECT_TRUE(completed.empty());
    figure().UpdateAllBlockDict(Block(1), true);
    EXPECT_EQ(completed, std::vector<int> { static_cast<int>(ColorType::Color_3) });
    // This brick has left the figure too but has not landed, so it is still counted.
    EXPECT_EQ(figure().GetAllColorBlockCountData().at(ColorType::Color_1), 1);
}

TEST_F(FigureInitializerTest, BrickScreenPointReachesTheBrickThroughATap)
{
    Load({ Brick(0, ColorType::Color_1, { 2, 2 }, { 0, 0, 0 }), Brick(1, ColorType::Color_2, { 1, 1 }, { 3, 0, 0 }) });
    // 400 frames are about 6.7 s. The screen points depend on the camera, so it must have come to
    // rest before they are asked for.
    Frames(400); // the zoom glide settles
    for (int id : { 0, 1 }) {
        const std::optional<glm::vec2> point = BrickScreenPoint(id);
        ASSERT_TRUE(point) << "brick " << id;
        // The point goes through the receiver lookup of the tap code, which shows that a script
        // tapping there would hit this brick and not another in front of it.
        ITapReciever* receiver = ctx->tapNotifier->FindReceiver(*point);
        ASSERT_NE(receiver, nullptr) << "brick " << id;
        auto* trigger = dynamic_cast<BlockTappedTrigger*>(receiver);
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->GetLegoBlock(), &Block(id));
    }
    // An id that is not in the figure gives an empty result rather than an error, and so does a
    // brick that has been removed, although Block can still find it.
    EXPECT_FALSE(BrickScreenPoint(5));
    Block(1).RemoveAndNotify();
    EXPECT_FALSE(BrickScreenPoint(1));
}
