#include "ScriptedPlay.h"

#include <atomic>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/GameSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fs = std::filesystem;

namespace {
// Game time after which a play is stopped whatever its script says (a runaway guard).
constexpr double PLAY_SECONDS_LIMIT = 120.0;
} // namespace

fs::path FixturePath(const std::string& relative)
{
    return fs::path(ZEZOD_FIXTURES_DIR) / relative;
}

fs::path FreshDir(const std::string& name)
{
    static std::atomic<int> counter { 0 };
    const fs::path dir = fs::path(::testing::TempDir())
        / ("zezod_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

PlayOutcome RunPlay(const PlaySetup& setup)
{
    const fs::path work = FreshDir("play");
    const fs::path scriptPath = work / "script.txt";
    std::ofstream(scriptPath) << setup.script;

    Options o;
    o.headless = true;
    o.quiet = true;
    o.seed = 1;
    o.seconds = PLAY_SECONDS_LIMIT;
    o.script = scriptPath.string();
    o.dataDir = (setup.dataDir.empty() ? work / "data" : setup.dataDir).string();
    if (!setup.level.empty()) {
        o.level = FixturePath("levels/" + setup.level).string();
    }
    if (!setup.tuning.empty()) {
        o.tuning = FixturePath("tuning/" + setup.tuning).string();
    }
    o.contentDir = setup.contentDir.string();

    engine::AudioDevice::UseNullDevice(true);
    engine::Log::SetPrinting(false);
    engine::Trace::ClearCaptured();
    engine::Trace::SetCapture(true);
    PlayOutcome result;
    {
        GameSession session(o);
        if (auto status = session.Start()) {
            result.exitStatus = *status;
        } else {
            while (!session.Done()) {
                session.Frame(FIXED_STEP);
            }
            result.exitStatus = session.ExitStatus();
            result.frames = static_cast<int>(session.GetEngine().GetClock().frameCount);
        }
    }
    result.trace = TraceLog(engine::Trace::Captured());
    engine::Trace::SetCapture(false);
    engine::Trace::ClearCaptured();
    engine::Log::SetPrinting(true);
    std::error_code ec;
    fs::remove_all(work, ec);
    return result;
}
