#include "game/scene/HudSetup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/boxes/BlockCounterUI.h"
#include "game/presentation/ColorSymbolPainter.h"
#include "game/presentation/GameOverScreen.h"
#include "game/presentation/GamehudScreen.h"
#include "game/presentation/LevelCompletedScreen.h"
#include "game/presentation/LoadingScreen.h"
#include "game/presentation/SettingsScreen.h"
#include "game/presentation/UIManager.h"
#include "game/scene/GameAssets.h"
#include "game/scene/HudBuilder.h"
#include "game/scene/SceneContext.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/Tuning.h"

namespace {
using namespace hud;
using engine::GameObject;
using engine::UiIcon;
using glm::vec2;
using glm::vec3;
using glm::vec4;

DifficultyToColorDict DefaultDifficultyColors()
{
    return DifficultyToColorDict {
        { LevelDifficulty::Easy, GREEN },
        { LevelDifficulty::Medium, ORANGE },
        { LevelDifficulty::Hard, RED },
    };
}

// Difficulty colours from tuning, over the defaults; a bad entry is named and skipped.
DifficultyToColorDict LoadDifficultyColors(const Tuning& tuning)
{
    DifficultyToColorDict colors = DefaultDifficultyColors();
    const nlohmann::json* table = tuning.Find("difficultyColors");
    if (!table) {
        return colors;
    }
    if (!table->is_object()) {
        engine::Log::Warning("tuning 'difficultyColors' is not an object; the default colours are used");
        return colors;
    }
    for (auto it = table->begin(); it != table->end(); ++it) {
        const auto difficulty = LevelDifficultyFromString(it.key());
        const nlohmann::json& v = it.value();
        const bool isColor = v.is_array() && (v.size() == 3 || v.size() == 4)
            && std::all_of(v.begin(), v.end(), [](const nlohmann::json& c) {
                   return c.is_number() && c.get<double>() >= 0.0 && c.get<double>() <= 1.0;
               });
        if (!difficulty || !isColor) {
            engine::Log::Warning("tuning 'difficultyColors/" + it.key()
                + "': expected a difficulty (Easy, Medium, Hard) with [r, g, b] or [r, g, b, a] in 0 ... 1; skipped");
            continue;
        }
        colors[*difficulty]
            = vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
    }
    return colors;
}

// Canvas sort orders: the display lies under the tutorial's guides, the panels over them.
constexpr int DISPLAY_SORT_ORDER = 0;
constexpr int PANEL_SORT_ORDER = 20;

GameObject& BuildCanvas(HudBuilder& b, const std::string& name, int sortOrder)
{
    GameObject& root = b.m_Ctx.scene.CreateObject(name);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.referenceResolution = { 1080.0f, 1920.0f };
    canvas.scaleMode = engine::CanvasScaleMode::Fit;
    canvas.sortOrder = sortOrder;
    return root;
}

GamehudScreen& BuildDisplay(HudBuilder& b, GameObject& canvas, engine::Button*& settingsButton)
{
    SceneContext& ctx = b.m_Ctx;
    // Everything of the display keeps to the edges of the safe area.
    GameObject& hudObject = b.Node(canvas, "GameHUD");
    hudObject.GetComponent<engine::UiRect>()->fillSafeArea = true;
    auto& hud = hudObject.AddComponent<GamehudScreen>();

    // The top bar.
    GameObject& bar = b.Box(hudObject, "TopBar", { 0.5f, 0.0f }, { 1040.0f, 184.0f }, { 0.0f, 112.0f });
    b.Shape(bar, BAR, engine::UiShape::RoundedRect, 64.0f, true);
    settingsButton = &b.RoundButton(bar, "settings", UiIcon::Gear, SLATE, { 0.0f, 0.5f }, { 96.0f, 0.0f }, 128.0f);

    engine::Text& level
        = b.Label(bar, "LevelText", "Level 1", 74.0f, { 0.5f, 0.5f }, { 440.0f, 86.0f }, { -40.0f, -34.0f });
    level.shadow = true;
    GameObject& pill = b.Box(bar, "DifficultyPanel", { 0.5f, 0.5f }, { 210.0f, 60.0f }, { -40.0f, 44.0f });
    engine::Image& pillImage = b.Shape(pill, GREEN, engine::UiShape::RoundedRect, 30.0f);
    pillImage.outline = true;
    pillImage.outlineColor = vec4(1.0f, 1.0f, 1.0f, 0.75f);
    pillImage.outlineWidth = 4.0f;
    engine::Text& difficulty = b.Label(pill, "DifficultyText", "Easy", 42.0f, { 0.5f, 0.5f }, { 190.0f, 56.0f });
    difficulty.shadow = true;

    GameObject& chip = b.Box(bar, "Counter", { 1.0f, 0.5f }, { 250.0f, 120.0f }, { -150.0f, 0.0f });
    b.Shape(chip, CHIP, engine::UiShape::RoundedRect, 60.0f);
    engine::Image& check = b.Icon(chip, UiIcon::Check, 56.0f, GOLD, { -80.0f, 0.0f });
    check.outline = true;
    check.outlineWidth = 3.0f;
    engine::Text& counterText
        = b.Label(chip, "CounterText", "0/0", 60.0f, { 0.5f, 0.5f }, { 160.0f, 90.0f }, { 26.0f, 0.0f });
    counterText.outline = true;
    auto& counter = counterText.gameObject().AddComponent<BlockCounterUI>();
    counter.m_BlockCounterText = &counterText;
    counter.m_OnBlocksInitialized = &ctx.assets.bricksInitialized;
    counter.m_OnBlocksShipped = &ctx.assets.bricksShipped;

    // The right-hand strip of round buttons, from the top down, below the tutorial's message.
    GameObject& column = b.Box(hudObject, "SideButtons", { 1.0f, 0.0f }, { 150.0f, 480.0f }, { -92.0f, 640.0f });
    engine::Button& resetLevel
        = b.RoundButton(column, "reset-level", UiIcon::Restart, ORANGE, { 0.5f, 0.5f }, { 0.0f, -156.0f }, 124.0f);
    engine::Button& resetView
        = b.RoundButton(column, "reset-view", UiIcon::ResetView, BLUE, { 0.5f, 0.5f }, { 0.0f, 0.0f }, 124.0f);
    engine::Button& skip
        = b.RoundButton(column, "skip-level", UiIcon::Next, PURPLE, { 0.5f, 0.5f }, { 0.0f, 156.0f }, 124.0f);

    // The zoom slider down the left edge: turned a quarter counter-clockwise, so its far end
    // (0) is at the bottom and its near end (1) at the top.
    GameObject& zoomStrip = b.Box(hudObject, "ZoomStrip", { 0.0f, 0.0f }, { 110.0f, 680.0f }, { 82.0f, 810.0f });
    b.Shape(zoomStrip, BAR, engine::UiShape::RoundedRect, 55.0f, true);
    // "+" at the near end, "-" at the far end, drawn as bars.
    b.Shape(b.Box(zoomStrip, "PlusH", { 0.5f, 0.0f }, { 44.0f, 11.0f }, { 0.0f, 54.0f }), WHITE,
        engine::UiShape::RoundedRect, 5.0f);
    b.Shape(b.Box(zoomStrip, "PlusV", { 0.5f, 0.0f }, { 11.0f, 44.0f }, { 0.0f, 54.0f }), WHITE,
        engine::UiShape::RoundedRect, 5.0f);
    b.Shape(b.Box(zoomStrip, "Minus", { 0.5f, 1.0f }, { 44.0f, 11.0f }, { 0.0f, -54.0f }), WHITE,
        engine::UiShape::RoundedRect, 5.0f);
    GameObject& zoom = b.Box(zoomStrip, "zoom", { 0.5f, 0.5f }, { 500.0f, 84.0f });
    zoom.transform().SetLocalEulerAngles({ 0.0f, 0.0f, 90.0f });
    auto& slider = zoom.AddComponent<engine::Slider>();
    slider.trackThickness = 0.3f;
    slider.handleSize = 0.95f;
    slider.fillColor = GOLD;
    slider.SetValue(ctx.tuning.Get("zoomStartValue", 0.5f), false);

    // Sizes and places for the screen's shape (the positions above are the 540 x 960 design).
    if (ScreenLayout* layout = ctx.screenLayout) {
        layout->m_Canvas = canvas.GetComponent<engine::Canvas>();
        layout->m_TopBar = &bar;
        layout->m_BarButtons = { { "settings", &settingsButton->gameObject() } };
        layout->m_DifficultyPill = &pill;
        layout->m_Counter = &chip;
        layout->m_LevelLabel = &level.gameObject();
        layout->m_SideButtons = {
            { "resetLevel", &resetLevel.gameObject() },
            { "resetView", &resetView.gameObject() },
            { "skipLevel", &skip.gameObject() },
        };
        layout->m_ZoomStrip = &zoomStrip;
        layout->m_ZoomSlider = &slider;
    }

    hud.m_LevelText = &level;
    hud.m_DifficultyTxt = &difficulty;
    hud.m_DifficultyPanel = &pillImage;
    hud.m_ResetRotationBtn = &resetView;
    hud.m_ResetLevelBtn = &resetLevel;
    hud.m_NextLevelBtn = &skip;
    hud.m_ZoomSlider = &slider;
    hud.m_OnResetRotationEvent = &ctx.assets.resetRotation;
    hud.m_OnResetLevelEvent = &ctx.assets.resetLevel;
    hud.m_OnNextLevelEvent = &ctx.assets.nextLevel;
    hud.m_SliderFloatVariable = &ctx.assets.zoomValue;
    hud.m_DifficultyToColorDict = LoadDifficultyColors(ctx.tuning);
    return hud;
}

void BuildSettings(HudBuilder& b, GameObject& canvas, engine::Button& openButton)
{
    GameObject& root = b.Fill(canvas, "Settings");
    auto& settings = root.AddComponent<SettingsScreen>();
    // A sheet over the boxes, so the figure stays in sight while symbols are switched.
    auto [panel, sheet]
        = b.Panel(root, "SettingsPanel", { .cardSize = { 1000.0f, 800.0f }, .bottomSheet = true, .dimAlpha = 0.3f });
    GameObject* card = &sheet;
    panel.SetActive(false);

    b.Label(*card, "Title", "Settings", 80.0f, { 0.5f, 0.0f }, { 600.0f, 110.0f }, { 0.0f, 90.0f }, INK);
    engine::Button& close
        = b.RoundButton(*card, "settings-close", UiIcon::Close, RED, { 1.0f, 0.0f }, { -90.0f, 90.0f }, 100.0f);

    struct Row {
        GameSetting setting;
        const char* name;
        const char* label;
        UiIcon onIcon;
        UiIcon offIcon;
        vec4 color;
    };
    const Row rows[] = {
        { GameSetting::Sound, "sound", "Sound", UiIcon::SoundOn, UiIcon::SoundOff, BLUE },
        { GameSetting::Haptics, "haptics", "Haptics", UiIcon::Vibrate, UiIcon::Vibrate, PURPLE },
        { GameSetting::Symbols, "symbols", "Colour symbols", UiIcon::Star, UiIcon::Star, ORANGE },
    };
    float y = 235.0f;
    for (const Row& r : rows) {
        GameObject& line = b.Box(*card, std::string("Row_") + r.label, { 0.5f, 0.0f }, { 880.0f, 150.0f }, { 0.0f, y });
        b.Shape(line, vec4(0.93f, 0.95f, 1.0f, 1.0f), engine::UiShape::RoundedRect, 48.0f);
        GameObject& badge = b.Box(line, "Badge", { 0.0f, 0.5f }, { 112.0f, 112.0f }, { 82.0f, 0.0f });
        b.Shape(badge, r.color, engine::UiShape::Circle);
        engine::Image& icon = b.Icon(badge, r.onIcon, 66.0f);
        engine::Text& label
            = b.Label(line, "Label", r.label, 58.0f, { 0.0f, 0.5f }, { 380.0f, 90.0f }, { 350.0f, 0.0f }, INK);
        label.alignment = engine::TextAlign::Left;

        GameObject& toggleObject = b.Box(line, r.name, { 1.0f, 0.5f }, { 200.0f, 100.0f }, { -120.0f, 0.0f });
        engine::Image& toggleBg = b.Shape(toggleObject, GREEN, engine::UiShape::RoundedRect, 50.0f, true);
        auto& toggleButton = toggleObject.AddComponent<engine::Button>();
        engine::Text& state = b.Label(toggleObject, "State", "ON", 52.0f, { 0.5f, 0.5f }, { 180.0f, 80.0f });
        state.shadow = true;

        SettingsScreen::Toggle toggle;
        toggle.setting = r.setting;
        toggle.button = &toggleButton;
        toggle.background = &toggleBg;
        toggle.stateLabel = &state;
        if (r.onIcon != r.offIcon) {
            toggle.icon = &icon;
            toggle.onIcon = r.onIcon;
            toggle.offIcon = r.offIcon;
        }
        settings.m_Toggles.push_back(toggle);
        y += 170.0f;
    }
    engine::Text& hint = b.Label(*card, "Hint", "A shape for each colour on every brick and box", 38.0f, { 0.5f, 1.0f },
        { 860.0f, 60.0f }, { 0.0f, -54.0f }, SLATE);
    hint.bold = false;

    settings.m_Panel = &panel;
    settings.m_OpenButton = &openButton;
    settings.m_CloseButton = &close;
    settings.offColor = SLATE;
    settings.onColor = GREEN;
}

// What one result panel shows.
struct ResultPanelOptions {
    std::string name; // the panel object's name
    std::string title;
    std::string line; // the smaller line under the title
    UiIcon badgeIcon = UiIcon::Star;
    vec4 badgeColor = GOLD;
    std::string buttonName; // the button object's name, which scripts press
    std::string buttonText;
    UiIcon buttonIcon = UiIcon::Next;
    vec4 buttonColor = GREEN;
};

// Where a result panel's parts sit on its card, in canvas units (tops measured from the
// card's top edge).
struct ResultPanelLayout {
    vec2 cardSize { 880.0f, 720.0f };
    float badgeSize = 220.0f; // the round badge, centred on the card's top edge
    float badgeIconSize = 130.0f;
    float badgeRimWidth = 10.0f;
    float titleFontSize = 96.0f;
    vec2 titleSize { 780.0f, 120.0f };
    float titleTop = 220.0f;
    float lineFontSize = 50.0f;
    vec2 lineSize { 760.0f, 80.0f };
    float lineTop = 330.0f;
    float buttonBelowCentre = 180.0f;
};
constexpr ResultPanelLayout RESULT_LAYOUT {};

template <class Screen> struct ResultPanel {
    Screen& screen;
    engine::Button& button;
};

// A result panel: a title, a line, a badge above the card and one big button.
template <class Screen>
ResultPanel<Screen> BuildResultPanel(HudBuilder& b, GameObject& canvas, const ResultPanelOptions& o)
{
    const ResultPanelLayout& l = RESULT_LAYOUT;
    auto [panel, card] = b.Panel(canvas, o.name, { .cardSize = l.cardSize });
    auto& screen = panel.AddComponent<Screen>();
    panel.SetActive(false);

    GameObject& badge = b.Box(card, "Badge", { 0.5f, 0.0f }, { l.badgeSize, l.badgeSize }, { 0.0f, 0.0f });
    engine::Image& badgeImage = b.Shape(badge, o.badgeColor, engine::UiShape::Circle, 0.0f, true);
    badgeImage.outline = true;
    badgeImage.outlineColor = WHITE;
    badgeImage.outlineWidth = l.badgeRimWidth;
    b.Icon(badge, o.badgeIcon, l.badgeIconSize);

    b.Label(card, "Title", o.title, l.titleFontSize, { 0.5f, 0.0f }, l.titleSize, { 0.0f, l.titleTop }, INK);
    engine::Text& sub
        = b.Label(card, "Line", o.line, l.lineFontSize, { 0.5f, 0.0f }, l.lineSize, { 0.0f, l.lineTop }, SLATE);
    sub.bold = false;
    engine::Button& button
        = b.BigButton(card, o.buttonName, o.buttonText, o.buttonIcon, o.buttonColor, { 0.0f, l.buttonBelowCentre });
    return { screen, button };
}

LoadingScreen& BuildLoading(HudBuilder& b, GameObject& canvas)
{
    GameObject& panel = b.Fill(canvas, "Loading");
    engine::Image& bg = b.Shape(panel, vec4(0.1f, 0.13f, 0.27f, 1.0f), engine::UiShape::Rect);
    bg.raycastTarget = true;
    auto& screen = panel.AddComponent<LoadingScreen>();
    GameObject& spinner = b.Box(panel, "Badge", { 0.5f, 0.5f }, { 200.0f, 200.0f }, { 0.0f, -80.0f });
    b.Shape(spinner, GOLD, engine::UiShape::Circle, 0.0f, true);
    b.Icon(spinner, UiIcon::Restart, 120.0f);
    engine::Text& text
        = b.Label(panel, "Text", "Loading...", 80.0f, { 0.5f, 0.5f }, { 700.0f, 120.0f }, { 0.0f, 110.0f });
    text.shadow = true;
    panel.SetActive(false);
    return screen;
}
} // namespace

void BuildHud(SceneContext& ctx)
{
    HudBuilder b(ctx);
    GameObject& display = BuildCanvas(b, "HUDCanvas", DISPLAY_SORT_ORDER);
    engine::Button* settingsButton = nullptr;
    GamehudScreen& hud = BuildDisplay(b, display, settingsButton);

    GameObject& panels = BuildCanvas(b, "PanelCanvas", PANEL_SORT_ORDER);
    BuildSettings(b, panels, *settingsButton);
    const auto won = BuildResultPanel<LevelCompletedScreen>(b, panels,
        { .name = "GameWon",
            .title = "Level Complete!",
            .line = "Every brick is packed",
            .badgeIcon = UiIcon::Star,
            .badgeColor = GOLD,
            .buttonName = "next-level",
            .buttonText = "Next Level",
            .buttonIcon = UiIcon::Next,
            .buttonColor = GREEN });
    const auto lost = BuildResultPanel<GameOverScreen>(b, panels,
        { .name = "GameOver",
            .title = "Out of Space",
            .line = "No free hold positions left",
            .badgeIcon = UiIcon::Cross,
            .badgeColor = RED,
            .buttonName = "retry",
            .buttonText = "Try Again",
            .buttonIcon = UiIcon::Restart,
            .buttonColor = ORANGE });
    LoadingScreen& loading = BuildLoading(b, panels);

    ctx.scene.CreateObject("ColorSymbolPainter").AddComponent<ColorSymbolPainter>();

    if (!ctx.uiManager) {
        engine::Log::Error("BuildHud: the scene has no UIManager; the panels are built but nothing shows them");
        return;
    }
    UIManager& ui = *ctx.uiManager;
    ui.panels = {
        { UIPanelType::GameHUD, &hud },
        { UIPanelType::GameOver, &lost.screen },
        { UIPanelType::GameWon, &won.screen },
        { UIPanelType::LoadingScreen, &loading },
    };
    ui.m_RetryButtons = { &won.button };
    ui.m_GameOverButtons = { &lost.button };
}
