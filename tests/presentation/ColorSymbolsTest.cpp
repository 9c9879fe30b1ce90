#include <set>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/boxes/CompletionBox.h"
#include "game/boxes/CompletionBoxTemplate.h"
#include "game/figure/LegoBlock.h"
#include "game/presentation/ColorSymbolMarker.h"
#include "game/presentation/ColorSymbolPainter.h"
#include "PresentationWorld.h"

namespace {

// The signed facing of triangle t against its first vertex's normal: > 0 when wound the way
// the engine's meshes wind their front faces.
float Facing(const engine::Mesh& m, std::size_t t, float reference)
{
    const glm::vec3 a = m.positions[m.indices[3 * t]];
    const glm::vec3 b = m.positions[m.indices[3 * t + 1]];
    const glm::vec3 c = m.positions[m.indices[3 * t + 2]];
    return reference * glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[3 * t]]);
}

TEST(ColorSymbols, EveryBrickColourHasItsOwnFlatShapeWoundAsAFrontFace)
{
    // The engine's own quad tells which winding counts as front.
    const engine::MeshPtr quad = engine::MeshFactory::Quad();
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
        EXPECT_FLOAT_EQ(bounds.max().y, 0.0f);
    }
    EXPECT_EQ(shapes.size(), 6u);
    EXPECT_EQ(ColorSymbols::ShapeFor(ColorType::NONE), ColorSymbolShape::None);
    EXPECT_EQ(ColorSymbols::MeshFor(ColorSymbolShape::None), nullptr);
}

TEST(ColorSymbols, ThePainterMarksBricksOnTopAndBoxesInFrontWhileTheSettingIsOn)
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
        brick->m_BlockRenderers = {shell};
    });
    CompletionBox& box = CompletionBoxTemplate::ForType(BoxTypes::_3x3)->Instantiate(scene, nullptr);
    box.Init(0, ColorType::Color_2, nullptr);
    auto& painter = scene.CreateObject("Painter").AddComponent<ColorSymbolPainter>();
    c.Frames();
    EXPECT_EQ(brick->GetComponent<ColorSymbolMarker>(), nullptr); // off: nothing added

    ColorSymbols::SetEnabled(true);
    auto* brickMarker = brick->GetComponent<ColorSymbolMarker>();
    auto* boxMarker = box.GetComponent<ColorSymbolMarker>();
    ASSERT_TRUE(brickMarker && boxMarker);
    EXPECT_EQ(painter.Scan(), 0); // already marked

    engine::GameObject* symbol = brickMarker->SymbolObject();
    ASSERT_TRUE(symbol);
    EXPECT_EQ(brickMarker->ShownColor(), ColorType::Color_3);
    EXPECT_EQ(symbol->transform().Parent(), &shell->transform());
    EXPECT_EQ(symbol->GetComponent<engine::MeshRenderer>()->GetMesh(), ColorSymbols::MeshFor(ColorSymbolShape::Triangle));
    EXPECT_GT(symbol->transform().LocalPosition().y, shell->GetMesh()->LocalBounds().max().y);

    engine::GameObject* boxSymbol = boxMarker->SymbolObject();
    ASSERT_TRUE(boxSymbol);
    EXPECT_EQ(boxMarker->ShownColor(), ColorType::Color_2);
    // Turned to face -z, in front of the tray.
    const glm::vec3 facing = boxSymbol->transform().Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(facing.z, -1.0f, 1e-4f);
    EXPECT_LT(boxSymbol->transform().LocalPosition().z, box.m_Renderer->GetMesh()->LocalBounds().min().z);

    // A pooled box taking its next colour swaps its shape.
    box.Init(0, ColorType::Color_6, nullptr);
    c.Frames();
    EXPECT_EQ(boxMarker->ShownColor(), ColorType::Color_6);
    EXPECT_EQ(boxSymbol->GetComponent<engine::MeshRenderer>()->GetMesh(), ColorSymbols::MeshFor(ColorSymbolShape::Plus));

    // Off hides every shape; on shows them again.
    ColorSymbols::SetEnabled(false);
    EXPECT_FALSE(symbol->ActiveSelf());
    EXPECT_FALSE(boxSymbol->ActiveSelf());
    EXPECT_EQ(brickMarker->ShownColor(), ColorType::NONE);
    ColorSymbols::SetEnabled(true);
    EXPECT_TRUE(symbol->ActiveSelf());
}

} // namespace
