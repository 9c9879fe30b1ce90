/*
 * Runs the game session inside the test process and hands back what it traced. A setup becomes a
 * script file and a set of options in a fresh work folder, the screen is sized and capture
 * switched on, and then the session is stepped to its end or by the test. Trace, log printing and
 * screen are process-wide, so plays must follow one another: the end of one clears the captured
 * events and resets the screen for all.
 */
#include "ScriptedPlay.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/GameSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/gfx/Screen.h"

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
    // The process id keeps test programs running side by side apart, the counter keeps calls
    // within one apart: the third call in process 4711 with "play" gives zezod_e2e_4711_2_play.
    const fs::path dir = fs::path(::testing::TempDir())
        / ("zezod_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
    // A folder left by an earlier process with the same id would otherwise bring old files in.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

namespace {

Options PlayOptions(const PlaySetup& setup, const fs::path& work)
{
    const fs::path scriptPath = work / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is wholly on disk
    // before a session is given its path.
    std::ofstream(scriptPath) << setup.script;

    Options o;
    o.headless = true;
    o.quiet = true;
    o.seed = 1;
    o.seconds = PLAY_SECONDS_LIMIT;
    o.script = scriptPath.string();
    o.dataDir = (setup.dataDir.empty() ? work / "data" : setup.dataDir).string();
    if (!setup.level.empty()) {
        o.level = fs::path(setup.level).is_absolute() ? setup.level : FixturePath("levels/" + setup.level).string();
    }
    if (!setup.tuning.empty()) {
        o.tuning = FixturePath("tuning/" + setup.tuning).string();
    }
    o.contentDir = setup.contentDir.string();
    std::copy(std::begin(setup.safeArea), std::end(setup.safeArea), std::begin(o.safeArea));
    // Set even for four zero insets, so a setup without a notch also counts as an explicit safe
    // area.
    o.safeAreaGiven = true;
    return o;
}

void BeginCapture()
{
    engine::AudioDevice::UseNullDevice(true);
    engine::Log::SetPrinting(false);
    engine::Trace::ClearCaptured();
    engine::Trace::SetCapture(true);
}

void EndCapture()
{
    engine::Trace::SetCapture(false);
    engine::Trace::ClearCaptured();
    engine::Log::SetPrinting(true);
    // The next play (or test) starts from the default screen.
    engine::Screen::SetSize(540, 960);
    engine::Screen::SetSafeArea({});
}

} // namespace

PlayOutcome RunPlay(const PlaySetup& setup)
{
    const fs::path work = FreshDir("play");
    const Options o = PlayOptions(setup, work);
    engine::Screen::SetSize(setup.width, setup.height);
    BeginCapture();
    PlayOutcome result;
    {
        // The inner scope destroys the session before the trace is read, so events traced during
        // teardown are included. If Start returns a status, no frame runs and frames stays 0.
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
    // Must come before EndCapture, which empties the captured events.
    result.trace = TraceLog(engine::Trace::Captured());
    EndCapture();
    std::error_code ec;
    fs::remove_all(work, ec);
    return result;
}

LivePlay::LivePlay(const PlaySetup& setup)
    : m_Work(FreshDir("live"))
{
    const Options o = PlayOptions(setup, m_Work);
    engine::Screen::SetSize(setup.width, setup.height);
    BeginCapture();
    m_Session = std::make_unique<GameSession>(o);
    if (auto status = m_Session->Start()) {
        ADD_FAILURE() << "the session did not start (status " << *status << ")";
    }
}

LivePlay::~LivePlay()
{
    // Left to the member's own destruction, the session would end only after capture was off and
    // its work folder deleted.
    m_Session.reset();
    EndCapture();
    std::error_code ec;
    fs::remove_all(m_Work, ec);
}

void LivePlay::Frames(int n)
{
    for (int i = 0; i < n; ++i) {
        m_Session->Frame(FIXED_STEP);
    }
}

void LivePlay::Finish()
{
    while (!m_Session->Done()) {
        m_Session->Frame(FIXED_STEP);
    }
}

bool LivePlay::Done() const
{
    return m_Session->Done();
}

engine::Scene& LivePlay::Scene()
{
    return m_Session->GetEngine().GetScene();
}

TraceLog LivePlay::Trace() const
{
    return TraceLog(engine::Trace::Captured());
}

std::filesystem::path TwoLevelContent()
{
    const fs::path dir = FreshDir("content");
    const fs::path shipped = fs::path(ZEZOD_SOURCE_DIR) / "content";
    for (const char* entry : { "tuning.json", "tutorial.json", "sounds", "particles" }) {
        fs::create_symlink(shipped / entry, dir / entry);
    }
    // A real folder, not a link, so the catalogue written below stays out of the shipped content.
    fs::create_directories(dir / "levels");
    for (const char* level : { "turn-2x4.json", "buffer.json" }) {
        fs::copy_file(FixturePath(std::string("levels/") + level), dir / "levels" / level);
    }
    std::ofstream(dir / "levels" / "catalogue.json") << R"({ "levels": ["turn-2x4.json", "buffer.json"] })";
    return dir;
}

int RunProgram(const std::string& arguments)
{
    const std::string command = std::string(ZEZOD_BINARY_DIR) + "/zezod " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A normal exit with code 1 arrives as status 256 and is unpacked to 1; an end by signal, or a
    // failed system call, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
