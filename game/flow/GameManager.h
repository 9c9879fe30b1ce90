#pragma once
// The one long-lived component of the game: created with the first scene and kept across
// scene loads, while everything else in the game scene is rebuilt by every load.
//
// It keeps the player's progress (the catalogue index of the level to play and the level
// number shown) in the store, builds the current level each time the game scene has loaded,
// and restarts or moves on by reloading the whole scene: which level is built is decided
// only by the saved progress, which advances the moment a level is won. The display's skip
// button (the next-level channel) advances it too, as a win would but without counting one;
// the result panels' buttons only reload.
//
// The level manager must live on this component's object or below it, so that it survives
// the reloads with it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/presentation/UITypes.h"

class CoreSystems;
class LevelManager;
class OnboardingManager;
class UIManager;

class GameManager : public engine::Component {
public:
    enum class GameState { Loading = 0, Running = 1, Completed = 2 };

    static constexpr const char* SAVE_DATA_KEY = "SAVE_DATA_KEY";
    static constexpr const char* CURRENT_LEVEL_KEY = "CURRENT_LEVEL";
    static constexpr const char* CURRENT_LEVEL_COUNT_KEY = "CURRENT_LEVEL_COUNT";
    // The level number shown lies in 1 ... MAX_LEVEL_COUNT (nine digits on the display): a
    // stored number outside it is brought into it with a warning, and a win at the top keeps it.
    static constexpr int MAX_LEVEL_COUNT = 999'999'999;

    // The single game manager, or nullptr.
    static GameManager* Instance() { return s_Instance.Get(); }

    // The level has just been won: advance index and number (the index wraps to 0 after the
    // last level, the number keeps growing) and save at once.
    void OnLevelCompleted();
    // Shows the loading panel and reloads the active scene (on a later frame).
    void RestartLevel();
    // OnLevelCompleted, then RestartLevel (a developer control).
    void TestNextLevel();
    // Forgets the progress: index 0, number 1, saved at once. Does not reload.
    void ResetProgress();

    // Plays a level chosen on the level map from the next reload on, without touching the saved
    // progress: winning it records the play but does not advance, and the reload after that
    // win (or the skip button) comes back to the current level. The current level itself
    // ends a replay. Which levels the map may open is the map's rule; an index outside the
    // catalogue is refused with a warning.
    void ReplayLevel(int level);
    bool IsReplaying() const { return m_ReplayLevel >= 0; }
    // The catalogue index built by the next load: the replayed level, else CurrentLevel().
    int PlayingLevel() const { return IsReplaying() ? m_ReplayLevel : m_CurrentLevel; }
    // Raised by OnLevelCompleted with the catalogue index just won, before anything is saved:
    // what a listener writes to the store reaches the disk in the same transaction as the
    // progress.
    engine::Notification<int> OnLevelWon;

    int CurrentLevel() const { return m_CurrentLevel; }
    // The level catalogue, kept across loads with this manager.
    LevelManager* GetLevelManager() const;
    int CurrentLevelCount() const { return m_CurrentLevelCount; }
    int SavedDataID() const { return m_SavedDataID; }
    GameState CurrentGameState() const { return m_CurrentGameState; }

    // Configuration. The channels are the app's shared assets and outlive every scene.
    void SetOnLevelReset(engine::VoidEventChannel* channel) { m_OnLevelReset = channel; }
    void SetOnNextLevel(engine::VoidEventChannel* channel) { m_OnNextLevel = channel; }
    void SetLevelManager(engine::Ref<LevelManager> levelManager) { m_LevelManager = std::move(levelManager); }
    void SetSaveDataID(int id) { m_SaveDataID = id; }
    // The registry of the scene being built, whose UI and onboarding managers the scene-loaded
    // handling fetches. The manager outlives every registry, so each build of the scene hands
    // its own to the manager kept across loads.
    void SetCoreSystems(engine::Ref<CoreSystems> registry) { m_CoreSystems = std::move(registry); }
    // False for a run on a level file outside the catalogue: the progress then starts at index
    // 0 and number 1 and advances in memory only; the store is neither read nor written, so
    // the player's saved progress stays as it was.
    void SetProgressInStore(bool inStore) { m_ProgressInStore = inStore; }
    // False for a level file played on its own: then nothing of the play is written.
    bool ProgressInStore() const { return m_ProgressInStore; }
    // Editable start values; the creation step replaces them from the store.
    void SetCurrentLevel(int level) { m_CurrentLevel = level; }
    void SetCurrentLevelCount(int count) { m_CurrentLevelCount = count; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameBtnClicked(GameUIButtons buttons);
    void OnSceneLoaded(const std::string& scene);
    void LoadNextLevel();
    void OnSceneReloaded(const std::string& scene);
    void OnSceneUnloaded(const std::string& scene);
    // Index and number one level on (the index wraps to 0 after the last level), saved.
    void AdvanceProgress();
    void SaveProgress();
    // Waits 1 s of game time, then shows the game-over panel. Nothing starts it: the gameplay
    // manager shows that panel after its own wait.
    engine::Routine ShowGameOverScreen();

    // Brings a stored index outside the catalogue back to 0 (the catalogue may have shrunk
    // without a new save-data id); false when there is no level to build at all.
    bool KeepLevelInRange();

    engine::VoidEventChannel* m_OnLevelReset = nullptr;
    engine::VoidEventChannel* m_OnNextLevel = nullptr;
    engine::Ref<LevelManager> m_LevelManager;
    engine::Ref<CoreSystems> m_CoreSystems;
    int m_SaveDataID = 0;
    int m_CurrentLevel = 0; // catalogue index, 0-based, wraps
    int m_CurrentLevelCount = 1; // number shown, from 1, never wraps
    int m_ReplayLevel = -1; // catalogue index chosen on the map, -1 when none
    inline static engine::Ref<GameManager> s_Instance;
    engine::Ref<UIManager> m_UIManager;
    engine::Ref<OnboardingManager> m_OnboardingManager;
    GameState m_CurrentGameState = GameState::Loading;
    int m_SavedDataID = -1;
    bool m_ProgressInStore = true;
    // The progress has moved on past the level now built (a win or the skip button).
    bool m_ProgressMovedOn = false;

    // The scene-loaded subscription taken at creation, for the manager's whole life.
    engine::Subscription m_SceneLoadedForGood;
    // Reset and next-level subscriptions: taken at the first enable and kept for good.
    engine::Subscription m_LevelResetSubscription;
    engine::Subscription m_NextLevelSubscription;
    engine::Subscription m_SceneUnloadedSubscription;
    // One per load: each load brings a new UI manager.
    engine::Subscription m_GameButtonSubscription;
    // Held from RestartLevel until the reload it asked for has arrived.
    engine::Subscription m_SceneReloadedSubscription;
};
