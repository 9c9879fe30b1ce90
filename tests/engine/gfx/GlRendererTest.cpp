#include <filesystem>

#include "GlTestScene.h"

using namespace engine;
using gfxtest::GlScene;

namespace {

TEST_F(GlScene, LookOfAFewBricks)
{
    GlRenderer::Options options;
    options.msaaSamples = 4;
    m_Renderer = &m_Engine->InstallService<Renderer>(std::make_unique<GlRenderer>(*m_Engine, options));
    LookFrom(glm::vec3(5.0f, 9.0f, -11.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    auto& ground = m_Engine->GetScene().CreateObject("Ground");
    ground.AddComponent<MeshRenderer>(MeshFactory::Ground(), Material::Create("Ground", {0.93f, 0.9f, 0.96f, 1}));
    AddBrick(2, 3, {0, 0, 0}, Material::Create("Red", {0.9f, 0.2f, 0.2f, 1}));
    AddBrick(2, 2, {0, 1.2f, 0.5f}, Material::Create("Blue", {0.2f, 0.5f, 0.9f, 1}));
    AddBrick(1, 2, {-2.5f, 0, 0}, Material::Create("Green", {0.2f, 0.8f, 0.4f, 1}));
    AddBrick(1, 1, {2.0f, 0, -1.0f}, Material::Create("Yellow", {0.95f, 0.85f, 0.2f, 1}));
    auto glass = Material::Create("Glass", {0.6f, 0.3f, 0.8f, 0.45f});
    glass->SetRenderMode(Material::RenderMode::Transparent);
    AddBrick(2, 2, {0.0f, 2.4f, 0.5f}, glass);
    auto& tray = m_Engine->GetScene().CreateObject("Tray");
    tray.transform().SetPosition({0, 0, -4.5f});
    tray.AddComponent<MeshRenderer>(MeshFactory::BoxTray(3, 2), Material::Create("Box", {1, 0.55f, 0.1f, 1}));
    auto& pad = m_Engine->GetScene().CreateObject("Pad");
    pad.transform().SetPosition({3.5f, 0, -4.0f});
    pad.AddComponent<MeshRenderer>(MeshFactory::HoldMarker(), Material::Create("Pad", {1, 1, 1, 1}));
    m_Engine->Step(1.0 / 60.0);
    const auto path = std::filesystem::path(ZEZOD_BINARY_DIR) / "gfx_look.png";
    EXPECT_TRUE(m_Renderer->Screenshot(path.string()));
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
