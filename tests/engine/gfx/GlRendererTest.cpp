#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GlTestScene.h"
#include "engine/core/Log.h"
#include "engine/gfx/GlApi.h"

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
    ground.transform().SetPosition({ 0, -0.2f, 0 });
    ground.AddComponent<MeshRenderer>(MeshFactory::Ground(), Material::Create("Ground", { 0.78f, 0.84f, 0.95f, 1 }));
    AddBrick(2, 3, { 0, 0, 0 }, Material::Create("Red", { 0.9f, 0.2f, 0.2f, 1 }));
    AddBrick(2, 2, { 0, 1.2f, 0.5f }, Material::Create("Blue", { 0.2f, 0.5f, 0.9f, 1 }));
    AddBrick(1, 2, { -2.5f, 0, 0 }, Material::Create("Green", { 0.2f, 0.8f, 0.4f, 1 }));
    AddBrick(1, 1, { 2.0f, 0, -1.0f }, Material::Create("Yellow", { 0.95f, 0.85f, 0.2f, 1 }));
    auto glass = Material::Create("Glass", { 0.6f, 0.3f, 0.8f, 0.45f });
    glass->SetRenderMode(Material::RenderMode::Transparent);
    AddBrick(2, 2, { 0.0f, 2.4f, 0.5f }, glass);
    auto& tray = m_Engine->GetScene().CreateObject("Tray");
    tray.transform().SetPosition({ 0, 0, -4.5f });
    auto& trayRenderer
        = tray.AddComponent<MeshRenderer>(MeshFactory::BoxTray(3, 2), Material::Create("Box", { 1, 1, 1, 1 }));
    trayRenderer.SetSharedMaterials({ trayRenderer.SharedMaterial(), trayRenderer.SharedMaterial() });
    trayRenderer.SetPropertyColor(glm::vec4(1, 0.55f, 0.1f, 1));
    auto& pad = m_Engine->GetScene().CreateObject("Pad");
    pad.transform().SetPosition({ 3.5f, 0, -4.0f });
    pad.AddComponent<MeshRenderer>(MeshFactory::HoldMarker(), Material::Create("Pad", { 1, 1, 1, 1 }));
    m_Engine->Step(1.0 / 60.0);
    const auto path = std::filesystem::path(ZEZOD_BINARY_DIR) / "gfx_look.png";
    EXPECT_TRUE(m_Renderer->Screenshot(path.string()));
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The window's back buffer after a frame (before any swap), top row first like ReadPixels.
std::vector<std::uint8_t> WindowPixels(int width, int height)
{
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * height);
    gl::glFinish();
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::glReadBuffer(GL_BACK);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> rgba(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(&bottomUp[(height - 1 - y) * rowBytes], rowBytes, &rgba[y * rowBytes]);
    }
    return rgba;
}

// The window shows the kept frame to the byte, opaque and see-through bricks on the gradient,
// with and without multisampling.
TEST_F(GlScene, TheWindowShowsExactlyTheFrameKeptForReadingBack)
{
    auto glass = Material::Create("Glass", { 0.6f, 0.3f, 0.8f, 0.45f });
    glass->SetRenderMode(Material::RenderMode::Transparent);
    AddBrick(2, 3, { 0, 0, 0 }, Material::Create("Red", { 0.9f, 0.2f, 0.2f, 1 }));
    AddBrick(2, 2, { 0, 1.2f, 0.5f }, glass);
    for (int samples : { 0, 4 }) {
        GlRenderer::Options options;
        options.msaaSamples = samples;
        m_Renderer = &m_Engine->InstallService<Renderer>(std::make_unique<GlRenderer>(*m_Engine, options));
        Draw();
        std::vector<std::uint8_t> window = WindowPixels(m_Width, m_Height);
        ASSERT_EQ(window.size(), m_Pixels.size());
        // Only the colour shows: the window may keep no alpha.
        for (std::size_t i = 3; i < window.size(); i += 4) {
            window[i] = m_Pixels[i];
        }
        EXPECT_TRUE(window == m_Pixels) << samples << " samples";
    }
}

// Drawn straight into the window, a frame reads back (from the window, before the swap) as the
// frame drawn into a framebuffer of its own, but for pixels that lie exactly on a triangle's
// edge, which the window's rasteriser may give to the other triangle.
TEST_F(GlScene, AFrameDrawnIntoTheWindowIsTheOffscreenFrame)
{
    AddBrick(2, 3, { 0, 0, 0 }, Material::Create("Red", { 0.9f, 0.2f, 0.2f, 1 }));
    AddBrick(2, 2, { 0, 1.2f, 0.5f }, Material::Create("Blue", { 0.2f, 0.5f, 0.9f, 1 }));
    Draw();
    const std::vector<std::uint8_t> offscreen = m_Pixels;
    GlRenderer::Options options;
    options.msaaSamples = 0;
    options.drawToWindow = true;
    m_Renderer = &m_Engine->InstallService<Renderer>(std::make_unique<GlRenderer>(*m_Engine, options));
    Draw();
    ASSERT_EQ(m_Pixels.size(), offscreen.size());
    EXPECT_TRUE(m_Pixels == WindowPixels(m_Width, m_Height));
    std::size_t differing = 0;
    for (std::size_t i = 0; i < offscreen.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(offscreen[i + c] - m_Pixels[i + c]) > 2) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LT(differing, offscreen.size() / 4 / 2000) << differing << " pixels differ";
}

} // namespace

namespace {

// The channel that is clearly the largest, or -1 when none stands out.
int Dominant(const glm::ivec3& c)
{
    for (int i = 0; i < 3; ++i) {
        if (c[i] > c[(i + 1) % 3] + 60 && c[i] > c[(i + 2) % 3] + 60) {
            return i;
        }
    }
    return -1;
}

TEST_F(GlScene, BrickIsDrawnInItsColourWhereTheCameraProjectsIt)
{
    m_Camera->backgroundTop = { 0.1f, 0.1f, 0.1f, 1 };
    m_Camera->backgroundBottom = { 0.1f, 0.1f, 0.1f, 1 };
    // Table: colour, its dominant channel, a place in view.
    const struct {
        glm::vec4 color;
        int channel;
        glm::vec3 position;
    } cases[] = {
        { { 0.9f, 0.2f, 0.2f, 1 }, 0, { 0, 0, 0 } },
        { { 0.2f, 0.8f, 0.3f, 1 }, 1, { -3, 0, 1 } },
        { { 0.2f, 0.4f, 0.9f, 1 }, 2, { 3, 0, 2 } },
    };
    std::vector<MeshRenderer*> bricks;
    for (const auto& c : cases) {
        bricks.push_back(&AddBrick(2, 2, c.position, Material::Create("M", c.color)));
    }
    Draw();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const glm::vec3 frontCentre = cases[i].position + glm::vec3(0.0f, 0.6f, -1.0f);
        EXPECT_EQ(Dominant(PixelAt(frontCentre)), cases[i].channel) << "brick " << i;
    }
    const glm::ivec3 corner = Pixel({ 5, 5 });
    EXPECT_NEAR(corner.r, 26, 6);
    EXPECT_NEAR(corner.g, 26, 6);
    EXPECT_NEAR(corner.b, 26, 6);

    // A hidden brick is not drawn; the background shows through.
    bricks[0]->gameObject().SetActive(false);
    Draw();
    EXPECT_EQ(Dominant(PixelAt(cases[0].position + glm::vec3(0.0f, 0.6f, -1.0f))), -1);
}

// A brick small on screen is drawn from a lighter mesh, and looks the same as the full brick
// there: the same pixels covered but for a few along its outline, the same shading but for a
// few along its roundings. Near, the full brick is drawn.
TEST_F(GlScene, ABrickSmallOnScreenIsDrawnLighterAndLooksTheSame)
{
    m_Camera->backgroundTop = { 0.1f, 0.1f, 0.1f, 1 };
    m_Camera->backgroundBottom = { 0.1f, 0.1f, 0.1f, 1 };
    const MaterialPtr red = Material::Create("Red", { 0.9f, 0.25f, 0.2f, 1 });
    MeshRenderer& brick = AddBrick(2, 2, { 0, 0, 0 }, red);
    const MeshPtr full = MeshFactory::Brick(2, 2);
    const auto fullTriangles = static_cast<std::int64_t>(full->TriangleCount());

    LookFrom({ 0.0f, 4.0f, -9.0f }, { 0.0f, 0.6f, 0.0f });
    Draw();
    EXPECT_EQ(m_Renderer->Stats().triangles, fullTriangles);

    // About 20 pixels a unit, as a large figure on a small phone.
    LookFrom({ 0.0f, 24.0f, -60.0f }, { 0.0f, 0.6f, 0.0f });
    Draw();
    EXPECT_LT(m_Renderer->Stats().triangles, fullTriangles * 3 / 4);
    const std::vector<std::uint8_t> lighter = m_Pixels;
    brick.SetMesh(std::make_shared<Mesh>(*full)); // a copy: no lighter mesh behind it
    Draw();
    EXPECT_EQ(m_Renderer->Stats().triangles, fullTriangles);

    const glm::ivec3 sky = Pixel({ 2, 2 });
    int covered = 0;
    int coverageDiffers = 0;
    int shadeDiffers = 0;
    for (std::size_t i = 0; i < m_Pixels.size(); i += 4) {
        auto far = [&](const std::vector<std::uint8_t>& px, const glm::ivec3& c) {
            return std::abs(px[i] - c.r) + std::abs(px[i + 1] - c.g) + std::abs(px[i + 2] - c.b) > 60;
        };
        const bool inFull = far(m_Pixels, sky);
        const bool inLighter = far(lighter, sky);
        covered += inFull ? 1 : 0;
        coverageDiffers += inFull != inLighter ? 1 : 0;
        const glm::ivec3 a(m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2]);
        shadeDiffers += inFull && inLighter && far(lighter, a) ? 1 : 0;
    }
    // About 1,600 pixels; those that change lie along the outline and the roundings' highlights.
    EXPECT_GT(covered, 800);
    EXPECT_LT(coverageDiffers, covered / 50);
    EXPECT_LT(shadeDiffers, covered / 10);
}

// Every frame starts from the far depth and the backdrop: a brick that steps back behind where
// it stood the frame before is drawn, and where it stood shows the backdrop again; offscreen,
// multisampled and straight into the window.
TEST_F(GlScene, EachFrameStartsAfreshBehindABrickThatMovedAway)
{
    m_Camera->backgroundTop = m_Camera->backgroundBottom = { 0.05f, 0.05f, 0.05f, 1 };
    LookFrom({ 0, 0.6f, -10 }, { 0, 0.6f, 0 });
    MeshRenderer& brick = AddBrick(2, 1, { 0, 0, 0 }, Material::Create("Red", { 0.9f, 0.1f, 0.1f, 1 }));
    const struct {
        int samples;
        bool drawToWindow;
    } setups[] = { { 0, false }, { 4, false }, { 0, true } };
    for (const auto& setup : setups) {
        GlRenderer::Options options;
        options.msaaSamples = setup.samples;
        options.drawToWindow = setup.drawToWindow;
        m_Renderer = &m_Engine->InstallService<Renderer>(std::make_unique<GlRenderer>(*m_Engine, options));
        brick.transform().SetPosition({ 0, 0, 0 });
        Draw();
        const glm::vec3 nearEdge(0.9f, 0.6f, -0.5f); // within the near brick, outside the far one
        EXPECT_EQ(Dominant(PixelAt(nearEdge)), 0) << setup.samples << " samples";
        brick.transform().SetPosition({ 0, 0, 6 });
        Draw();
        EXPECT_EQ(Dominant(PixelAt({ 0, 0.6f, 5.5f })), 0) << setup.samples << " samples";
        EXPECT_EQ(Dominant(PixelAt(nearEdge)), -1) << setup.samples << " samples";
    }
}

TEST_F(GlScene, TransparentBrickBlendsOverWhatIsBehind)
{
    m_Camera->backgroundTop = m_Camera->backgroundBottom = { 0.05f, 0.05f, 0.05f, 1 };
    AddBrick(4, 1, { 0, 0, 3 }, Material::Create("Red", { 0.9f, 0.1f, 0.1f, 1 }));
    auto glass = Material::Create("Glass", { 0.1f, 0.2f, 0.95f, 0.5f });
    glass->SetRenderMode(Material::RenderMode::Transparent);
    AddBrick(2, 1, { 0, 0, 0 }, glass);
    LookFrom({ 0, 0.6f, -10 }, { 0, 0.6f, 0 });
    Draw();
    const glm::ivec3 through = PixelAt({ 0, 0.6f, -0.5f });
    EXPECT_GT(through.r, 60) << "the red brick behind shows through";
    EXPECT_GT(through.b, 60) << "the blue glass tints it";
    const glm::ivec3 redOnly = PixelAt({ 1.6f, 0.6f, 2.5f });
    EXPECT_EQ(Dominant(redOnly), 0);

    // The same colour opaque hides the red brick completely.
    glass->SetRenderMode(Material::RenderMode::Opaque);
    Draw();
    EXPECT_EQ(Dominant(PixelAt({ 0, 0.6f, -0.5f })), 2);
}

TEST_F(GlScene, SameMeshAndStateDrawInOneCall)
{
    auto shared = Material::Create("Shared", { 0.9f, 0.2f, 0.2f, 1 });
    LookFrom({ 0, 30, -30 }, { 0, 0, 0 });
    // Copies of the bricks' meshes, which have no lighter meshes: the far bricks would
    // otherwise be drawn from those, in a draw of their own.
    const MeshPtr brick2x2 = std::make_shared<Mesh>(*MeshFactory::Brick(2, 2));
    const MeshPtr brick1x1 = std::make_shared<Mesh>(*MeshFactory::Brick(1, 1));
    std::vector<MeshRenderer*> bricks;
    for (int i = 0; i < 100; ++i) {
        bricks.push_back(&AddBrick(2, 2, { (i % 10) * 2.5f - 11.0f, 0, (i / 10) * 2.5f - 11.0f }, shared));
        bricks.back()->SetMesh(brick2x2);
    }
    Draw();
    EXPECT_EQ(m_Renderer->Stats().drawCalls, 1);
    EXPECT_EQ(m_Renderer->Stats().visibleRenderers, 100);
    EXPECT_EQ(m_Renderer->Stats().triangles, 100 * static_cast<std::int64_t>(brick2x2->TriangleCount()));

    // Colours that differ by override or by per-renderer copies still share the call.
    for (int i = 0; i < 100; ++i) {
        if (i % 2 == 0) {
            bricks[i]->SetPropertyColor(glm::vec4(0, 0, i / 100.0f, 1));
        } else {
            bricks[i]->GetMaterial()->SetColor(glm::vec4(0, i / 100.0f, 0, 1));
        }
    }
    Draw();
    EXPECT_EQ(m_Renderer->Stats().drawCalls, 1);

    // A second mesh and a transparent state each add one.
    bricks[0]->SetMesh(brick1x1);
    bricks[1]->SetMesh(brick1x1);
    bricks[2]->GetMaterial()->SetRenderMode(Material::RenderMode::Transparent);
    Draw();
    EXPECT_EQ(m_Renderer->Stats().drawCalls, 3);
}

// Batches draw in the order their meshes were made, not in the order of their addresses: of
// two squares in the same place the later one's draw wins the depth tie, whichever lies lower
// in memory, so a picture does not change with what else the program happens to allocate.
TEST_F(GlScene, BatchesDrawInTheOrderTheirMeshesWereMade)
{
    m_Camera->backgroundTop = m_Camera->backgroundBottom = { 0.05f, 0.05f, 0.05f, 1 };
    LookFrom({ 0, 0, -10 }, { 0, 0, 0 });
    // The later mesh takes the place of one freed before it: it lies lower than the first.
    auto freed = std::make_shared<Mesh>(*MeshFactory::Quad());
    const auto first = std::make_shared<Mesh>(*MeshFactory::Quad());
    freed.reset();
    const auto later = std::make_shared<Mesh>(*MeshFactory::Quad());
    if (later.get() > first.get()) {
        GTEST_SKIP() << "the allocator did not reuse the freed place";
    }
    ASSERT_LT(first->Serial(), later->Serial());
    for (const auto& [mesh, color] :
        { std::pair { later, glm::vec4(0.1f, 0.2f, 0.95f, 1) }, std::pair { first, glm::vec4(0.9f, 0.1f, 0.1f, 1) } }) {
        auto& square = m_Engine->GetScene().CreateObject("Square");
        square.transform().SetLocalScale(glm::vec3(4.0f));
        square.AddComponent<MeshRenderer>(mesh, Material::Create("Square", color));
    }
    Draw();
    EXPECT_EQ(m_Renderer->Stats().drawCalls, 2);
    EXPECT_EQ(Dominant(PixelAt({ 0, 0, 0 })), 2);
}

TEST_F(GlScene, BillboardsDrawAsOneBatchOverTheScene)
{
    m_Camera->backgroundTop = m_Camera->backgroundBottom = { 0, 0, 0, 1 };
    std::vector<BillboardInstance> dots(50);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        dots[i].position = glm::vec3(static_cast<float>(i % 5) - 2.0f, 0.6f, static_cast<float>(i / 5) * 0.1f);
        dots[i].size = 0.8f;
        dots[i].color = { 0.1f, 1.0f, 0.1f, 1.0f };
    }
    m_Renderer->SubmitBillboards(dots);
    Draw();
    EXPECT_EQ(m_Renderer->Stats().drawCalls, 1);
    EXPECT_EQ(Dominant(PixelAt(dots[0].position)), 1);
    // Submissions last one frame.
    Draw();
    EXPECT_EQ(m_Renderer->Stats().drawCalls, 0);
    EXPECT_EQ(Dominant(PixelAt(dots[0].position)), -1);
}

TEST_F(GlScene, OverlayRunsAfterTheSceneAndScreenshotsWritePng)
{
    int overlays = 0;
    auto sub = m_Renderer->OnOverlay.Subscribe([&] { ++overlays; });
    EXPECT_FALSE(m_Renderer->Screenshot((std::filesystem::path(ZEZOD_BINARY_DIR) / "gfx_none.png").string()));
    Draw();
    EXPECT_EQ(overlays, 1);
    const auto path = std::filesystem::path(ZEZOD_BINARY_DIR) / "gfx_shot.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(m_Renderer->Screenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_FALSE(m_Renderer->Screenshot("/nonexistent-dir/shot.png"));
}

TEST_F(GlScene, FollowsTheScreenSize)
{
    Screen::SetSize(300, 200);
    Draw();
    EXPECT_EQ(m_Width, 300);
    EXPECT_EQ(m_Height, 200);
    Screen::SetSize(540, 960);
}

// A program started without waiting is judged when it is finished: a working one is usable, a
// shader that does not compile or a pair that does not link is named, and gives 0.
TEST_F(GlScene, AProgramStartedAheadIsJudgedWhenFinished)
{
    constexpr const char* VS = "layout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
    constexpr const char* FS = "out vec4 oColor;\nvoid main() { oColor = vec4(1.0); }\n";
    struct Case {
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* logged; // a piece of the message, or nullptr for none
    } cases[] = {
        { "works", VS, FS, nullptr },
        { "broken", VS, "out vec4 oColor;\nvoid main() { oColor = nonsense; }\n", "Shader broken does not compile" },
        { "mainless", "void notMain() { }\n", FS, "Shader mainless does not link" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> logged;
        Subscription sub
            = Log::OnMessage().Subscribe([&](LogLevel, const std::string& text) { logged.push_back(text); });
        gl::PendingProgram pending = gl::StartProgram(c.vertex, c.fragment, false, c.name);
        EXPECT_TRUE(logged.empty()) << "judged before it was finished";
        const GLuint program = gl::FinishProgram(pending);
        if (!c.logged) {
            EXPECT_NE(program, 0u);
            EXPECT_TRUE(logged.empty()) << logged.front();
            gl::glDeleteProgram(program);
            continue;
        }
        EXPECT_EQ(program, 0u);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    }
}

} // namespace

namespace {

// Names as GL_RENDERER (or a browser's unmasked WebGL renderer) gives them.
TEST(GlRendererChoice, SoftwareRenderersGetNoMultisampling)
{
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        { "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true },
        { "Google SwiftShader", true },
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "Mesa X11 Software Rasterizer (swrast)", true },
        { "ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)", false },
        { "Adreno (TM) 650", false },
        { "Mali-G78", false },
        { "Apple GPU", false },
        // WebGL's own name says nothing: taken for a GPU.
        { "WebKit WebGL", false },
        { "", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlRenderer::IsSoftwareRenderer(c.name), c.software) << c.name;
        EXPECT_EQ(GlRenderer::AutoMsaaSamples(c.name), c.software ? GlRenderer::SOFTWARE_MSAA : GlRenderer::GPU_MSAA)
            << c.name;
    }
    EXPECT_FALSE(GlRenderer::IsSoftwareRenderer(nullptr));
}

} // namespace
