#include "game/flow/GameManager.h"

#include <algorithm>
#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenManager.h"
#include "game/core/CoreSystems.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/presentation/UIManager.h"

namespace {
engine::Store& GetStore()
{
    return engine::Engine::Get().Service<engine::Store>();
}
} // namespace

void GameManager::Awake()
{
    if (GameManager* existing = s_Instance.Get(); existing && existing != this) {
        engine::ActiveScene().Destroy(gameObject());
        return;
    }
    s_Instance = this;
    gameObject().DontDestroyOnLoad();

    m_SceneLoadedForGood = engine::Engine::Get().Scenes().OnSceneLoaded.Subscribe(
        [this](const std::string& scene) { OnSceneLoaded(scene); });

    engine::Time::SetVSyncCount(0);
    engine::Time::SetTargetFrameRate(60);
    engine::Engine::Get().Service<engine::TweenManager>().SetCapacity(1000, 10);

    if (!m_ProgressInStore) {
        m_CurrentLevel = 0;
        m_CurrentLevelCount = 1;
        m_CurrentGameState = GameState::Loading;
        return;
    }
    engine::Store& store = GetStore();
    m_CurrentLevel = store.GetInt(CURRENT_LEVEL_KEY, 0);
    m_CurrentLevelCount = store.GetInt(CURRENT_LEVEL_COUNT_KEY, 1);
    m_SavedDataID = store.GetInt(SAVE_DATA_KEY, -1);
    if (m_CurrentLevelCount < 1 || m_CurrentLevelCount > MAX_LEVEL_COUNT) {
        const int kept = std::clamp(m_CurrentLevelCount, 1, MAX_LEVEL_COUNT);
        engine::Log::Warning("GameManager: stored level number " + std::to_string(m_CurrentLevelCount)
            + " is outside 1 ... " + std::to_string(MAX_LEVEL_COUNT) + "; showing " + std::to_string(kept));
        m_CurrentLevelCount = kept;
    }
    if (m_SavedDataID != m_SaveDataID) {
        ResetProgress();
        // Not flushed here: the next Save takes it to disk.
        store.SetInt(SAVE_DATA_KEY, m_SaveDataID);
    }
    m_CurrentGameState = GameState::Loading;
}

void GameManager::OnEnable()
{
    // Subscribed once and kept: a second enable does not add a second reload per raise.
    if (m_OnLevelReset && !m_LevelResetSubscription.Active()) {
        m_LevelResetSubscription = m_OnLevelReset->Subscribe([this] { RestartLevel(); });
    }
    if (m_OnNextLevel && !m_NextLevelSubscription.Active()) {
        m_NextLevelSubscription = m_OnNextLevel->Subscribe([this] { LoadNextLevel(); });
    }
    m_SceneUnloadedSubscription = engine::Engine::Get().Scenes().OnSceneUnloaded.Subscribe(
        [this](const std::string& scene) { OnSceneUnloaded(scene); });
}

void GameManager::OnDisable()
{
    m_SceneUnloadedSubscription.Dispose();
}

void GameManager::OnSceneLoaded(const std::string&)
{
    m_ProgressMovedOn = false;
    const CoreSystems* registry = m_CoreSystems.Get();
    m_UIManager = registry ? registry->GetManager<UIManager>() : nullptr;
    m_OnboardingManager = registry ? registry->GetManager<OnboardingManager>() : nullptr;
    if (!m_UIManager) {
        engine::Log::Error("GameManager: the scene has no UIManager; panels and result buttons are not available");
    }

    if (OnboardingManager* onboarding = m_OnboardingManager.Get()) {
        onboarding->TriggerOnBoardingCheck();
    } else {
        engine::Log::Error("GameManager: the scene has no OnboardingManager; the tutorial is not started");
    }

    if (UIManager* ui = m_UIManager.Get()) {
        m_GameButtonSubscription = ui->OnGameButtonClicked.Subscribe([this](GameUIButtons b) { OnGameBtnClicked(b); });
    }

    if (!KeepLevelInRange()) {
        return;
    }
    LevelManager& levels = *m_LevelManager;
    const int playing = PlayingLevel();
    const LevelObject& definition = levels.GetLevelData(playing);
    const LevelDifficulty difficulty = definition.Difficulty;
    // A replayed level shows its place in the catalogue; the running number is the current one's.
    const int shown = IsReplaying() ? playing + 1 : m_CurrentLevelCount;
    levels.SetShownNumber(shown);
    levels.LoadLevel(playing);

    if (UIManager* ui = m_UIManager.Get()) {
        ui->HidePanel(UIPanelType::LoadingScreen);
        ui->UpdatePanel(UIPanelType::GameHUD, GamehubScreenData { shown, difficulty });
    }
}

bool GameManager::KeepLevelInRange()
{
    if (!m_LevelManager) {
        engine::Log::Error("GameManager: no LevelManager is configured; no level is built");
        return false;
    }
    // The catalogue is read only as far as the levels asked for here.
    if (!m_LevelManager->HasLevel(0)) {
        engine::Log::Error("GameManager: the level catalogue is empty; no level is built");
        return false;
    }
    if (!m_LevelManager->HasLevel(m_CurrentLevel)) {
        engine::Log::Warning("GameManager: stored level index " + std::to_string(m_CurrentLevel)
            + " is outside the catalogue of " + std::to_string(m_LevelManager->GetLevelCount())
            + " levels; playing level 0");
        m_CurrentLevel = 0;
    }
    if (m_ReplayLevel >= 0 && !m_LevelManager->HasLevel(m_ReplayLevel)) {
        m_ReplayLevel = -1;
    }
    return true;
}

void GameManager::RestartLevel()
{
    if (UIManager* ui = m_UIManager.Get()) {
        ui->ShowPanel(UIPanelType::LoadingScreen);
    }
    engine::SceneManager& scenes = engine::Engine::Get().Scenes();
    m_SceneReloadedSubscription
        = scenes.OnSceneLoaded.Subscribe([this](const std::string& scene) { OnSceneReloaded(scene); });
    scenes.LoadScene(scenes.ActiveSceneName());
}

void GameManager::LoadNextLevel()
{
    // The skip button: move on as a win would, without counting one. After a win (or a skip
    // whose reload is still to come) the progress has already moved on for this level.
    // Skipping a replayed level goes back to the level the progress points at.
    if (IsReplaying()) {
        m_ReplayLevel = -1;
    } else if (!m_ProgressMovedOn) {
        AdvanceProgress();
    }
    RestartLevel();
}

LevelManager* GameManager::GetLevelManager() const
{
    return m_LevelManager.Get();
}

void GameManager::ReplayLevel(int level)
{
    if (!m_LevelManager || !m_LevelManager->HasLevel(level)) {
        engine::Log::Warning("GameManager: there is no level " + std::to_string(level) + " to replay");
        return;
    }
    m_ReplayLevel = level == m_CurrentLevel ? -1 : level;
}

void GameManager::OnSceneReloaded(const std::string&)
{
    m_SceneReloadedSubscription.Dispose();
    m_CurrentGameState = GameState::Loading;
}

void GameManager::OnSceneUnloaded(const std::string&)
{
    engine::Engine::Get().Service<engine::TweenManager>().KillAll(false);
}

void GameManager::OnGameBtnClicked(GameUIButtons buttons)
{
    if (buttons == GameUIButtons::Retry || buttons == GameUIButtons::NextLevel) {
        RestartLevel();
    }
    if (UIManager* ui = m_UIManager.Get()) {
        ui->HideCurrentPanel();
    }
}

void GameManager::OnLevelCompleted()
{
    OnLevelWon.Raise(PlayingLevel());
    if (IsReplaying()) {
        // The progress stays where it was; the record of the play is saved alone, and the
        // reload after this win comes back to the current level.
        m_ReplayLevel = -1;
        m_ProgressMovedOn = true;
        if (m_ProgressInStore) {
            GetStore().Save();
        }
        return;
    }
    AdvanceProgress();
}

void GameManager::AdvanceProgress()
{
    m_ProgressMovedOn = true;
    // Compared before adding, so neither value can pass INT_MAX; past the last level comes the first.
    const bool hasNext = m_LevelManager && m_CurrentLevel >= 0 && m_CurrentLevel < INT_MAX
        && m_LevelManager->HasLevel(m_CurrentLevel + 1);
    m_CurrentLevel = hasNext ? m_CurrentLevel + 1 : 0;
    if (m_CurrentLevelCount < MAX_LEVEL_COUNT) {
        m_CurrentLevelCount += 1;
    }
    SaveProgress();
}

void GameManager::SaveProgress()
{
    if (!m_ProgressInStore) {
        return;
    }
    engine::Store& store = GetStore();
    store.SetInt(CURRENT_LEVEL_KEY, m_CurrentLevel);
    store.SetInt(CURRENT_LEVEL_COUNT_KEY, m_CurrentLevelCount);
    store.Save();
    engine::Trace::Emit("progress_saved", { { "level", m_CurrentLevel }, { "number", m_CurrentLevelCount } });
}

void GameManager::ResetProgress()
{
    if (m_ProgressInStore) {
        engine::Store& store = GetStore();
        store.DeleteKey(CURRENT_LEVEL_KEY);
        store.DeleteKey(CURRENT_LEVEL_COUNT_KEY);
    }
    m_CurrentLevel = 0;
    m_CurrentLevelCount = 1;
    SaveProgress();
}

void GameManager::TestNextLevel()
{
    OnLevelCompleted();
    RestartLevel();
}

engine::Routine GameManager::ShowGameOverScreen()
{
    co_await engine::Wait(1.0);
    if (UIManager* ui = m_UIManager.Get()) {
        ui->ShowPanel(UIPanelType::GameOver);
    }
}
