#pragma once
// Frame time of the running engine. Game time is scaled by the time scale: at 0, waits,
// tweens and timed destruction halt while the frame loop goes on.

#include <cstdint>

namespace engine {

struct Clock {
    double time = 0.0; // game seconds since start, scaled
    double unscaledTime = 0.0; // real seconds since start
    float deltaTime = 0.0f; // scaled seconds of the current frame
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1; // -1: as fast as the platform allows
    int vSyncCount = 1; // 0: off, 1: every vertical blank
};

// Static view of the current engine's clock.
class Time {
public:
    static double Now();
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double UnscaledNow();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

} // namespace engine
