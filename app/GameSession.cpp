#include "app/GameSession.h"

#include <filesystem>
#include <unistd.h>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/gfx/Screen.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"

namespace fs = std::filesystem;

std::string GameSession::FindContentDir(const std::string& option)
{
    if (!option.empty()) {
        return option;
    }
    if (const char* env = std::getenv("ZEZOD_CONTENT")) {
        return env;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate :
            { exe.parent_path() / "content", exe.parent_path().parent_path() / "content" }) {
            if (fs::is_regular_file(candidate / "tuning.json", ec)) {
                return candidate.string();
            }
        }
    }
    return std::string(ZEZOD_SOURCE_DIR) + "/content";
}

GameSession::GameSession(const Options& options)
    : m_Options(options)
    , m_Host(std::make_unique<GameHost>())
{
    m_Host->playerKind = options.player;
}

GameSession::~GameSession()
{
    engine::Trace::Close();
}

std::optional<int> GameSession::Start()
{
    if (m_Options.quiet) {
        engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    }
    engine::Random::Seed(m_Options.seed);
    if (m_Options.safeAreaGiven) {
        const float* inset = m_Options.safeArea;
        engine::Screen::SetSafeArea({ inset[0], inset[1], inset[2], inset[3] });
    }
    if (!m_Options.trace.empty() && !engine::Trace::Open(m_Options.trace)) {
        return 1;
    }

    fs::path dataDir = m_Options.dataDir.empty() ? engine::Store::DefaultDirectory() : fs::path(m_Options.dataDir);
    auto& store = m_Engine.Service<engine::Store>();
    store.SetDurable(!m_Options.scratchData);
    store.Open(dataDir / engine::Store::FILE_NAME);
    if (m_Options.resetProgress) {
        store.DeleteAll();
        store.Save();
    }

    std::string contentDir = FindContentDir(m_Options.contentDir);
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        engine::Log::Error("the content folder " + contentDir + " does not exist (give it with --content DIR)");
        return 1;
    }
    std::string error;
    if (!m_Tuning.Load(contentDir + "/tuning.json", "", error)) {
        engine::Log::Error(error + "; the game cannot start without it");
        return 1;
    }
    if (!m_Options.tuning.empty()) {
        // A broken overlay is reported and the shipped tuning plays alone.
        Tuning layered;
        if (layered.Load(contentDir + "/tuning.json", m_Options.tuning, error)) {
            m_Tuning = std::move(layered);
        } else {
            engine::Log::Error(error);
        }
    }

    if (!m_Options.script.empty()) {
        ParsedScript script = LoadScript(m_Options.script);
        if (!script.error.empty()) {
            engine::Log::Error(script.error);
            return 2;
        }
        m_Script = std::make_unique<ScriptRunner>(std::move(script.commands), *m_Host, m_Options.script);
    }
    if (m_Options.autoplay && !m_Script) {
        ScriptCommand play {};
        play.kind = ScriptCommand::Kind::Autoplay;
        m_Script = std::make_unique<ScriptRunner>(std::vector<ScriptCommand> { play }, *m_Host, "--autoplay");
        m_AutoplayFromFlag = true;
    }

    m_Setup.assets = &m_Assets;
    m_Setup.tuning = &m_Tuning;
    m_Setup.contentDir = contentDir;
    m_Setup.levelOverride = m_Options.level;
    RegisterGameScene(m_Engine.Scenes(), m_Setup);
    m_SceneLoaded = m_Engine.Scenes().OnSceneLoaded.Subscribe([this](const std::string&) {
        engine::Trace::Emit("scene_loaded");
        if (m_Options.noUi) {
            for (engine::Canvas* canvas : m_Engine.GetScene().FindObjectsOfType<engine::Canvas>(true)) {
                canvas->SetEnabled(false);
            }
        }
    });
    m_Engine.Scenes().LoadSceneNow(GAME_SCENE_NAME);
    m_Tuning.WarnUnreadOverlayKeys();
    return std::nullopt;
}

void GameSession::SetScreenshotHandler(std::function<bool(const std::string&, std::string&)> handler)
{
    m_Host->screenshotHandler = std::move(handler);
}

void GameSession::SetResizeHandler(std::function<void(int, int)> handler)
{
    m_Host->resizeHandler = std::move(handler);
}

void GameSession::Frame(double frameSeconds)
{
    if (m_Script) {
        m_Script->BeforeFrame(frameSeconds);
    }
    m_Engine.Step(frameSeconds);
}

bool GameSession::Done() const
{
    if (m_Engine.QuitRequested()) {
        return true;
    }
    const auto& clock = const_cast<engine::Engine&>(m_Engine).GetClock();
    if (m_Options.frames && clock.frameCount >= static_cast<std::uint64_t>(*m_Options.frames)) {
        return true;
    }
    if (m_Options.seconds && clock.unscaledTime + 1e-9 >= *m_Options.seconds) {
        return true;
    }
    if (m_Script) {
        return m_Script->Finished();
    }
    // A screenshot without a script is due once its frames have run (the caller counts them);
    // any other run without a script or a budget plays until the window closes.
    return !m_Options.screenshot.empty();
}

const AutoPlayer::Result* GameSession::PlayerResult() const
{
    return m_Host->PlayerResult();
}

std::string GameSession::LevelName()
{
    LevelManager* levels = m_Engine.GetScene().FindObjectOfType<LevelManager>(true);
    if (!levels || !levels->HasLevel(0)) {
        return "";
    }
    try {
        return levels->GetLevelData(levels->LastLoadedLevel()).LevelName();
    } catch (const std::exception&) {
        return "";
    }
}

int GameSession::LevelIndex()
{
    LevelManager* levels = m_Engine.GetScene().FindObjectOfType<LevelManager>(true);
    return levels && levels->HasLevel(0) ? levels->LastLoadedLevel() : -1;
}

int GameSession::ExitStatus() const
{
    if (m_Engine.Scenes().BuildFailures() > 0) {
        return 1;
    }
    return m_Script && !m_Script->Errors().empty() ? 1 : 0;
}
