/*
 * Checks UIManager's panel rules and the display that the game scene builds on top of it. The
 * UIManagerPanels tests replace real screens with counting ones, so that initialising, showing,
 * hiding and updating can be observed one by one. The Hud tests use the full display from
 * HudWorld, click its buttons and drag its slider through the UI input, and watch the texts, event
 * channels and trace. In both groups the manager is initialised after its panels are listed and
 * before it is used.
 */
#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PresentationWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/BaseUIScreen.h"
#include "game/presentation/GamehudScreen.h"

namespace {

// A screen that counts what the manager does to it.
class CountingScreen : public BaseUIScreen {
public:
    // Notes whether any data came along, since the manager is expected to initialise screens with
    // an empty value.
    void Init(const std::any& data) override
    {
        ++inits;
        initHadData = data.has_value();
    }
    // Accepts only an int: std::any_cast throws std::bad_any_cast for any other type, so tests
    // must pass plain integers to these screens.
    void UpdateScreen(const std::any& data) override { updates.push_back(std::any_cast<int>(data)); }

    int inits = 0;
    bool initHadData = false;
    int enables = 0;
    int disables = 0;
    std::vector<int> updates;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// A UIManager over counting screens: two for GameOver (the first listed wins), one each for
// GameWon and LoadingScreen; Pause has none.
class PanelWorld : public Captured {
public:
    // Builds everything in one batch and initialises the manager only afterwards, when all four
    // screens exist and are listed.
    PanelWorld()
    {
        engine::Scene& scene = eng.GetScene();
        scene.Batch([&] {
            ui = &scene.CreateObject("UIManager").AddComponent<UIManager>();
            for (const char* name : { "GameOverA", "GameOverB", "GameWon", "Loading" }) {
                engine::GameObject& o = scene.CreateObject(name);
                // Switched off before the component is added, so each screen starts hidden and a
                // later active state can only come from the manager.
                o.SetActive(false);
                screens[name] = &o.AddComponent<CountingScreen>();
            }
            ui->panels = {
                { UIPanelType::GameOver, screens["GameOverA"] },
                { UIPanelType::GameOver, screens["GameOverB"] },
                { UIPanelType::GameWon, screens["GameWon"] },
                { UIPanelType::LoadingScreen, screens["Loading"] },
            };
        });
        ui->Init();
    }
    // The name must be one of the four created in the constructor, because the map lookup adds a
    // null entry for an unknown one.
    bool Active(const char* name) { return screens[name]->gameObject().ActiveSelf(); }

    UIManager* ui = nullptr;
    // Keyed by object name and not by panel type, so the two GameOver screens can be told apart.
    std::map<std::string, CountingScreen*> screens;
};

TEST(UIManagerPanels, DuplicateTypesLookUpTheFirstScreenAndInitialiseEveryListedScreenOnce)
{
    PanelWorld w;
    // GameOverB is part of this loop: it can never be looked up by type, yet it is initialised
    // like the others.
    for (const auto& [name, screen] : w.screens) {
        EXPECT_EQ(screen->inits, 1) << name;
        EXPECT_FALSE(screen->initHadData) << name;
    }
    w.ui->ShowPanel(UIPanelType::GameOver);
    EXPECT_TRUE(w.Active("GameOverA"));
    EXPECT_FALSE(w.Active("GameOverB"));
    w.ui->UpdatePanel(UIPanelType::GameOver, 5);
    EXPECT_EQ(w.screens["GameOverA"]->updates, std::vector<int> { 5 });
    EXPECT_TRUE(w.screens["GameOverB"]->updates.empty());
    EXPECT_EQ(w.ui->GetScreen(UIPanelType::GameOver), w.screens["GameOverA"]);
}

// The steps build on each other, each starting from the panel the last one left current. The event
// list at the end covers the whole test, so a ShowPanel call added anywhere needs its entry there.
TEST(UIManagerPanels, CurrentPanelRules)
{
    PanelWorld w;
    // Showing hides the one shown before.
    w.ui->ShowPanel(UIPanelType::LoadingScreen);
    w.ui->ShowPanel(UIPanelType::GameWon);
    EXPECT_FALSE(w.Active("Loading"));
    EXPECT_TRUE(w.Active("GameWon"));
    EXPECT_EQ(w.ui->CurrentPanel(), UIPanelType::GameWon);

    // ShowPanel(None) works like HideCurrentPanel.
    w.ui->ShowPanel(UIPanelType::None);
    EXPECT_FALSE(w.Active("GameWon"));
    EXPECT_EQ(w.ui->CurrentPanel(), UIPanelType::None);

    // HidePanel of the current panel leaves it current; HideCurrentPanel hides it again.
    w.ui->ShowPanel(UIPanelType::GameWon);
    w.ui->HidePanel(UIPanelType::GameWon);
    EXPECT_FALSE(w.Active("GameWon"));
    EXPECT_EQ(w.ui->CurrentPanel(), UIPanelType::GameWon);
    w.ui->HideCurrentPanel();
    EXPECT_EQ(w.ui->CurrentPanel(), UIPanelType::None);
    EXPECT_FALSE(w.Active("GameWon"));

    // The loading panel hidden by HidePanel while current, then game over shown.
    w.ui->ShowPanel(UIPanelType::LoadingScreen);
    w.ui->HidePanel(UIPanelType::LoadingScreen);
    w.ui->ShowPanel(UIPanelType::GameOver);
    EXPECT_FALSE(w.Active("Loading"));
    EXPECT_TRUE(w.Active("GameOverA"));
    EXPECT_EQ(w.ui->CurrentPanel(), UIPanelType::GameOver);

    // Showing the current panel again deactivates and reactivates it.
    const int enables = w.screens["GameOverA"]->enables;
    const int disables = w.screens["GameOverA"]->disables;
    w.ui->ShowPanel(UIPanelType::GameOver);
    EXPECT_TRUE(w.Active("GameOverA"));
    EXPECT_EQ(w.screens["GameOverA"]->enables, enables + 1);
    EXPECT_EQ(w.screens["GameOverA"]->disables, disables + 1);

    // A type without a screen becomes current all the same, and the previous panel hides.
    w.ui->ShowPanel(UIPanelType::Pause);
    EXPECT_FALSE(w.Active("GameOverA"));
    EXPECT_EQ(w.ui->CurrentPanel(), UIPanelType::Pause);
    // With no screen behind the type, hiding and updating do nothing and leave the current panel
    // alone. Even the int given to UpdatePanel is never read.
    w.ui->HidePanel(UIPanelType::Pause);
    w.ui->UpdatePanel(UIPanelType::Pause, 3);
    EXPECT_EQ(w.ui->CurrentPanel(), UIPanelType::Pause);
    w.ui->HideCurrentPanel();
    EXPECT_EQ(w.ui->CurrentPanel(), UIPanelType::None);

    // UpdatePanel never changes visibility.
    w.ui->UpdatePanel(UIPanelType::GameWon, 9);
    EXPECT_FALSE(w.Active("GameWon"));

    // One "panel" event per ShowPanel of a real type, named by its enumerator; none for None.
    EXPECT_EQ(w.Events("panel", "panel"),
        (std::vector<std::string> {
            "LoadingScreen", "GameWon", "GameWon", "LoadingScreen", "GameOver", "GameOver", "Pause" }));
    // Showing a type that has no screen is silent. A warning is given for a listed entry whose
    // screen is null, which a later test covers.
    EXPECT_TRUE(w.warnings.empty());
}

TEST(UIManagerPanels, ButtonReportsReachSubscribersOnlyWhenThereAreAny)
{
    PanelWorld w;
    w.ui->OnButtonClicked(GameUIButtons::Retry); // nobody listens: nothing happens
    std::vector<GameUIButtons> heard;
    // Declared after the list it writes to, so the subscription is destroyed first and its
    // callback never outlives that list.
    engine::Subscription sub = w.ui->OnGameButtonClicked.Subscribe([&](GameUIButtons b) { heard.push_back(b); });
    w.ui->OnButtonClicked(GameUIButtons::NextLevel);
    EXPECT_EQ(heard, std::vector<GameUIButtons> { GameUIButtons::NextLevel });
}

TEST(UIManagerPanels, AnEntryWithoutAScreenIsNamedAndLeftOut)
{
    Captured c;
    engine::Scene& scene = c.eng.GetScene();
    UIManager* ui = nullptr;
    CountingScreen* screen = nullptr;
    scene.Batch([&] {
        ui = &scene.CreateObject("UIManager").AddComponent<UIManager>();
        screen = &scene.CreateObject("Won").AddComponent<CountingScreen>();
        // The null entry comes first on purpose: it must not claim the type, so the lookup still
        // finds the screen listed after it.
        ui->panels = { { UIPanelType::GameWon, nullptr }, { UIPanelType::GameWon, screen } };
    });
    ui->Init();
    // ASSERT stops the test here if there is no warning, since the next line reads the first
    // element.
    ASSERT_EQ(c.warnings.size(), 1u);
    EXPECT_NE(c.warnings[0].find("GameWon"), std::string::npos);
    EXPECT_EQ(ui->GetScreen(UIPanelType::GameWon), screen);
    EXPECT_EQ(screen->inits, 1);
}

// The display and panels the game scene builds.

TEST(Hud, ShowsLevelOneAfterInitThenTheLevelAndDifficultyHandedToIt)
{
    // Only the colour for Hard is overridden, so the other two cases check the built-in defaults.
    // The JSON library turns a braced list of pairs that start with a string into an object, hence
    // the nested braces.
    HudWorld w(nlohmann::json { { "difficultyColors", { { "Hard", { 0.1, 0.2, 0.3, 1.0 } } } } });
    auto* level = w.Find<engine::Text>("LevelText");
    auto* difficulty = w.Find<engine::Text>("DifficultyText");
    auto* pill = w.Find<engine::Image>("DifficultyPanel");
    ASSERT_TRUE(level && difficulty && pill);
    EXPECT_EQ(level->text, "Level 1");

    struct Case {
        int number;
        LevelDifficulty difficulty;
        const char* line;
        const char* name;
        glm::vec4 color;
    };
    const Case cases[] = {
        { 7, LevelDifficulty::Hard, "Level 7", "Hard", { 0.1f, 0.2f, 0.3f, 1.0f } }, // from tuning
        { 12, LevelDifficulty::Easy, "Level 12", "Easy", { 0.3f, 0.8f, 0.42f, 1.0f } },
        { 105, LevelDifficulty::Medium, "Level 105", "Medium", { 1.0f, 0.62f, 0.16f, 1.0f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The data travels in a std::any, so the type has to match exactly what the screen casts
        // to. A struct with the same fields would not do.
        w.ui->UpdatePanel(UIPanelType::GameHUD, GamehubScreenData { c.number, c.difficulty });
        EXPECT_EQ(level->text, c.line);
        EXPECT_EQ(difficulty->text, c.name);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(pill->color[i], c.color[i], 1e-6f);
        }
    }
}

// Separates two kinds of failure. Data of the wrong type is refused before anything changes, while
// a missing colour is noticed only after the level and difficulty texts have been written.
TEST(Hud, WrongDataOrAMissingColourFailsTheCallAndKeepsWhatItCannotSet)
{
    HudWorld w;
    auto* level = w.Find<engine::Text>("LevelText");
    auto* difficulty = w.Find<engine::Text>("DifficultyText");
    auto* pill = w.Find<engine::Image>("DifficultyPanel");
    ASSERT_TRUE(level && difficulty && pill);
    // Puts known values on the display, so that the later checks can tell kept values from new
    // ones.
    w.ui->UpdatePanel(UIPanelType::GameHUD, GamehubScreenData { 3, LevelDifficulty::Medium });
    const glm::vec4 medium = pill->color;

    EXPECT_THROW(w.ui->UpdatePanel(UIPanelType::GameHUD, std::any {}), std::bad_any_cast);
    EXPECT_THROW(w.ui->UpdatePanel(UIPanelType::GameHUD, 4), std::bad_any_cast);
    EXPECT_EQ(level->text, "Level 3");

    auto* hud = dynamic_cast<GamehudScreen*>(w.ui->GetScreen(UIPanelType::GameHUD));
    ASSERT_TRUE(hud);
    // Removing the entry makes the colour lookup throw std::out_of_range, though the difficulty
    // itself is valid.
    hud->m_DifficultyToColorDict.erase(LevelDifficulty::Hard);
    EXPECT_THROW(
        w.ui->UpdatePanel(UIPanelType::GameHUD, GamehubScreenData { 4, LevelDifficulty::Hard }), std::out_of_range);
    EXPECT_EQ(level->text, "Level 4");
    EXPECT_EQ(difficulty->text, "Hard");
    // The colour is set last, so the failed call shows the new texts next to the colour of Medium.
    EXPECT_EQ(pill->color, medium);
}

TEST(Hud, ResetButtonsTickOnceBeforeTheirChannelAndTheSkipButtonNever)
{
    HudWorld w;
    struct Case {
        const char* button;
        engine::VoidEventChannel* channel;
        std::size_t ticks;
    };
    const Case cases[] = {
        { "reset-level", &w.assets.resetLevel, 1 },
        { "reset-view", &w.assets.resetRotation, 1 },
        { "skip-level", &w.assets.nextLevel, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        engine::Trace::ClearCaptured();
        // Stores how many haptic events existed at the moment the channel was raised. A tick that
        // came after the raise would be recorded as 0 here, although the final count would still
        // be 1.
        std::vector<std::size_t> ticksAtRaise;
        engine::Subscription sub
            = c.channel->Subscribe([&] { ticksAtRaise.push_back(w.Events("haptic", "preset").size()); });
        ASSERT_TRUE(w.Click(c.button));
        // Braces make a list with one element, so this also proves that the channel was raised
        // exactly once. The next line uses parentheses for a list of that many "Selection"
        // entries, which is empty for the skip button.
        EXPECT_EQ(ticksAtRaise, std::vector<std::size_t> { c.ticks });
        EXPECT_EQ(w.Events("haptic", "preset"), std::vector<std::string>(c.ticks, "Selection"));
    }
}

TEST(Hud, ZoomSliderWritesTheSharedZoomValue)
{
    HudWorld w(nlohmann::json { { "zoomStartValue", 0.25 } });
    engine::Slider* zoom = w.Input().FindSlider("zoom");
    ASSERT_TRUE(zoom);
    EXPECT_FLOAT_EQ(zoom->Value(), 0.25f);
    std::vector<float> heard;
    // Subscribed after the build, so setting the start value of 0.25 is not counted and the drag
    // alone must give one notification.
    engine::Subscription sub = w.assets.zoomValue.Subscribe([&](float v) { heard.push_back(v); });
    ASSERT_TRUE(w.Input().Drag(*zoom, 0.8f));
    EXPECT_FLOAT_EQ(w.assets.zoomValue.Value(), 0.8f);
    EXPECT_EQ(heard.size(), 1u);
}

TEST(Hud, ResultButtonsReportThroughTheManagerWhileTheirPanelShows)
{
    HudWorld w;
    std::vector<GameUIButtons> heard;
    engine::Subscription sub = w.ui->OnGameButtonClicked.Subscribe([&](GameUIButtons b) { heard.push_back(b); });
    EXPECT_FALSE(w.Click("retry")); // its panel is hidden
    w.ui->ShowPanel(UIPanelType::GameOver);
    w.Frames();
    EXPECT_TRUE(w.Click("retry"));
    // Showing this panel hides the game over panel, so retry stops answering and next-level begins
    // to.
    w.ui->ShowPanel(UIPanelType::GameWon);
    w.Frames();
    EXPECT_FALSE(w.Click("retry"));
    EXPECT_TRUE(w.Click("next-level"));
    EXPECT_EQ(heard, (std::vector<GameUIButtons> { GameUIButtons::NextLevel, GameUIButtons::Retry }));
}

TEST(Hud, StartsWithTheDisplayAloneAndEveryNamedControlInPlace)
{
    HudWorld w;
    EXPECT_TRUE(w.ui->IsShown(UIPanelType::GameHUD));
    for (UIPanelType t : { UIPanelType::GameOver, UIPanelType::GameWon, UIPanelType::LoadingScreen }) {
        EXPECT_FALSE(w.ui->IsShown(t)) << ToString(t);
        // Hidden panels are still built and registered, so showing one later needs no further
        // setup.
        EXPECT_NE(w.ui->GetScreen(t), nullptr) << ToString(t);
    }
    // The search also finds buttons on hidden panels, such as retry, although clicking them would
    // fail at this point.
    for (const char* name : { "settings", "reset-level", "reset-view", "skip-level", "retry", "next-level", "sound",
             "haptics", "symbols", "settings-close" }) {
        EXPECT_NE(w.FindButton(name), nullptr) << name;
    }
    EXPECT_TRUE(w.warnings.empty());

    // The shipped-bricks counter sits on the display.
    auto* counter = w.Find<engine::Text>("CounterText");
    ASSERT_TRUE(counter);
    // The first event supplies the total and the counter starts at 0. The second changes only the
    // left number.
    w.assets.bricksInitialized.Raise(24);
    EXPECT_EQ(counter->text, "0/24");
    w.assets.bricksShipped.Raise(5);
    EXPECT_EQ(counter->text, "5/24");
}

} // namespace
