/*
 * Runs the game manager in a complete small game scene and checks how progress is stored,
 * corrected and carried across reloads. GameWorld registers a scene function and builds the scene
 * on Start, so a test can fill the store in between; Frames then carries out queued reloads. The
 * game manager survives a reload while the registry, UI and built level are replaced, so the
 * helpers look these up anew on each call. DiskStore reads the saved file through a second store,
 * which tells what was flushed from what is only in memory. A last short test covers the time
 * scale on app pause.
 */
#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/AppEvents.h"
#include "engine/store/Store.h"
#include "engine/tween/Tweens.h"
#include "game/core/CoreSystems.h"
#include "game/flow/GameManager.h"
#include "game/flow/SocialSdkInit.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/presentation/UIManager.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
const char* const LEVEL = GameManager::CURRENT_LEVEL_KEY;
const char* const COUNT = GameManager::CURRENT_LEVEL_COUNT_KEY;
const char* const SAVE_ID = GameManager::SAVE_DATA_KEY;

// A game scene as the real one is wired: the game manager with its level catalogue below it,
// and the registry with the UI and onboarding managers. The scene function runs again on each
// reload, bringing a second game manager that must destroy itself.
class GameWorld {
public:
    // With the defaults the catalogue has the indices 0 to 2, one for each difficulty, and the
    // save version is 3. Passing {} gives an empty catalogue.
    explicit GameWorld(int saveDataId = 3,
        std::vector<LevelDifficulty> levels = { LevelDifficulty::Easy, LevelDifficulty::Medium, LevelDifficulty::Hard })
        : m_SaveDataID(saveDataId)
        , m_Levels(std::move(levels))
    {
        engine::Log::SetPrinting(false);
        engine::Trace::SetCapture(true);
        // Captured events are static state, so those of an earlier world would otherwise be
        // counted by Events.
        engine::Trace::ClearCaptured();
        // Warnings count as problems too, so a test that expects an empty list also rules out
        // silent corrections of stored values.
        m_LogSub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            if (level != engine::LogLevel::Info) {
                problems.push_back(text);
            }
        });
        // Only registers the function. Nothing is built and no store value is read by the game
        // manager until Start.
        eng.Scenes().Register("Game", [this](engine::Scene& scene) { Build(scene); });
    }
    ~GameWorld()
    {
        engine::Trace::SetCapture(false);
        engine::Log::SetPrinting(true);
    }

    engine::Store& Store() { return eng.Service<engine::Store>(); }
    void Start() { eng.Scenes().LoadSceneNow("Game"); }
    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(FRAME);
        }
    }
    // Valid only after Start, as the instance is dereferenced without a check. The same holds for
    // UI and Levels.
    GameManager& GM() { return *GameManager::Instance(); }
    // Fetched through the current registry each time. A reference kept across a reload would point
    // to the UI manager of the old scene.
    UIManager& UI() { return *CoreSystems::Instance().GetManager<UIManager>(); }
    LevelManager& Levels() { return *GM().gameObject().GetComponentInChildren<LevelManager>(true); }
    // The difficulty last handed to the HUD and the number on it.
    std::optional<GamehubScreenData> Hud()
    {
        const std::any& data = UI().PanelData(UIPanelType::GameHUD);
        // The pointer form of any_cast gives null for an empty value or another type, so a HUD
        // without data ends as nullopt and not as an exception.
        if (const auto* hud = std::any_cast<GamehubScreenData>(&data)) {
            return *hud;
        }
        return std::nullopt;
    }
    int Events(const std::string& ev) const
    {
        int n = 0;
        for (const auto& e : engine::Trace::Captured()) {
            // An entry without an "ev" field reads as the empty string and is not counted for a
            // named event.
            n += e.value("ev", "") == ev ? 1 : 0;
        }
        return n;
    }

    engine::Engine eng;
    // The channels belong to the world and not to the scene, so they outlive reloads.
    // Subscriptions left behind by a discarded game manager would show in their subscriber counts.
    engine::VoidEventChannel resetLevel { "OnResetLevel" };
    engine::VoidEventChannel nextLevel { "OnNextLevel" };
    std::vector<std::string> problems;
    // Number of times the scene function has run: 1 after Start, plus one for each reload carried
    // out.
    int builds = 0;

private:
    void Build(engine::Scene& scene)
    {
        ++builds;
        engine::GameObject& gmObject = scene.CreateObject("GameManager");
        auto& gm = gmObject.AddComponent<GameManager>();
        engine::GameObject& levelsObject = scene.CreateObject("Levels", &gmObject.transform());
        auto& levels = levelsObject.AddComponent<LevelManager>();
        std::vector<engine::Ref<LevelObject>> templates;
        for (std::size_t i = 0; i < m_Levels.size(); ++i) {
            engine::GameObject& t = scene.CreateObject("Level" + std::to_string(i), &levelsObject.transform());
            // Templates stay inactive, so the searches for active LevelObjects in the tests count
            // only the level that was built from them.
            t.SetActive(false);
            auto& level = t.AddComponent<LevelObject>();
            level.Difficulty = m_Levels[i];
            templates.emplace_back(level);
        }
        levels.SetLevelObjects(templates);
        gm.SetOnLevelReset(&resetLevel);
        gm.SetOnNextLevel(&nextLevel);
        gm.SetLevelManager(levels);
        gm.SetSaveDataID(m_SaveDataID);

        engine::GameObject& registryObject = scene.CreateObject("CoreSystems");
        auto& registry = registryObject.AddComponent<CoreSystems>();
        engine::GameObject& ui = scene.CreateObject("UIManager", &registryObject.transform());
        ui.AddComponent<UIManager>();
        engine::GameObject& onboarding = scene.CreateObject("OnboardingManager", &registryObject.transform());
        onboarding.AddComponent<OnboardingManager>();
        // The list order puts the UI manager before the onboarding manager when the registry
        // initialises them.
        registry.SetManagerTransforms(
            { engine::Ref<engine::GameObject>(ui), engine::Ref<engine::GameObject>(onboarding) });
        // As the game's scene function does: the manager kept from an earlier build gets the new
        // registry (this build's copy destroys itself).
        GameManager* kept = GameManager::Instance();
        (kept ? kept : &gm)->SetCoreSystems(registry);
    }

    int m_SaveDataID;
    std::vector<LevelDifficulty> m_Levels;
    // The last member and so the first to be destroyed: the log callback is gone before problems
    // is.
    engine::Subscription m_LogSub;
};

// A store file in a fresh folder, and a second store reading what reached the disk.
class DiskStore {
public:
    explicit DiskStore(const std::string& name)
        : m_Dir(std::filesystem::path(ZEZOD_BINARY_DIR) / "test-spine" / name)
    {
        // Removes what an earlier run or an earlier table row left, so an absent key really means
        // that nothing was written.
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
    }
    std::filesystem::path File() const { return m_Dir / engine::Store::FILE_NAME; }
    // Reads key from disk as a new process would; nullopt when absent.
    std::optional<int> OnDisk(engine::Engine& eng, const char* key) const
    {
        // A separate store sees only the file. A value set in the world's store but not yet saved
        // is therefore missing or old here.
        engine::Store probe(eng);
        probe.Open(File());
        return probe.HasKey(key) ? std::optional<int>(probe.GetInt(key)) : std::nullopt;
    }

private:
    std::filesystem::path m_Dir;
};

TEST(GameManagerTest, FirstStartAndSaveDataVersions)
{
    // The stored fields seed the file, with nullopt for a key that is left out; level, count and
    // saved are what the start must produce.
    struct Case {
        const char* name;
        int saveDataId;
        std::optional<int> storedLevel, storedCount, storedId;
        int level, count;
        bool saved; // progress written and flushed at start
    };
    const std::optional<int> none;
    // Progress is reset when the stored version differs from the configured one, and a missing
    // version reads as -1. Version 3 on an empty store therefore resets and saves, while -1 on an
    // empty store matches and writes nothing. Stored 3 against configured 4 turns level 2, number
    // 7 into 0 and 1.
    const Case cases[] = {
        { "empty store, version 3", 3, none, none, none, 0, 1, true },
        { "empty store, version -1", -1, none, none, none, 0, 1, false },
        { "same version keeps progress", 3, 2, 7, 3, 2, 7, false },
        { "new version resets progress", 4, 2, 7, 3, 0, 1, true },
        { "version -1 after a stored one resets", -1, 1, 5, 3, 0, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiskStore disk("first-start");
        {
            // This world is never started; it only lends its store to write the file. Its scope
            // ends before the world under test is created.
            GameWorld seed;
            engine::Store& store = seed.Store();
            store.Open(disk.File());
            if (c.storedLevel)
                store.SetInt(LEVEL, *c.storedLevel);
            if (c.storedCount)
                store.SetInt(COUNT, *c.storedCount);
            if (c.storedId)
                store.SetInt(SAVE_ID, *c.storedId);
            store.Save();
        }
        GameWorld world(c.saveDataId);
        world.Store().Open(disk.File());
        world.Start();

        EXPECT_EQ(world.GM().CurrentLevel(), c.level);
        EXPECT_EQ(world.GM().CurrentLevelCount(), c.count);
        // Reports the version found at start, even when a new one has just been recorded in the
        // store.
        EXPECT_EQ(world.GM().SavedDataID(), c.storedId.value_or(-1));
        EXPECT_EQ(world.GM().CurrentGameState(), GameManager::GameState::Loading);
        EXPECT_EQ(engine::Time::VSyncCount(), 0);
        EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
        EXPECT_EQ(world.Events("progress_saved"), c.saved ? 1 : 0);
        if (c.saved) {
            EXPECT_EQ(disk.OnDisk(world.eng, LEVEL), c.level);
            EXPECT_EQ(disk.OnDisk(world.eng, COUNT), c.count);
            // The new version is recorded at once but reaches the disk with the next flush.
            EXPECT_EQ(world.Store().GetInt(SAVE_ID, -100), c.saveDataId);
            EXPECT_EQ(disk.OnDisk(world.eng, SAVE_ID), c.storedId);
        } else {
            // With nothing saved the file must stay as seeded. For the empty store with version -1
            // the keys remain absent although the manager reports 0 and 1.
            EXPECT_FALSE(world.Store().HasPendingChanges());
            EXPECT_EQ(disk.OnDisk(world.eng, LEVEL), c.storedLevel);
            EXPECT_EQ(disk.OnDisk(world.eng, COUNT), c.storedCount);
        }
        // The built level is the one the progress names.
        EXPECT_EQ(world.Levels().LastLoadedLevel(), c.level);
        ASSERT_TRUE(world.Hud());
        EXPECT_EQ(world.Hud()->CurrentLevel, c.count);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(world.problems.empty()) << world.problems.front();
    }
}

TEST(GameManagerTest, WinningSavesAtOnceAndWrapsTheIndexWhileTheNumberGrows)
{
    DiskStore disk("wins");
    {
        GameWorld world(3);
        world.Store().Open(disk.File());
        // Storing the configured version keeps the start from resetting the progress set in the
        // next two lines.
        world.Store().SetInt(SAVE_ID, 3);
        world.Store().SetInt(LEVEL, 1);
        world.Store().SetInt(COUNT, 2);
        world.Start();

        struct Step {
            int level, count;
        };
        // Starts at index 1, number 2. With three levels the index goes 2, 0, 1, 2, 0, while the
        // number rises by one with each win and does not wrap.
        const Step wins[] = { { 2, 3 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 0, 7 } };
        for (const Step& s : wins) {
            world.GM().OnLevelCompleted();
            // On disk before any frame runs: closing the game on the win panel keeps the win.
            EXPECT_EQ(disk.OnDisk(world.eng, LEVEL), s.level);
            EXPECT_EQ(disk.OnDisk(world.eng, COUNT), s.count);
            EXPECT_EQ(world.GM().CurrentLevel(), s.level);
            EXPECT_EQ(world.GM().CurrentLevelCount(), s.count);
            // The save has to be the last event traced by the win, and its fields carry the index
            // and number after the step, not before it.
            const nlohmann::json& last = engine::Trace::Captured().back();
            EXPECT_EQ(last["ev"], "progress_saved");
            EXPECT_EQ(last["level"], s.level);
            EXPECT_EQ(last["number"], s.count);
        }
    }
    // A new launch picks the progress up.
    GameWorld next(3);
    next.Store().Open(disk.File());
    next.Start();
    EXPECT_EQ(next.GM().CurrentLevel(), 0);
    EXPECT_EQ(next.GM().CurrentLevelCount(), 7);
    EXPECT_EQ(next.Levels().LastLoadedLevel(), 0);
}

TEST(GameManagerTest, ResultButtonsReloadAndThenHideTheCurrentPanel)
{
    struct Case {
        GameUIButtons button;
        bool wonFirst;
        int builtLevel;
        LevelDifficulty difficulty;
        int number;
    };
    // The button makes no difference to the level; only an earlier win does. A win has already
    // moved the progress from 0 to 1, so both buttons then build level 1. Without it both build
    // level 0 again.
    const Case cases[] = {
        { GameUIButtons::Retry, true, 1, LevelDifficulty::Medium, 2 }, // Retry on the win panel: next level
        { GameUIButtons::NextLevel, false, 0, LevelDifficulty::Easy, 1 }, // NextLevel on game over: same level
        { GameUIButtons::Retry, false, 0, LevelDifficulty::Easy, 1 },
        { GameUIButtons::NextLevel, true, 1, LevelDifficulty::Medium, 2 },
    };
    for (const Case& c : cases) {
        // Gives each row its own number: twice the button's value, plus one if the level was won
        // first.
        SCOPED_TRACE(static_cast<int>(c.button) * 2 + c.wonFirst);
        GameWorld world;
        world.Start();
        world.Frames();
        if (c.wonFirst) {
            world.GM().OnLevelCompleted();
        }
        UIManager& oldUi = world.UI();
        // The id is taken now because oldUi must not be touched once the reload has run.
        const std::uint64_t oldUiId = oldUi.InstanceId();
        oldUi.ShowPanel(c.wonFirst ? UIPanelType::GameWon : UIPanelType::GameOver);
        // The click is handled within the call, but the reload is only queued: builds stays at 1
        // until the next frame.
        oldUi.OnButtonClicked(c.button);
        // Loading panel shown by the restart, then hidden again by HideCurrentPanel.
        EXPECT_EQ(oldUi.CurrentPanel(), UIPanelType::None);
        EXPECT_FALSE(oldUi.IsShown(UIPanelType::LoadingScreen));
        EXPECT_FALSE(oldUi.IsShown(UIPanelType::GameWon));
        EXPECT_TRUE(world.eng.Scenes().HasPendingLoad());
        EXPECT_EQ(world.builds, 1);

        world.Frames();
        EXPECT_EQ(world.builds, 2);
        EXPECT_NE(world.UI().InstanceId(), oldUiId);
        EXPECT_EQ(world.Levels().LastLoadedLevel(), c.builtLevel);
        ASSERT_TRUE(world.Hud());
        EXPECT_EQ(world.Hud()->CurrentLevel, c.number);
        EXPECT_EQ(world.Hud()->Difficulty, c.difficulty);
        EXPECT_FALSE(world.UI().IsShown(UIPanelType::LoadingScreen));
        EXPECT_EQ(world.GM().CurrentGameState(), GameManager::GameState::Loading);

        // The new UI manager's button reaches the game manager once, not once per load so far.
        world.UI().OnButtonClicked(GameUIButtons::Retry);
        world.Frames();
        EXPECT_EQ(world.builds, 3);
        // Two more frames would reveal a second reload queued by the same click.
        world.Frames(2);
        EXPECT_EQ(world.builds, 3);
    }
}

TEST(GameManagerTest, SecondGameManagerOfAReloadDestroysItselfAndTheFirstKeepsEverything)
{
    GameWorld world;
    world.Start();
    // Keeping the pointer is fine in this test, as the point is that this same manager outlives
    // the reloads.
    GameManager* first = &world.GM();
    // A win first, so the surviving manager holds index 1, number 2. A fresh manager taking over
    // without this state would be noticed.
    first->OnLevelCompleted();
    EXPECT_EQ(world.resetLevel.SubscriberCount(), 1u);
    EXPECT_EQ(world.nextLevel.SubscriberCount(), 1u);

    world.resetLevel.Raise();
    EXPECT_EQ(world.UI().CurrentPanel(), UIPanelType::LoadingScreen);
    world.Frames(2);
    EXPECT_EQ(world.builds, 2);
    EXPECT_EQ(GameManager::Instance(), first);
    // The discarded manager must take its child with it, hence the same check on LevelManager.
    EXPECT_EQ(world.eng.GetScene().FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(world.eng.GetScene().FindObjectsOfType<LevelManager>(true).size(), 1u);
    EXPECT_EQ(first->CurrentLevel(), 1);
    EXPECT_EQ(first->CurrentLevelCount(), 2);
    EXPECT_EQ(world.Levels().LastLoadedLevel(), 1);
    EXPECT_EQ(world.resetLevel.SubscriberCount(), 1u);
    EXPECT_EQ(world.nextLevel.SubscriberCount(), 1u);
    // One level copy: the previous scene's went with it.
    EXPECT_EQ(world.eng.GetScene().FindObjectsOfType<LevelObject>().size(), 1u);

    // The skip button moves on as a win would, once however often it is pressed before the
    // reload comes.
    world.nextLevel.Raise();
    world.nextLevel.Raise();
    world.Frames();
    EXPECT_EQ(world.builds, 3);
    EXPECT_EQ(world.Levels().LastLoadedLevel(), 2);
    EXPECT_EQ(world.Hud()->Difficulty, LevelDifficulty::Hard);
    EXPECT_EQ(world.Hud()->CurrentLevel, 3);

    // From the last index the skip wraps round: 2 becomes 0 while the number goes from 3 to 4.
    first->TestNextLevel();
    world.Frames();
    EXPECT_EQ(world.builds, 4);
    EXPECT_EQ(world.Levels().LastLoadedLevel(), 0);
    EXPECT_EQ(world.Hud()->Difficulty, LevelDifficulty::Easy);
    EXPECT_EQ(world.Hud()->CurrentLevel, 4);
    EXPECT_EQ(world.UI().CurrentPanel(), UIPanelType::None);
    EXPECT_TRUE(world.problems.empty()) << world.problems.front();
}

TEST(GameManagerTest, ReloadKillsRunningTweensWithoutCompletingThem)
{
    GameWorld world;
    world.Start();
    bool completed = false;
    // Five seconds is far longer than the frames before the restart, so the tween is surely still
    // running when the reload comes.
    engine::Tweens::DelayedCall(5.0f, [&] { completed = true; });
    world.Frames();
    ASSERT_EQ(engine::Tweens::ActiveCount(), 1);
    world.GM().RestartLevel();
    world.Frames();
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
    EXPECT_FALSE(completed);
    // 400 frames at 1/60 s are about 6.7 seconds, past the 5 second delay, so a call that had
    // survived would have fired by now.
    world.Frames(400);
    EXPECT_FALSE(completed);
}

TEST(GameManagerTest, StoredIndexOutsideTheCatalogueIsBroughtBackToZero)
{
    // The catalogue has the indices 0 to 2: 3 is the first one past the end, 5 lies further out
    // and -2 is below the start.
    for (int stored : { 3, 5, -2 }) {
        SCOPED_TRACE(stored);
        GameWorld world(3);
        world.Store().SetInt(SAVE_ID, 3);
        world.Store().SetInt(LEVEL, stored);
        world.Store().SetInt(COUNT, 9);
        world.Start();
        EXPECT_EQ(world.GM().CurrentLevel(), 0);
        // Only the index is corrected. The level number is judged separately and keeps its stored
        // 9.
        EXPECT_EQ(world.GM().CurrentLevelCount(), 9);
        EXPECT_EQ(world.Levels().LastLoadedLevel(), 0);
        EXPECT_EQ(world.Hud()->Difficulty, LevelDifficulty::Easy);
        ASSERT_EQ(world.problems.size(), 1u);
        EXPECT_NE(world.problems[0].find("stored level index " + std::to_string(stored)), std::string::npos);
        // The win counts on from the corrected 0 and not from the stored value.
        world.GM().OnLevelCompleted();
        EXPECT_EQ(world.GM().CurrentLevel(), 1);
    }
}

TEST(GameManagerTest, StoredLevelNumberOutsideItsRangeIsBroughtBackAndAWinCannotOverflowIt)
{
    constexpr int TOP = GameManager::MAX_LEVEL_COUNT;
    struct Case {
        int stored, shown, afterWin;
        bool warned;
    };
    // Stored numbers are brought into 1 to TOP with a warning. TOP itself is in range and gives
    // none, but a win cannot raise it further. TOP - 1 still rises to TOP, and -7 is shown as 1
    // and becomes 2.
    const Case cases[] = {
        { INT_MAX, TOP, TOP, true },
        { TOP + 1, TOP, TOP, true },
        { TOP, TOP, TOP, false },
        { TOP - 1, TOP - 1, TOP, false },
        { 0, 1, 2, true },
        { -7, 1, 2, true },
        { INT_MIN, 1, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameWorld world(3);
        world.Store().SetInt(SAVE_ID, 3);
        world.Store().SetInt(COUNT, c.stored);
        world.Start();
        EXPECT_EQ(world.GM().CurrentLevelCount(), c.shown);
        EXPECT_EQ(world.Hud()->CurrentLevel, c.shown);
        EXPECT_EQ(world.problems.size(), c.warned ? 1u : 0u);
        // An EXPECT failure does not stop the test, so the size is checked again before the first
        // entry is read.
        if (c.warned && !world.problems.empty()) {
            EXPECT_NE(world.problems[0].find("stored level number"), std::string::npos) << world.problems[0];
        }
        world.GM().OnLevelCompleted();
        EXPECT_EQ(world.GM().CurrentLevelCount(), c.afterWin);
        EXPECT_EQ(world.Store().GetInt(COUNT), c.afterWin);
    }
}

TEST(GameManagerTest, EmptyCatalogueBuildsNothingButTheSceneStillStarts)
{
    GameWorld world(3, {});
    world.Start();
    world.Frames();
    // Only asks for at least one message and then reads the first, so further complaints about the
    // missing level are tolerated.
    ASSERT_FALSE(world.problems.empty());
    EXPECT_NE(world.problems[0].find("level catalogue is empty"), std::string::npos);
    EXPECT_EQ(world.eng.GetScene().FindObjectsOfType<LevelObject>().size(), 0u);
    world.GM().OnLevelCompleted();
    // With no levels there is nothing to wrap around, so the index stays at 0. The win still
    // counts, taking the number from 1 to 2.
    EXPECT_EQ(world.GM().CurrentLevel(), 0);
    EXPECT_EQ(world.GM().CurrentLevelCount(), 2);
}

TEST(GameManagerTest, ShowsTheTutorialCheckOncePerLoad)
{
    GameWorld world;
    world.Start();
    // Looks the manager up on each call, since the reload replaces it. Its count starts again with
    // it, so 1 after the reload means one check and not a missed one.
    auto checks = [&] { return CoreSystems::Instance().GetManager<OnboardingManager>()->CheckCount(); };
    EXPECT_EQ(checks(), 1);
    world.GM().RestartLevel();
    world.Frames();
    EXPECT_EQ(checks(), 1); // a new manager, checked once
}

// The component listens to a static event, so raising it is enough; no frame has to run between
// the event and the change of the time scale.
TEST(SocialSdkInitTest, TimeScaleFollowsTheAppBeingHiddenAndShown)
{
    engine::Engine eng;
    eng.GetScene().CreateObject("Sdk").AddComponent<SocialSdkInit>();
    engine::AppEvents::OnPause().Raise(true);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    engine::AppEvents::OnPause().Raise(false);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

} // namespace
