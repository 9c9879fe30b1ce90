// One frame of 1,000 bricks (footprints 1x1, 1x2, 2x2, 2x3; every tenth see-through) at
// 540 x 960 on the GL renderer, against a frame that only clears and draws the background.
// Argument: samples per pixel. Counters: clear_ms, bricks_ms, ratio (bricks / clear), draw_calls, triangles.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Screen.h"

using namespace engine;

namespace {

double FrameMs(Engine& engine, GlRenderer& renderer, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.Step(1.0 / 60.0);
        renderer.Finish();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_Render1000Bricks(benchmark::State& state)
{
    GlSurface::Options options;
    options.hidden = true;
    options.vsync = 0;
    std::string error;
    auto surface = GlSurface::Create(options, &error);
    if (!surface) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    Screen::SetSize(540, 960);
    Engine engine;
    GlRenderer::Options rendererOptions;
    rendererOptions.msaaSamples = static_cast<int>(state.range(0));
    auto& renderer = static_cast<GlRenderer&>(
        engine.InstallService<Renderer>(std::make_unique<GlRenderer>(engine, rendererOptions)));
    auto& cam = engine.GetScene().CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    const glm::vec3 eye(0.0f, 26.0f, -30.0f);
    cam.transform().SetPosition(eye);
    cam.transform().SetRotation(Camera::LookRotation(glm::vec3(0.0f, 4.0f, 0.0f) - eye));

    const double clearMs = FrameMs(engine, renderer, 20);

    const glm::ivec2 footprints[] = { { 1, 1 }, { 1, 2 }, { 2, 2 }, { 2, 3 } };
    const glm::vec4 palette[] = { { 0.9f, 0.2f, 0.2f, 1 }, { 0.2f, 0.5f, 0.9f, 1 }, { 0.2f, 0.8f, 0.4f, 1 },
        { 0.95f, 0.85f, 0.2f, 1 }, { 0.6f, 0.3f, 0.8f, 1 }, { 1, 0.55f, 0.1f, 1 } };
    auto opaque = Material::Create("Brick");
    auto glass = Material::Create("Glass");
    glass->SetRenderMode(Material::RenderMode::Transparent);
    for (int i = 0; i < 1000; ++i) {
        // A 10 x 10 grid, ten layers high: a figure the size of a hard level and then some.
        const int x = i % 10;
        const int z = (i / 10) % 10;
        const int layer = i / 100;
        auto& o = engine.GetScene().CreateObject("Brick");
        o.transform().SetPosition({ (x - 4.5f) * 3.0f, layer * MeshFactory::BRICK_HEIGHT, (z - 4.5f) * 3.0f });
        const glm::ivec2 f = footprints[i % 4];
        auto& r = o.AddComponent<MeshRenderer>(MeshFactory::Brick(f.x, f.y), i % 10 == 9 ? glass : opaque);
        glm::vec4 c = palette[i % 6];
        c.a = i % 10 == 9 ? 0.45f : 1.0f;
        r.SetPropertyColor(c);
    }
    FrameMs(engine, renderer, 2); // uploads
    double bricksMs = 0.0;
    int frames = 0;
    for (auto _ : state) {
        bricksMs += FrameMs(engine, renderer, 1);
        ++frames;
    }
    bricksMs /= std::max(frames, 1);
    state.counters["clear_ms"] = clearMs;
    state.counters["bricks_ms"] = bricksMs;
    state.counters["ratio"] = bricksMs / clearMs;
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.Stats().triangles);
}
// Argument: multisampling (0 off, 4 as the game window uses).
BENCHMARK(BM_Render1000Bricks)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
