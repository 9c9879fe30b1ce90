#pragma once
// What the benchmarks that draw in a window share: one hidden GL window for the whole run (as
// large as the largest frame they draw), the process's processor time, and medians.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/gfx/GlApi.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/Screen.h"

namespace windowbench {

struct Context {
    std::unique_ptr<engine::GlSurface> surface;
    std::string error; // why there is no surface
};

// The run's window, made on first use; its surface is null where no GL can be had.
inline Context& Gl()
{
    static Context context = [] {
        Context c;
        engine::GlSurface::Options options;
        options.hidden = true;
        options.vsync = 0;
        options.width = 1080;
        options.height = 1920;
        c.surface = engine::GlSurface::Create(options, &c.error);
        if (c.surface) {
            const char* missing = nullptr;
            if (!engine::gl::Load(&missing)) {
                c.error = std::string("GL lacks ") + (missing ? missing : "?");
                c.surface.reset();
            }
        }
        return c;
    }();
    return context;
}

// The run's window at width x height, the Screen at its size, logs quiet and sound on the null
// device, for a game session to draw a frame of that size into; null (and the benchmark
// skipped, saying why) without GL or where the window cannot take that size. Drawn into
// directly, the window's whole area is then what a frame covers.
inline engine::GlSurface* WindowOfSize(benchmark::State& state, int width, int height)
{
    Context& gl = Gl();
    if (!gl.surface) {
        state.SkipWithError(("no GL context: " + gl.error).c_str());
        return nullptr;
    }
    engine::Log::SetPrinting(false);
    engine::AudioDevice::UseNullDevice(true);
    gl.surface->SetSize(width, height);
    int drawableWidth = 0;
    int drawableHeight = 0;
    gl.surface->DrawableSize(drawableWidth, drawableHeight);
    if (drawableWidth != width || drawableHeight != height) {
        state.SkipWithError("the window could not take the frame's size");
        return nullptr;
    }
    engine::Screen::SetSize(width, height);
    return gl.surface.get();
}

// Processor time of the whole process so far, all threads, in milliseconds.
inline double ProcessCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace windowbench
