#include "app/AutoplayRun.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/GameSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/flow/AutoPlayer.h"
#include "game/levels/LevelCatalogue.h"

namespace fs = std::filesystem;

namespace {
constexpr double FIXED_STEP = 1.0 / 60.0;
// A play that has not ended after this much game time is stopped and counted as stuck.
constexpr double MAX_GAME_SECONDS = 3600.0;

fs::path FreshDataDir()
{
    static std::atomic<int> counter { 0 };
    fs::path dir
        = fs::temp_directory_path() / ("zezod-autoplay-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::remove_all(dir, ec);
    return dir;
}
} // namespace

int CatalogueSize(const Options& base)
{
    const std::string content = GameSession::FindContentDir(base.contentDir);
    // The levels that load, as the game numbers them: a refused entry takes no index.
    return static_cast<int>(LoadLevelCatalogue(content + "/levels/catalogue.json").levels.size());
}

PlayResult PlayLevelHeadless(
    const Options& base, int level, std::uint64_t seed, const std::function<void(const nlohmann::json&)>& onEvent)
{
    Options o = base;
    o.headless = true;
    o.autoplay = true;
    o.level = std::to_string(level);
    o.seed = seed;
    o.script.clear();
    o.trace.clear();
    o.screenshot.clear();
    o.frames.reset();
    o.seconds.reset();
    o.resetProgress = false;
    const fs::path dataDir = FreshDataDir();
    o.dataDir = dataDir.string();
    o.scratchData = true;

    PlayResult result;
    result.level = level;
    engine::AudioDevice::UseNullDevice(true);
    {
        GameSession session(o);
        engine::Subscription events = engine::Trace::OnEvent().Subscribe([&](const nlohmann::json& e) {
            if (e.value("ev", "") == "level_loaded") {
                result.name = e.value("name", "");
                result.bricks = e.value("bricks", 0);
            }
            if (onEvent) {
                onEvent(e);
            }
        });
        if (auto status = session.Start()) {
            result.error = "the game could not start (status " + std::to_string(*status) + ")";
        } else {
            while (!session.Done() && session.GetEngine().GetClock().time < MAX_GAME_SECONDS) {
                session.Frame(FIXED_STEP);
            }
            if (const AutoPlayer::Result* played = session.PlayerResult()) {
                const auto& r = *played;
                result.won = r.finished && r.won;
                result.stuck = !r.finished || r.stuck;
                result.taps = r.taps;
                result.seconds = r.finished ? r.seconds : session.GetEngine().GetClock().time;
                result.largestBufferUse = r.largestBufferUse;
            } else {
                result.error = "the level could not be played";
            }
        }
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    return result;
}

std::string SummaryLine(const PlayResult& r)
{
    char line[256];
    if (!r.error.empty()) {
        std::snprintf(line, sizeof line, "level %d '%s': %s", r.level, r.name.c_str(), r.error.c_str());
    } else {
        std::snprintf(line, sizeof line, "level %d '%s': %s, %d taps, %.1f s", r.level, r.name.c_str(),
            r.won ? "won" : (r.stuck ? "stuck" : "lost"), r.taps, r.seconds);
    }
    return line;
}

int RunAutoplayAll(const Options& base)
{
    const int count = CatalogueSize(base);
    if (count == 0) {
        engine::Log::Error("the catalogue holds no level");
        return 1;
    }
    std::printf("| # | level | bricks | result | taps | game s | largest buffer use |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int lost = 0;
    for (int i = 0; i < count; ++i) {
        PlayResult r = PlayLevelHeadless(base, i, base.seed);
        lost += r.won ? 0 : 1;
        std::printf("| %d | %s | %d | %s | %d | %.1f | %d |\n", i, r.name.c_str(), r.bricks,
            !r.error.empty() ? r.error.c_str() : (r.won ? "won" : (r.stuck ? "stuck" : "lost")), r.taps, r.seconds,
            r.largestBufferUse);
        std::fflush(stdout);
    }
    std::printf("%d of %d levels won\n", count - lost, count);
    return lost == 0 ? 0 : 1;
}
