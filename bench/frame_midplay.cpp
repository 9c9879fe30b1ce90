// One frame (Engine::Step at 1/60 s, null renderer) of a level in mid-play: a tap
// every 0.2 s of game time keeps bricks lifting and flying into boxes, boxes filling, shipping
// and spawning, and a few bricks waiting in the buffer. The taps themselves and the choice of
// brick are left out of the timing. Budget: one 60 Hz frame, 16.7 ms; budget_fraction is the
// share of it one frame takes (goal: under 0.001 for 1,000 bricks on one core, and linear in
// bricks). Argument: bricks in the level (ten layers of a square of single-stud bricks).

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/common/LevelFile.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/LegoBlock.h"
#include "game/flow/GameplayManager.h"
#include "game/input/InputGameEvents.h"

namespace fs = std::filesystem;

namespace {

constexpr double FRAME_BUDGET_SECONDS = 1.0 / 60.0;
constexpr int FRAMES_BETWEEN_TAPS = 12;
// The buffer is used while more hold positions than this are free; below it only bricks that
// go straight into a box are tapped, so the play never fills the buffer and stops.
constexpr int KEEP_FREE_HOLDS = 3;
// Frames played before timing starts: the first boxes spawn, the buffer gets its first bricks.
constexpr int WARM_UP_FRAMES = 240;
// Frames timed: the same stretch of every play, well before its end (a faster build must not
// average over more of the end game, where the buffer is full and little moves).
constexpr int TIMED_FRAMES = 2000;

// Ten layers of side x side single-stud bricks in six colours (side = sqrt(bricks / 10)); each
// brick is held by the one above it, so the bricks on top may be taken. The first three boxes
// are Color_1 to Color_3, so bricks of the other colours start in the buffer.
fs::path WriteLevel(const fs::path& dir, int bricks)
{
    int side = 1;
    while ((side + 1) * (side + 1) * 10 <= bricks) {
        ++side;
    }
    const int perLayer = side * side;
    LevelFileData level;
    level.name = "Midplay" + std::to_string(bricks);
    level.boxType = BoxTypes::_3x3;
    for (const auto& [color, value] : DefaultPalette()) {
        level.paletteKeys.push_back(color);
        level.paletteValues.push_back(value);
        level.palette.insert_or_assign(color, value);
    }
    level.colorSequence = { ColorType::Color_1, ColorType::Color_2, ColorType::Color_3 };
    int id = 0;
    for (int layer = 0; layer < 10; ++layer) {
        for (int x = 0; x < side; ++x) {
            for (int z = 0; z < side; ++z) {
                BrickRecord b;
                b.id = id;
                b.color = BRICK_COLORS[(id + layer) % 6];
                b.position = { x, layer, z };
                if (layer < 9) {
                    b.blockedBy = { id + perLayer };
                }
                level.bricks.push_back(b);
                ++id;
            }
        }
    }
    const fs::path path = dir / ("midplay_" + std::to_string(bricks) + ".json");
    const std::string error = SaveLevelFile(level, path);
    if (!error.empty()) {
        throw std::runtime_error(error);
    }
    return path;
}

// The game session of one play and the player that taps in it.
class MidPlay {
public:
    explicit MidPlay(const fs::path& dir, const fs::path& level)
    {
        Options o;
        o.headless = true;
        o.quiet = true;
        o.level = level.string();
        o.dataDir = (dir / "data").string();
        o.resetProgress = true;
        m_Session = std::make_unique<GameSession>(o);
        if (m_Session->Start()) {
            throw std::runtime_error("the game could not start");
        }
        m_Session->GetEngine().Step(FRAME_BUDGET_SECONDS);
        engine::Scene& scene = m_Session->GetEngine().GetScene();
        m_Gameplay = scene.FindObjectOfType<GameplayManager>();
        if (!m_Gameplay) {
            throw std::runtime_error("the game scene has no GameplayManager");
        }
        for (int i = 0; i < WARM_UP_FRAMES; ++i) {
            Frame();
        }
    }

    engine::Engine& GetEngine() { return m_Session->GetEngine(); }
    bool Over() const { return m_Gameplay->IsWon() || m_Gameplay->IsLost() || m_NothingToTap; }
    int Buffered() const
    {
        const BlockSorter* sorter = m_Gameplay->m_BlockSorter.Get();
        return sorter ? static_cast<int>(sorter->Positions().size()) - sorter->GetFreeSpotCount() : 0;
    }

    // Taps when a tap is due (not timed), then steps the engine; returns the seconds the step took.
    double Frame()
    {
        if (++m_Frame % FRAMES_BETWEEN_TAPS == 0) {
            Tap();
        }
        const auto start = std::chrono::steady_clock::now();
        m_Session->GetEngine().Step(FRAME_BUDGET_SECONDS);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    void Tap()
    {
        if (!m_Gameplay->AllowGameplay() || m_Gameplay->IsOnCooldown()) {
            return;
        }
        const BlockFigureInitializer* figure = m_Gameplay->m_FigureInitializer.Get();
        const CompletionArea* area = m_Gameplay->m_CompletionArea.Get();
        const BlockSorter* sorter = m_Gameplay->m_BlockSorter.Get();
        if (!figure || !area || !sorter || !m_Gameplay->m_InputEvents) {
            m_NothingToTap = true;
            return;
        }
        const bool mayBuffer = sorter->GetFreeSpotCount() > KEEP_FREE_HOLDS;
        LegoBlock* chosen = nullptr;
        bool any = false;
        for (const auto& ref : figure->Blocks()) {
            LegoBlock* brick = ref.Get();
            if (!brick || brick->WasRemoved() || !brick->CanBeRemoved()) {
                continue;
            }
            any = true;
            if (mayBuffer || area->CanPlaceBlockWithDimension(brick->ColorType(), brick->BlockDimension())) {
                chosen = brick;
                break;
            }
        }
        m_NothingToTap = !any;
        if (chosen) {
            if (BlockTappedTrigger* trigger = chosen->m_TapTrigger.Get()) {
                m_Gameplay->m_InputEvents->ObjectTapped(*trigger);
            }
        }
    }

    std::unique_ptr<GameSession> m_Session;
    GameplayManager* m_Gameplay = nullptr;
    int m_Frame = 0;
    bool m_NothingToTap = false;
};

void BM_FrameMidPlay(benchmark::State& state)
{
    engine::Log::SetPrinting(false);
    engine::AudioDevice::UseNullDevice(true);
    const fs::path dir = fs::temp_directory_path() / "zezod_bench_midplay";
    fs::create_directories(dir);
    const fs::path level = WriteLevel(dir, static_cast<int>(state.range(0)));
    auto play = std::make_unique<MidPlay>(dir, level);

    double stepSeconds = 0.0;
    double tweens = 0.0, buffered = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const double seconds = play->Frame();
        state.SetIterationTime(seconds);
        stepSeconds += seconds;
        tweens += engine::Tweens::ActiveCount();
        buffered += play->Buffered();
        ++frames;
        if (play->Over()) {
            play.reset();
            play = std::make_unique<MidPlay>(dir, level);
        }
    }
    if (frames > 0) {
        state.counters["budget_fraction"] = stepSeconds / static_cast<double>(frames) / FRAME_BUDGET_SECONDS;
        state.counters["tweens_avg"] = tweens / static_cast<double>(frames);
        state.counters["buffered_avg"] = buffered / static_cast<double>(frames);
        state.counters["ns_per_brick"]
            = stepSeconds / static_cast<double>(frames) * 1e9 / static_cast<double>(state.range(0));
    }
    play.reset();
    fs::remove_all(dir);
}

} // namespace

// Time per iteration is the time of one frame's Engine::Step, in ns.
BENCHMARK(BM_FrameMidPlay)
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond)
    ->ArgName("bricks")
    ->Iterations(TIMED_FRAMES)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000);

BENCHMARK_MAIN();
