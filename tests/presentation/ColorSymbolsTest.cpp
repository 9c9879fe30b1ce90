/*
 * Checks the shapes that tell brick colours apart, first as bare meshes and then as objects placed
 * in a scene. The painter gives bricks and boxes a marker, and the marker owns the shape objects
 * and shows the one that fits the current colour. The on/off setting is shared by everything in
 * the scene and takes effect inside the call that changes it, while a change of colour is given a
 * frame. The second test is one long sequence in which later checks use objects found earlier.
 */
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "PresentationWorld.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/boxes/CompletionBox.h"
#include "game/boxes/CompletionBoxTemplate.h"
#include "game/figure/LegoBlock.h"
#include "game/presentation/ColorSymbolMarker.h"
#include "game/presentation/ColorSymbolPainter.h"

namespace {

// The signed facing of triangle t against its first vertex's normal: > 0 when wound the way
// the engine's meshes wind their front faces.
float Facing(const engine::Mesh& m, std::size_t t, float reference)
{
    // The cross product points to the side from which the triangle is wound, and its dot with the
    // normal is positive when the two agree. The size depends on the triangle's area, so only the
    // sign means anything. A triangle without area gives 0 and fails a check for more than 0.
    const glm::vec3 a = m.positions[m.indices[3 * t]];
    const glm::vec3 b = m.positions[m.indices[3 * t + 1]];
    const glm::vec3 c = m.positions[m.indices[3 * t + 2]];
    return reference * glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[3 * t]]);
}

TEST(ColorSymbols, EveryBrickColourHasItsOwnFlatShapeWoundAsAFrontFace)
{
    // The engine's own quad tells which winding counts as front.
    const engine::MeshPtr quad = engine::MeshFactory::Quad();
    // Turns the quad's result into a sign. If the quad itself came out negative, -1 would flip
    // every later value too, so above 0 means "wound like the quad" under either convention.
    const float front = Facing(*quad, 0, 1.0f) > 0.0f ? 1.0f : -1.0f;

    std::set<ColorSymbolShape> shapes;
    for (ColorType color : BRICK_COLORS) {
        const ColorSymbolShape shape = ColorSymbols::ShapeFor(color);
        SCOPED_TRACE(ColorSymbols::ShapeName(shape));
        EXPECT_NE(shape, ColorSymbolShape::None);
        shapes.insert(shape);
        const engine::MeshPtr mesh = ColorSymbols::MeshFor(shape);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh, ColorSymbols::MeshFor(shape)); // shared
        ASSERT_EQ(mesh->SubMeshCount(), 2u);
        for (std::size_t t = 0; t < mesh->TriangleCount(); ++t) {
            EXPECT_GT(Facing(*mesh, t, front), 0.0f) << t;
        }
        // The rim lies below the face and reaches a little further.
        const engine::Bounds bounds = mesh->LocalBounds();
        EXPECT_LE(bounds.max().x, 0.5f * 1.3f);
        EXPECT_LT(bounds.min().y, 0.0f);
        // The highest point is exactly at 0, so the position of a shape object is also the height
        // of its face.
        EXPECT_FLOAT_EQ(bounds.max().y, 0.0f);
    }
    // A set drops duplicates, so two colours sharing a shape would bring this below six.
    EXPECT_EQ(shapes.size(), 6u);
    EXPECT_EQ(ColorSymbols::ShapeFor(ColorType::NONE), ColorSymbolShape::None);
    EXPECT_EQ(ColorSymbols::MeshFor(ColorSymbolShape::None), nullptr);
}

TEST(ColorSymbols, ThePainterMarksBrickFacesAndBoxFloorsWhileTheSettingIsOn)
{
    Captured c;
    engine::Scene& scene = c.eng.GetScene();
    LegoBlock* brick = nullptr;
    engine::MeshRenderer* shell = nullptr;
    scene.Batch([&] {
        engine::GameObject& b = scene.CreateObject("Brick");
        brick = &b.AddComponent<LegoBlock>();
        brick->m_ColorType = ColorType::Color_3;
        engine::GameObject& s = scene.CreateObject("Shell", &b.transform());
        shell = &s.AddComponent<engine::MeshRenderer>();
        shell->SetMesh(engine::MeshFactory::Brick(2, 2));
        brick->m_BlockRenderers = { shell };
    });
    CompletionBox& box = CompletionBoxTemplate::ForType(BoxTypes::_3x3)->Instantiate(scene, nullptr);
    box.Init(0, ColorType::Color_2, nullptr);
    auto& painter = scene.CreateObject("Painter").AddComponent<ColorSymbolPainter>();
    c.Frames();
    EXPECT_EQ(brick->GetComponent<ColorSymbolMarker>(), nullptr); // off: nothing added

    // No frame is stepped before the markers are looked up, so the painter has to add them during
    // this call.
    ColorSymbols::SetEnabled(true);
    auto* brickMarker = brick->GetComponent<ColorSymbolMarker>();
    auto* boxMarker = box.GetComponent<ColorSymbolMarker>();
    ASSERT_TRUE(brickMarker && boxMarker);
    EXPECT_EQ(painter.Scan(), 0); // already marked

    // Five shapes on the brick: its top and the middle of each side, facing out, upright.
    const std::vector<engine::GameObject*> symbols = brickMarker->SymbolObjects();
    ASSERT_EQ(symbols.size(), 5u);
    EXPECT_EQ(brickMarker->ShownColor(), ColorType::Color_3);
    const engine::Bounds shellBounds = shell->GetMesh()->LocalBounds();
    // Collects the direction of each shape, so that two shapes on one side would show up as a
    // missing entry.
    std::set<std::string> normals;
    for (engine::GameObject* symbol : symbols) {
        EXPECT_EQ(symbol->transform().Parent(), &shell->transform());
        EXPECT_EQ(
            symbol->GetComponent<engine::MeshRenderer>()->GetMesh(), ColorSymbols::MeshFor(ColorSymbolShape::Triangle));
        const glm::quat turn = symbol->transform().LocalRotation();
        // A shape faces along its own +Y and has its top towards its own +Z. Rounding removes the
        // small errors of the rotation, which makes the normal fit for exact comparison below.
        const glm::vec3 normal = glm::round(turn * glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 up = turn * glm::vec3(0.0f, 0.0f, 1.0f);
        // The direction becomes text, for example 010 for the top. The minus sign keeps opposite
        // sides apart, as in 100 and -100.
        normals.insert(std::to_string(int(normal.x)) + std::to_string(int(normal.y)) + std::to_string(int(normal.z)));
        // Taken from the centre of the shell, so that its length along the normal can be compared
        // with half the shell's size on that axis. Measured from the local origin it would be
        // wrong for a mesh that is not centred there.
        const glm::vec3 offset = symbol->transform().LocalPosition() - shellBounds.center;
        // Outside the shell along its normal.
        EXPECT_GT(glm::dot(offset, normal), glm::dot(shellBounds.extents, glm::abs(normal)));
        // Only the four sides: "upright" has no meaning for the shape on top, which also sits
        // above the brick height that limits the others.
        if (normal.y == 0.0f) {
            EXPECT_NEAR(up.y, 1.0f, 1e-4f);
            EXPECT_LT(symbol->transform().LocalPosition().y, engine::MeshFactory::BRICK_HEIGHT);
        }
    }
    EXPECT_EQ(normals.size(), 5u);

    const std::vector<engine::GameObject*> boxSymbols = boxMarker->SymbolObjects();
    ASSERT_EQ(boxSymbols.size(), 1u);
    engine::GameObject* boxSymbol = boxSymbols[0];
    EXPECT_EQ(boxMarker->ShownColor(), ColorType::Color_2);
    // Flat on the middle of the tray's floor, facing up.
    const glm::vec3 facing = boxSymbol->transform().Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    // Uses the world rotation, so a turn of the tray's renderer, under which the shape hangs, is
    // included.
    EXPECT_NEAR(facing.y, 1.0f, 1e-4f);
    EXPECT_NEAR(boxSymbol->transform().LocalPosition().y, 0.0f, 0.1f);
    EXPECT_EQ(boxSymbol->transform().Parent(), &box.m_Renderer->transform());

    // A pooled box taking its next colour swaps its shape.
    box.Init(0, ColorType::Color_6, nullptr);
    // Gives the marker a frame in which to notice the box's new colour.
    c.Frames();
    EXPECT_EQ(boxMarker->ShownColor(), ColorType::Color_6);
    // Asks the object found before the change, so the shape must be swapped on it and not put on a
    // new object.
    EXPECT_EQ(
        boxSymbol->GetComponent<engine::MeshRenderer>()->GetMesh(), ColorSymbols::MeshFor(ColorSymbolShape::Plus));

    // Off hides every shape; on shows them again.
    ColorSymbols::SetEnabled(false);
    // The shape objects are switched off rather than destroyed, which is why the pointers gathered
    // earlier can still be used here.
    for (engine::GameObject* symbol : symbols) {
        EXPECT_FALSE(symbol->ActiveSelf());
    }
    EXPECT_FALSE(boxSymbol->ActiveSelf());
    // While hidden, a marker reports no colour although the brick keeps its own.
    EXPECT_EQ(brickMarker->ShownColor(), ColorType::NONE);
    ColorSymbols::SetEnabled(true);
    EXPECT_TRUE(symbols[0]->ActiveSelf());
    // Switching on again brings back the same five and must not add a second set.
    EXPECT_EQ(brickMarker->SymbolObjects().size(), 5u);
}

} // namespace
