/*
 * Forwards each static call to the Clock that the current Engine hands out, looked up afresh every
 * time, so no time state is kept here. Code that may run without an engine checks Engine::Exists()
 * first.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
Clock& C()
{
    return Engine::Get().GetClock();
}
} // namespace

double Time::Now()
{
    return C().time;
}
float Time::DeltaTime()
{
    return C().deltaTime;
}
float Time::UnscaledDeltaTime()
{
    return C().unscaledDeltaTime;
}
double Time::UnscaledNow()
{
    return C().unscaledTime;
}
float Time::TimeScale()
{
    return C().timeScale;
}
void Time::SetTimeScale(float scale)
{
    // A negative scale is stored as 0, so -0.5 halts game time.
    C().timeScale = scale < 0.0f ? 0.0f : scale;
}
std::uint64_t Time::FrameCount()
{
    return C().frameCount;
}
int Time::TargetFrameRate()
{
    return C().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps)
{
    C().targetFrameRate = fps;
}
int Time::VSyncCount()
{
    return C().vSyncCount;
}
void Time::SetVSyncCount(int count)
{
    C().vSyncCount = count;
}

} // namespace engine
