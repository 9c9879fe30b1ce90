// Start-up against the floor: the time from starting a process to its first frame on the
// screen, and peak resident memory, for the game and for bench_bare_window (a bare SDL + GL
// program that opens a window of the same size, clears it once and presents it). Each is
// started afresh, the two alternating, RUNS times in the same run; the figures are medians.
// It needs a display: run it as
//   SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_startup
// (Xvfb draws with Mesa's software GL). The game starts as a player's first start does: a
// fresh data folder, the catalogue's first level, its tutorial, 540 x 960.
//
// BM_FirstFrame   game_ms, bare_ms: process start to the first_frame line (the game writes it
//                 to its trace after its first swap); ratio = game_ms / bare_ms (goal: at
//                 most 2); game_rss_mb, bare_rss_mb: peak resident memory of those runs.
//                 /cold:1 starts both without Mesa's shader cache (MESA_SHADER_CACHE_DISABLE),
//                 as on the first start after an install, when every shader the first frame
//                 draws with is compiled; /cold:0 with the cache as the machine has it (warm
//                 after one start).
// BM_PlayMemory   peak resident memory of a windowed play of the largest shipped level (the
//                 careful built-in player, PLAY_FRAMES frames) against the bare program
//                 presenting as many frames; rss_ratio (goal: at most 1.5).

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "game/levels/LevelCatalogue.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 7;
constexpr int PLAY_FRAMES = 600;
// The child writes its first_frame line here.
constexpr int REPORT_FD = 3;

struct Run {
    double firstFrameMs = -1.0; // -1: no first frame was reported
    double peakRssMb = 0.0;
    int status = -1;
};

fs::path ProgramDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Starts program with args, its REPORT_FD the write end of a pipe and its output discarded;
// times the first_frame line and waits for the end.
Run Start(const fs::path& program, const std::vector<std::string>& args)
{
    Run run;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], REPORT_FD);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argStrings { program.string() };
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    std::string seen;
    char buffer[4096];
    while (run.firstFrameMs < 0.0) {
        pollfd p { pipeFds[0], POLLIN, 0 };
        if (poll(&p, 1, 120000) <= 0) {
            break;
        }
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find("\"ev\":\"first_frame\"") != std::string::npos) {
            run.firstFrameMs
                = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        }
        // Keep only the unfinished last line.
        seen.erase(0, seen.rfind('\n') == std::string::npos ? 0 : seen.rfind('\n') + 1);
    }
    // Drain what the child still writes, so it never blocks on a full pipe.
    while (read(pipeFds[0], buffer, sizeof buffer) > 0) { }
    close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    run.status = status;
    run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

std::vector<std::string> GameArgs(const fs::path& dataDir, std::vector<std::string> more)
{
    std::vector<std::string> args { "--trace", "/dev/fd/" + std::to_string(REPORT_FD), "--data-dir", dataDir.string(),
        "--content", GameSession::FindContentDir(""), "--quiet" };
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool HaveDisplay(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("needs a display: run under xvfb-run (see the top of bench/startup.cpp)");
        return false;
    }
    return true;
}

// A fresh data folder, so every start is a first start.
fs::path FreshDataDir()
{
    const fs::path dir = fs::temp_directory_path() / ("zezod-bench-startup-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::optional<int> LargestLevel()
{
    const LevelCatalogue catalogue = LoadLevelCatalogue(GameSession::FindContentDir("") + "/levels/catalogue.json");
    std::optional<int> largest;
    std::size_t bricks = 0;
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        if (catalogue.levels[i].level.bricks.size() > bricks) {
            bricks = catalogue.levels[i].level.bricks.size();
            largest = static_cast<int>(i);
        }
    }
    return largest;
}

} // namespace

static void BM_FirstFrame(benchmark::State& state)
{
    if (!HaveDisplay(state)) {
        return;
    }
    const fs::path dir = ProgramDir();
    const bool cold = state.range(0) != 0;
    if (cold) {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    }
    std::vector<double> game, bare, gameRss, bareRss;
    for (auto _ : state) {
        for (int i = 0; i < RUNS; ++i) {
            const Run b = Start(dir / "bench_bare_window", { "--report", std::to_string(REPORT_FD) });
            const fs::path data = FreshDataDir();
            const Run g = Start(dir.parent_path() / "zezod", GameArgs(data, { "--frames", "1" }));
            fs::remove_all(data);
            if (b.firstFrameMs < 0.0 || g.firstFrameMs < 0.0) {
                state.SkipWithError(
                    b.firstFrameMs < 0.0 ? "the bare program showed no frame" : "the game showed no frame");
                unsetenv("MESA_SHADER_CACHE_DISABLE");
                return;
            }
            bare.push_back(b.firstFrameMs);
            game.push_back(g.firstFrameMs);
            bareRss.push_back(b.peakRssMb);
            gameRss.push_back(g.peakRssMb);
        }
    }
    state.counters["game_ms"] = Median(game);
    state.counters["bare_ms"] = Median(bare);
    state.counters["ratio"] = Median(game) / Median(bare);
    state.counters["game_rss_mb"] = Median(gameRss);
    state.counters["bare_rss_mb"] = Median(bareRss);
    if (cold) {
        unsetenv("MESA_SHADER_CACHE_DISABLE");
    }
}
BENCHMARK(BM_FirstFrame)->ArgName("cold")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_PlayMemory(benchmark::State& state)
{
    if (!HaveDisplay(state)) {
        return;
    }
    const std::optional<int> largest = LargestLevel();
    if (!largest) {
        state.SkipWithError("the catalogue has no level");
        return;
    }
    const fs::path dir = ProgramDir();
    const std::string frames = std::to_string(PLAY_FRAMES);
    std::vector<double> game, bare;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const Run b
                = Start(dir / "bench_bare_window", { "--report", std::to_string(REPORT_FD), "--frames", frames });
            const fs::path data = FreshDataDir();
            const Run g = Start(dir.parent_path() / "zezod",
                GameArgs(data, { "--level", std::to_string(*largest), "--autoplay", "--frames", frames }));
            fs::remove_all(data);
            bare.push_back(b.peakRssMb);
            game.push_back(g.peakRssMb);
        }
    }
    state.counters["level"] = *largest;
    state.counters["game_rss_mb"] = Median(game);
    state.counters["bare_rss_mb"] = Median(bare);
    state.counters["rss_ratio"] = Median(game) / Median(bare);
}
BENCHMARK(BM_PlayMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
