#pragma once
// One run of the game, shared by the headless and the window modes: the engine, the store,
// the trace, the tuning, the shared assets, the game scene and the optional script.
//
// Set-up order: log level -> random seed -> trace -> store (data folder) -> tuning ->
// scene registration -> first scene load. A problem with any outside input is reported with
// a message naming it; the run goes on where it sensibly can (a corrupt store starts fresh,
// a bad tuning overlay is skipped, a bad script ends the run with status 2).

#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "game/flow/AutoPlayer.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/Tuning.h"

class GameHost;

class GameSession {
public:
    explicit GameSession(const Options& options);
    ~GameSession();

    // Everything before the first frame. Returns an exit status to stop with, or nothing.
    std::optional<int> Start();
    engine::Engine& GetEngine() { return m_Engine; }

    // Runs one frame of frameSeconds (script step, then the engine's frame).
    void Frame(double frameSeconds);
    // True when the run is over: the script has ended, the frame or time budget is spent,
    // the built-in player has finished, or quit was asked.
    bool Done() const;
    // 0, or 1 when a script command failed.
    int ExitStatus() const;
    void SetScreenshotHandler(std::function<bool(const std::string&, std::string&)> handler);
    // How a script's 'resize' reaches a window (without one the Screen is set directly).
    void SetResizeHandler(std::function<void(int, int)> handler);

    static std::string FindContentDir(const std::string& option);
    // The record of this run's built-in player (--autoplay or the script's autoplay), while
    // it lives.
    const AutoPlayer::Result* PlayerResult() const;
    // The name of the level last built, or "" before one is.
    std::string LevelName();
    // The catalogue index of the level last built (the stored progress picks it when --level
    // names none; a --level file is index 0 of its own one-level catalogue); -1 without levels.
    int LevelIndex();

private:
    Options m_Options;
    engine::Engine m_Engine;
    GameAssets m_Assets;
    Tuning m_Tuning;
    GameSceneSetup m_Setup;
    std::unique_ptr<GameHost> m_Host;
    std::unique_ptr<ScriptRunner> m_Script;
    engine::Subscription m_SceneLoaded;
    bool m_AutoplayFromFlag = false;
};
