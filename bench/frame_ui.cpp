// What the interface costs in a real game frame: the game's window frame (Engine::Step with the
// GL renderer and the UI renderer, drawn into the window as the game draws it) on a few screens:
// the first level (tutorial hand and HUD), the largest shipped level, its settings panel and its
// level map, and the panel of a won level. Sizes 540 x 960 and 1080 x 1920, with the
// multisampling the game chooses by itself.
//
// Frames alternate: a whole frame as the game runs it, then a frame split at the UI pass (the
// GPU is waited for before and after it), so the UI's share is measured without the split
// slowing the whole-frame figure. Counters (medians of the timed frames):
//   frame_ms, frame_cpu_ms   one whole frame until the GPU is done, clock and processor time of
//                            the whole process (all the driver's threads)
//   ui_ms, ui_cpu_ms         the UI pass alone (building ImGui's draw lists and drawing them)
//   ui_triangles             triangles the UI drew in the last frame
//   scene_triangles          triangles of the 3D pass in the last frame
// Run it under a display, e.g. xvfb-run -a -s "-screen 0 1280x2048x24".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "WindowBench.h"
#include "app/GameSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/gfx/GlApi.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/UiRenderer.h"

namespace fs = std::filesystem;
using engine::gl::glFinish;

namespace {

using windowbench::Median;
using windowbench::ProcessCpuMs;

constexpr double STEP = 1.0 / 60.0;
constexpr int TIMED_FRAMES = 40; // half whole, half split

struct Screenful {
    std::string name;
    std::string level; // --level
    std::string script; // played before timing starts; empty: none
    int settleFrames = 90; // frames before timing (after the script)
};

// A point in time and the process's processor time then.
struct Mark {
    std::chrono::steady_clock::time_point clock;
    double cpu = 0.0;
    static Mark Now() { return { std::chrono::steady_clock::now(), ProcessCpuMs() }; }
};

void BM_FrameUi(benchmark::State& state, const Screenful& screen, int width, int height)
{
    engine::GlSurface* window = windowbench::WindowOfSize(state, width, height);
    if (!window) {
        return;
    }
    const fs::path dataDir = fs::temp_directory_path() / "zezod_bench_frame_ui";
    fs::remove_all(dataDir);
    const fs::path scriptPath = fs::temp_directory_path() / "zezod_bench_frame_ui.script";

    Options o;
    o.quiet = true;
    o.level = screen.level;
    o.dataDir = dataDir.string();
    o.resetProgress = true;
    o.width = width;
    o.height = height;
    if (!screen.script.empty()) {
        std::ofstream(scriptPath) << screen.script;
        o.script = scriptPath.string();
    }
    auto session = std::make_unique<GameSession>(o);
    engine::Engine& engine = session->GetEngine();
    engine::GlRenderer::Options rendererOptions;
    rendererOptions.drawToWindow = true; // as the game's window does
    auto& renderer = static_cast<engine::GlRenderer&>(
        engine.InstallService<engine::Renderer>(std::make_unique<engine::GlRenderer>(engine, rendererOptions)));
    if (session->Start()) {
        state.SkipWithError("the game could not start");
        return;
    }
    // The UI pass lies between these two: subscribed before and after the UI renderer.
    bool split = false;
    Mark uiStart;
    Mark uiEnd;
    engine::Subscription before = renderer.OnOverlay.Subscribe([&] {
        if (split) {
            glFinish();
            uiStart = Mark::Now();
        }
    });
    const engine::UiRenderer& ui = engine.Service<engine::UiRenderer>();
    engine::Subscription after = renderer.OnOverlay.Subscribe([&] {
        if (split) {
            glFinish();
            uiEnd = Mark::Now();
        }
    });
    if (!ui.IsDrawing()) {
        state.SkipWithError("the UI renderer does not draw");
        return;
    }
    for (int i = 0; i < 100000 && !screen.script.empty() && !session->Done(); ++i) {
        session->Frame(STEP); // the script
    }
    for (int i = 0; i < screen.settleFrames; ++i) {
        session->Frame(STEP);
    }
    renderer.Finish();

    std::vector<double> frame;
    std::vector<double> frameCpu;
    std::vector<double> uiMs;
    std::vector<double> uiCpu;
    for (auto _ : state) {
        for (int i = 0; i < TIMED_FRAMES; ++i) {
            split = i % 2 == 1;
            const Mark start = Mark::Now();
            session->Frame(STEP);
            renderer.Finish();
            const Mark end = Mark::Now();
            if (split) {
                uiMs.push_back(std::chrono::duration<double, std::milli>(uiEnd.clock - uiStart.clock).count());
                uiCpu.push_back(uiEnd.cpu - uiStart.cpu);
            } else {
                frame.push_back(std::chrono::duration<double, std::milli>(end.clock - start.clock).count());
                frameCpu.push_back(end.cpu - start.cpu);
            }
        }
    }
    state.counters["frame_ms"] = Median(frame);
    state.counters["frame_cpu_ms"] = Median(frameCpu);
    state.counters["ui_ms"] = Median(uiMs);
    state.counters["ui_cpu_ms"] = Median(uiCpu);
    state.counters["ui_triangles"] = static_cast<double>(ui.Triangles());
    state.counters["scene_triangles"] = static_cast<double>(renderer.Stats().triangles);
    state.counters["samples"] = renderer.Samples();
    before.Dispose();
    after.Dispose();
    session.reset();
    fs::remove_all(dataDir);
    fs::remove(scriptPath);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Screenful> screens {
        { "FirstLevel", "0", "", 90 },
        { "Largest", "101", "", 90 },
        { "Settings", "101", "wait 1.5\nbutton settings\n", 40 },
        { "LevelMap", "101", "wait 1.5\nbutton map\n", 40 },
        { "Won", "1", "autoplay\n", 120 },
    };
    const int sizes[][2] = { { 540, 960 }, { 1080, 1920 } };
    for (const Screenful& screen : screens) {
        for (const auto& size : sizes) {
            const std::string label = screen.name + "/" + std::to_string(size[0]) + "x" + std::to_string(size[1]);
            benchmark::RegisterBenchmark(label.c_str(), BM_FrameUi, screen, size[0], size[1])
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
