#pragma once
// One headless play of the real game in this process: a fresh GameSession on a fixture level
// with a script of player actions, stepped at the fixed 1/60 s until the script ends, with
// every trace event captured.

#include <filesystem>
#include <memory>
#include <string>

#include "TraceLog.h"

inline constexpr double FIXED_STEP = 1.0 / 60.0;

struct PlaySetup {
    std::string level {}; // file name in tests/fixtures/levels, or an absolute path; empty: the catalogue
    std::string tuning {}; // file name in tests/fixtures/tuning; empty: none
    std::string script {}; // script text (app/Script.h)
    std::filesystem::path dataDir {}; // empty: a fresh folder of its own
    std::filesystem::path contentDir {}; // empty: the shipped content
    int width = 540; // the screen, as --width and --height
    int height = 960;
    float safeArea[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // as --safe-area L,T,R,B
};

struct PlayOutcome {
    TraceLog trace;
    int exitStatus = -1; // the session's: 0, or 1 when a script command failed
    int frames = 0; // frames run
};

PlayOutcome RunPlay(const PlaySetup& setup);

class GameSession;
namespace engine {
class Scene;
}

// The same play, stepped by the test itself so that it can look into the scene between
// frames (where a brick is, what a slider shows). The script runs as the frames go by.
class LivePlay {
public:
    explicit LivePlay(const PlaySetup& setup);
    ~LivePlay();
    LivePlay(const LivePlay&) = delete;
    LivePlay& operator=(const LivePlay&) = delete;

    // Runs n frames, also past the end of the script.
    void Frames(int n = 1);
    // Runs until the script has ended (or the runaway guard).
    void Finish();
    bool Done() const;
    engine::Scene& Scene();
    GameSession& Session() { return *m_Session; }
    TraceLog Trace() const;

private:
    std::filesystem::path m_Work;
    std::unique_ptr<GameSession> m_Session;
};

// A new empty folder below the test's temporary directory.
std::filesystem::path FreshDir(const std::string& name);
std::filesystem::path FixturePath(const std::string& relative);

// A content folder whose catalogue is two fixture levels ("turn-2x4.json", "buffer.json");
// everything else is the shipped content (tuning, sounds, particles, tutorial), linked.
std::filesystem::path TwoLevelContent();
// Runs the zezod program with these arguments (output dropped); its exit status, or -1.
int RunProgram(const std::string& arguments);
