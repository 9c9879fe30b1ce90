/*
 * Carries out the checks, scratch files and headless plays that the fuzz targets ask for. Scratch
 * files share one folder per process, and a play keeps its data there too. Each play builds a new
 * session with progress reset and steps it until it reports that it is done.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/GameSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

void FuzzCheck(bool ok, std::string_view what, std::string_view detail)
{
    if (ok) {
        return;
    }
    // A string_view need not end in a null, so its length is passed along.
    std::fprintf(stderr, "fuzz check failed: %.*s", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) {
        std::fprintf(stderr, " (%.*s)", static_cast<int>(detail.size()), detail.data());
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

namespace {

struct WorkDir {
    std::string path;
    WorkDir()
    {
        path = (fs::temp_directory_path() / ("zezod-fuzz-" + std::to_string(::getpid()))).string();
        // Clears leftovers of an earlier process with the same id, since abort skips the
        // destructor.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~WorkDir()
    {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of a destructor.
        fs::remove_all(path, ec);
    }
};

} // namespace

std::string FuzzFile(const std::string& name, std::string_view text)
{
    const std::string path = FuzzWorkDir() + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const std::string& FuzzWorkDir()
{
    static WorkDir dir;
    return dir.path;
}

int PlayHeadless(const FuzzPlay& play)
{
    Options o;
    o.headless = true;
    o.quiet = true;
    o.resetProgress = true;
    o.frames = play.frames;
    o.autoplay = play.autoplay;
    o.level = play.level;
    o.dataDir = FuzzWorkDir() + "/data";
    o.script = play.script;
    o.tuning = play.tuning;
    engine::AudioDevice::UseNullDevice(true);
    engine::Log::SetPrinting(false);
    GameSession session(o);
    if (auto status = session.Start()) {
        return *status;
    }
    while (!session.Done()) {
        session.Frame(1.0 / 60.0);
    }
    return session.ExitStatus();
}
