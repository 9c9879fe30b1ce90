/*
 * Builds the real boxes area from tuning values and checks by projection that it fits a portrait
 * screen. Built prepares engine, camera and context and calls BuildBoxesArea; Corners turns a box
 * around an object into screen points, and ExpectOnScreen tests these against the screen size.
 * Screen y grows downwards here, so a smaller y is higher up. The second test covers tuning values
 * that are left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"
#include "game/boxes/BlockSequenceHandler.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/scene/BoxesSetup.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneContext.h"
#include "game/scene/Tuning.h"

namespace {

struct Built {
    engine::Engine eng;
    GameSceneSetup setup;
    GameAssets assets;
    Tuning tuning;
    engine::Camera* camera = nullptr;
    // Has to stay below the members it is built from: members are initialised in declaration
    // order, and the tuning is only filled from the constructor's argument.
    SceneContext ctx { eng.GetScene(), setup, assets, tuning };

    explicit Built(nlohmann::json values)
        : tuning(std::move(values))
    {
        // Sets the size that the projection works with. ExpectOnScreen repeats 540 and 960 as
        // literals, so the numbers must change together.
        engine::Screen::SetSize(540, 960);
        eng.GetScene().Batch([&] {
            engine::GameObject& cam = eng.GetScene().CreateObject("Main Camera");
            cam.transform().SetPosition(glm::vec3(0.0f, 9.0f, -26.0f));
            cam.transform().SetEulerAngles(glm::vec3(16.0f, 0.0f, 0.0f));
            // The pose and field of view decide the projected points, so the screen limits in the
            // tests hold for this camera only.
            camera = &cam.AddComponent<engine::Camera>();
            camera->fieldOfView = 40.0f;
            ctx.camera = camera;
            BuildBoxesArea(ctx);
        });
    }

    // Screen points of the corners of a box of half extents (hx, hz) and height h on an object.
    std::vector<glm::vec3> Corners(const engine::Transform& t, float hx, float hz, float h) const
    {
        // Two x, two z and two y values give eight points. The box is centred on the object in x
        // and z but stands on its origin, with y from 0 to h, and TransformPoint applies the
        // object's own placement.
        std::vector<glm::vec3> out;
        for (float x : { -hx, hx }) {
            for (float z : { -hz, hz }) {
                for (float y : { 0.0f, h }) {
                    out.push_back(camera->WorldToScreenPoint(t.TransformPoint(glm::vec3(x, y, z))));
                }
            }
        }
        return out;
    }
};

void ExpectOnScreen(const std::vector<glm::vec3>& points, const std::string& what)
{
    for (const glm::vec3& p : points) {
        // A positive depth means the point lies in front of the camera. Without this check, a
        // point behind it could still project to coordinates inside the limits.
        EXPECT_GT(p.z, 0.0f) << what;
        EXPECT_GE(p.x, 0.0f) << what;
        EXPECT_LE(p.x, 540.0f) << what;
        EXPECT_GE(p.y, 0.0f) << what;
        EXPECT_LE(p.y, 960.0f) << what;
    }
}

TEST(BoxesLayout, BothRowsSitBelowTheFigureAndStayOnAPortraitScreen)
{
    // The minimum of 3 and the warning count of 1 differ from the fallback of 2 that the last test
    // expects, so they prove that the tuning is read.
    Built b(nlohmann::json {
        { "waitingPositions", 3 }, { "holdPositions", 6 }, { "minimumSpotCount", 3 }, { "warningPlayCount", 1 } });
    // The pointers are dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(b.ctx.completionArea, nullptr);
    ASSERT_NE(b.ctx.blockSorter, nullptr);
    ASSERT_NE(b.ctx.sequenceHandler, nullptr);
    EXPECT_EQ(b.ctx.sequenceHandler->m_MinimumSpotCount, 3);
    EXPECT_EQ(b.ctx.blockSorter->m_WarningPlayCount, 1);
    EXPECT_EQ(b.ctx.sequenceHandler->m_CompletionArea.Get(), b.ctx.completionArea);
    EXPECT_EQ(b.ctx.sequenceHandler->m_BlockSorter.Get(), b.ctx.blockSorter);
    EXPECT_EQ(b.ctx.completionArea->m_OnBlocksShipped, &b.assets.bricksShipped);
    EXPECT_EQ(b.ctx.completionArea->m_OnColorRemoved, &b.assets.colorCompleted);

    const auto& slots = b.ctx.completionArea->m_BoxWaitingPositions;
    ASSERT_EQ(slots.size(), 3u);
    // Starts at the bottom edge and shrinks to the smallest y, the highest point that any box
    // reaches on screen.
    float boxesTop = 960.0f;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The widest box (4 x 4 cells, walls included) with a brick layer on top.
        const auto corners = b.Corners(slots[i]->transform(), 2.2f, 2.2f, 1.2f);
        ExpectOnScreen(corners, "waiting position " + std::to_string(i));
        for (const auto& p : corners) {
            boxesTop = std::min(boxesTop, p.y);
        }
    }
    EXPECT_LT(b.camera->WorldToScreenPoint(slots[0]->transform().Position()).x,
        b.camera->WorldToScreenPoint(slots[2]->transform().Position()).x)
        << "slot 0 on the left";

    const auto& markers = b.ctx.blockSorter->m_BufferPositions;
    ASSERT_EQ(markers.size(), 6u);
    // The counterpart of boxesTop: starts at the top edge and grows to the largest y, the lowest
    // point of the marker row.
    float holdsBottom = 0.0f;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // The marker pad itself is the lowest part of the row on screen; a brick on it only
        // reaches upwards.
        const auto corners = b.Corners(markers[i]->transform(), 1.1f, 1.1f, 0.1f);
        ExpectOnScreen(corners, "hold position " + std::to_string(i));
        // A brick standing on the marker is checked for visibility only and does not enter
        // holdsBottom.
        ExpectOnScreen(
            b.Corners(markers[i]->transform(), 1.1f, 1.1f, 1.5f), "brick on hold position " + std::to_string(i));
        for (const auto& p : corners) {
            holdsBottom = std::max(holdsBottom, p.y);
        }
        // The middle of the screen is y = 480, so a value above 600 puts the marker clearly in the
        // lower part.
        EXPECT_GT(b.camera->WorldToScreenPoint(markers[i]->transform().Position()).y, 600.0f)
            << "below the figure at the centre";
    }
    // Comparing the lowest marker point with the highest box point proves that the rows do not
    // overlap in height, even with bricks stacked on the boxes.
    EXPECT_LT(holdsBottom, boxesTop) << "the buffer row above the boxes row";
}

TEST(BoxesLayout, CountsComeFromTheTuning)
{
    // Leaves out the minimum spot count and the warning count, which must then both fall back to
    // 2.
    Built b(nlohmann::json { { "waitingPositions", 2 }, { "holdPositions", 4 } });
    EXPECT_EQ(b.ctx.completionArea->m_BoxWaitingPositions.size(), 2u);
    EXPECT_EQ(b.ctx.blockSorter->m_BufferPositions.size(), 4u);
    EXPECT_EQ(b.ctx.sequenceHandler->m_MinimumSpotCount, 2);
    EXPECT_EQ(b.ctx.blockSorter->m_WarningPlayCount, 2);
}

} // namespace
