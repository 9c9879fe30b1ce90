#include "game/scene/ComfortsSetup.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/boxes/BlockSorter.h"
#include "game/comforts/HintGiver.h"
#include "game/comforts/LevelMapScreen.h"
#include "game/comforts/PlayRecorder.h"
#include "game/comforts/WinRecordView.h"
#include "game/common/LevelTypes.h"
#include "game/flow/AutoPlayer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"
#include "game/onboarding/OnboardingHandPointer.h"
#include "game/presentation/BaseUIScreen.h"
#include "game/presentation/UIManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/OnboardingSetup.h"
#include "game/scene/SceneContext.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/Tuning.h"

namespace {
using engine::GameObject;
using engine::UiIcon;
using glm::vec2;
using glm::vec4;

const vec4 INK { 0.13f, 0.16f, 0.3f, 1.0f };
const vec4 WHITE { 1.0f, 1.0f, 1.0f, 1.0f };
const vec4 SLATE { 0.45f, 0.5f, 0.66f, 1.0f };
const vec4 DIM { 0.04f, 0.05f, 0.12f, 0.62f };
const vec4 BULB { 1.0f, 0.74f, 0.16f, 1.0f };
const vec4 TEAL { 0.16f, 0.7f, 0.66f, 1.0f };
const vec4 RED { 0.94f, 0.3f, 0.34f, 1.0f };
const vec4 GREEN { 0.3f, 0.8f, 0.42f, 1.0f };
const vec4 ORANGE { 1.0f, 0.62f, 0.16f, 1.0f };
const vec4 GOLD { 1.0f, 0.8f, 0.2f, 1.0f };

// Between the display (0) and the tutorial's guides (10): the hint's hand.
constexpr int HINT_CANVAS_SORT_ORDER = 5;
constexpr float ROW_HEIGHT = 180.0f;

GameObject* Child(GameObject& parent, std::string_view name)
{
    for (engine::Transform* t : parent.transform().Children()) {
        if (t->gameObject().Name() == name) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

GameObject& Box(
    SceneContext& ctx, GameObject& parent, const std::string& name, vec2 anchor, vec2 size, vec2 position = vec2(0.0f))
{
    GameObject& o = ctx.scene.CreateObject(name, &parent.transform());
    o.AddComponent<engine::UiRect>().SetCentered(anchor, size, position);
    return o;
}

engine::Image& Shape(GameObject& o, vec4 color, engine::UiShape shape, float corner = 32.0f)
{
    auto& image = o.AddComponent<engine::Image>();
    image.color = color;
    image.shape = shape;
    image.cornerRadius = corner;
    return image;
}

engine::Image& Icon(SceneContext& ctx, GameObject& parent, UiIcon icon, float size, vec4 color, vec2 position = {})
{
    engine::Image& image
        = Shape(Box(ctx, parent, "Icon", { 0.5f, 0.5f }, { size, size }, position), color, engine::UiShape::Icon);
    image.icon = icon;
    return image;
}

engine::Text& Label(SceneContext& ctx, GameObject& parent, const std::string& name, const std::string& text,
    float fontSize, vec2 anchor, vec2 size, vec2 position, vec4 color)
{
    engine::Text& t = Box(ctx, parent, name, anchor, size, position).AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = true;
    t.wrap = false;
    return t;
}

// A round icon button in the display's look: a circle with a light rim and a soft shadow.
engine::Button& RoundButton(SceneContext& ctx, GameObject& parent, const std::string& name, UiIcon icon, vec4 color,
    vec2 anchor, vec2 pos, float size)
{
    GameObject& b = Box(ctx, parent, name, anchor, { size, size }, pos);
    engine::Image& bg = Shape(b, color, engine::UiShape::Circle);
    bg.shadow = true;
    bg.outline = true;
    bg.outlineColor = vec4(1.0f, 1.0f, 1.0f, 0.85f);
    bg.outlineWidth = 5.0f;
    auto& button = b.AddComponent<engine::Button>();
    engine::Image& glyph = Icon(ctx, b, icon, size * 0.56f, WHITE);
    glyph.outline = true;
    glyph.outlineColor = vec4(0.0f, 0.0f, 0.0f, 0.18f);
    glyph.outlineWidth = 4.0f;
    return button;
}

GameObject* ScreenObject(const SceneContext& ctx, UIPanelType type)
{
    if (!ctx.uiManager) {
        return nullptr;
    }
    for (const auto& panel : ctx.uiManager->panels) {
        if (panel.type == type && panel.Screen) {
            return &panel.Screen->gameObject();
        }
    }
    return nullptr;
}

// The game manager and the catalogue that outlive the reload (a reload's own copies destroy
// themselves).
GameManager* LastingGameManager(const SceneContext& ctx)
{
    GameManager* lasting = GameManager::Instance();
    return lasting ? lasting : ctx.gameManager;
}

void BuildHint(SceneContext& ctx, GameObject& hud)
{
    GameObject* column = Child(hud, "SideButtons");
    if (!column) {
        engine::Log::Error("BuildComforts: the display has no button strip; no hint button");
        return;
    }
    engine::Button& button
        = RoundButton(ctx, *column, "hint", UiIcon::Bulb, BULB, { 0.5f, 0.5f }, { 0.0f, 312.0f }, 124.0f);
    GameObject& badge = Box(ctx, button.gameObject(), "Count", { 0.5f, 0.5f }, { 58.0f, 58.0f }, { 46.0f, -46.0f });
    engine::Image& badgeImage = Shape(badge, RED, engine::UiShape::Circle);
    badgeImage.outline = true;
    badgeImage.outlineColor = WHITE;
    badgeImage.outlineWidth = 4.0f;
    engine::Text& count = Label(ctx, badge, "CountText", "3", 40.0f, { 0.5f, 0.5f }, { 56.0f, 56.0f }, {}, WHITE);
    // The strip's layout places and sizes it with the others, on every screen shape.
    if (ScreenLayout* layout = ctx.screenLayout) {
        layout->m_SideButtons.push_back({ "hint", &button.gameObject() });
    }

    GameObject& canvasObject = ctx.scene.CreateObject("HintCanvas");
    canvasObject.AddComponent<engine::Canvas>().sortOrder = HINT_CANVAS_SORT_ORDER;
    OnboardingHandPointer& hand = BuildHandGuide(ctx, canvasObject);

    GameObject& advisorObject = ctx.scene.CreateObject("HintAdvisor");
    auto& advisor = advisorObject.AddComponent<AutoPlayer>();
    advisor.m_Gameplay = ctx.gameplayManager;
    advisor.SetEnabled(false);

    auto& hint = ctx.scene.CreateObject("HintGiver").AddComponent<HintGiver>();
    hint.m_Gameplay = ctx.gameplayManager;
    hint.m_Advisor = &advisor;
    hint.m_HandPointer = &hand;
    hint.m_Button = &button;
    hint.m_CountLabel = &count;
    hint.hintsPerLevel = ctx.tuning.Get("hintsPerLevel", 3);
    button.onClick.Add([ref = engine::Ref<HintGiver>(&hint)] {
        if (HintGiver* h = ref.Get()) {
            h->RequestHint();
        }
    });
}

PlayRecorder& BuildRecorder(SceneContext& ctx)
{
    auto& recorder = ctx.scene.CreateObject("PlayRecorder").AddComponent<PlayRecorder>();
    recorder.m_BlockSorter = ctx.blockSorter;
    GameManager* manager = LastingGameManager(ctx);
    recorder.m_GameManager = manager;
    recorder.m_LevelManager = manager ? manager->GetLevelManager() : nullptr;
    return recorder;
}

void BuildWinRecord(SceneContext& ctx, PlayRecorder& recorder)
{
    GameObject* won = ScreenObject(ctx, UIPanelType::GameWon);
    // The card stands in the panel's safe-area node.
    GameObject* safe = won ? Child(*won, "Safe") : nullptr;
    GameObject* card = safe ? Child(*safe, "Card") : nullptr;
    if (!card) {
        engine::Log::Error("BuildComforts: the win panel has no card; no record is shown on it");
        return;
    }
    // The card grows downwards to make room below its line; the big button moves with it.
    const float extra = 230.0f;
    if (auto* rect = card->GetComponent<engine::UiRect>()) {
        rect->sizeDelta.y += extra;
    }
    for (engine::Transform* t : card->transform().Children()) {
        if (t->gameObject().GetComponent<engine::Button>()) {
            t->gameObject().GetComponent<engine::UiRect>()->anchoredPosition.y += extra * 0.5f;
        }
    }
    GameObject& record = Box(ctx, *card, "Record", { 0.5f, 0.0f }, { 780.0f, 220.0f }, { 0.0f, 510.0f });
    auto& view = card->AddComponent<WinRecordView>();
    view.m_Recorder = &recorder;
    for (int i = 0; i < 3; ++i) {
        engine::Image& star = Icon(
            ctx, record, UiIcon::Star, i == 1 ? 110.0f : 90.0f, GOLD, { (i - 1) * 120.0f, i == 1 ? -58.0f : -48.0f });
        star.outline = true;
        star.outlineColor = vec4(0.0f, 0.0f, 0.0f, 0.15f);
        star.outlineWidth = 4.0f;
        view.m_Stars[static_cast<std::size_t>(i)] = &star;
    }
    view.m_TimeLabel = &Label(ctx, record, "Time", "", 46.0f, { 0.5f, 0.5f }, { 760.0f, 60.0f }, { 0.0f, 36.0f }, INK);
    view.m_WaitLabel
        = &Label(ctx, record, "Waited", "", 46.0f, { 0.5f, 0.5f }, { 760.0f, 60.0f }, { 0.0f, 96.0f }, SLATE);
    GameObject& best = Box(ctx, *card, "NewBest", { 1.0f, 0.0f }, { 260.0f, 84.0f }, { -110.0f, 60.0f });
    best.transform().SetLocalEulerAngles({ 0.0f, 0.0f, -12.0f });
    engine::Image& bestImage = Shape(best, RED, engine::UiShape::RoundedRect, 42.0f);
    bestImage.shadow = true;
    Label(ctx, best, "Text", "New best!", 46.0f, { 0.5f, 0.5f }, { 240.0f, 70.0f }, {}, WHITE).shadow = true;
    view.m_NewBest = &best;
}

void BuildMap(SceneContext& ctx, GameObject& hud)
{
    GameObject* bar = Child(hud, "TopBar");
    GameObject* won = ScreenObject(ctx, UIPanelType::GameWon);
    engine::Transform* panelCanvas = won ? won->transform().Parent() : nullptr;
    GameManager* manager = LastingGameManager(ctx);
    LevelManager* levels = manager ? manager->GetLevelManager() : nullptr;
    if (!bar || !panelCanvas || !levels) {
        engine::Log::Error("BuildComforts: the display has no top bar or panel canvas; no level map");
        return;
    }
    engine::Button& open = RoundButton(ctx, *bar, "map", UiIcon::Map, TEAL, { 0.0f, 0.5f }, { 226.0f, 0.0f }, 104.0f);
    if (ScreenLayout* layout = ctx.screenLayout) {
        layout->m_BarButtons.push_back({ "map", &open.gameObject() });
    }

    GameObject& root = ctx.scene.CreateObject("LevelMap", panelCanvas);
    root.AddComponent<engine::UiRect>().SetStretched();
    auto& map = root.AddComponent<LevelMapScreen>();
    GameObject& panel = ctx.scene.CreateObject("LevelMapPanel", &root.transform());
    panel.AddComponent<engine::UiRect>().SetStretched();
    Shape(panel, DIM, engine::UiShape::Rect).raycastTarget = true;

    GameObject& card = ctx.scene.CreateObject("Card", &panel.transform());
    card.AddComponent<engine::UiRect>().SetStretched(40.0f, 150.0f, 40.0f, 90.0f);
    Shape(card, WHITE, engine::UiShape::RoundedRect, 64.0f).shadow = true;
    Label(ctx, card, "Title", "Levels", 84.0f, { 0.5f, 0.0f }, { 600.0f, 110.0f }, { 0.0f, 90.0f }, INK);
    engine::Button& close
        = RoundButton(ctx, card, "map-close", UiIcon::Close, RED, { 1.0f, 0.0f }, { -90.0f, 90.0f }, 100.0f);

    GameObject& viewport = ctx.scene.CreateObject("MapList", &card.transform());
    viewport.AddComponent<engine::UiRect>().SetStretched(24.0f, 170.0f, 24.0f, 30.0f);
    Shape(viewport, vec4(0.0f), engine::UiShape::Rect).raycastTarget = true;
    auto& scroll = viewport.AddComponent<engine::ScrollView>();
    GameObject& content = ctx.scene.CreateObject("Content", &viewport.transform());
    auto& contentRect = content.AddComponent<engine::UiRect>();
    const int count = levels->GetLevelCount();
    contentRect.anchorMin = { 0.0f, 0.0f };
    contentRect.anchorMax = { 1.0f, 0.0f };
    contentRect.pivot = { 0.5f, 0.0f };
    contentRect.sizeDelta = { 0.0f, count * ROW_HEIGHT };
    scroll.content = &contentRect;

    const std::string thumbnails = ctx.setup.contentDir + "/thumbnails/";
    for (int i = 0; i < count; ++i) {
        const LevelObject& level = levels->CatalogueLevel(i);
        GameObject& row = ctx.scene.CreateObject("map-level-" + std::to_string(i), &content.transform());
        auto& rowRect = row.AddComponent<engine::UiRect>();
        rowRect.anchorMin = { 0.0f, 0.0f };
        rowRect.anchorMax = { 1.0f, 0.0f };
        rowRect.pivot = { 0.5f, 0.0f };
        rowRect.sizeDelta = { -16.0f, ROW_HEIGHT - 16.0f };
        rowRect.anchoredPosition = { 0.0f, i * ROW_HEIGHT + 8.0f };
        LevelMapScreen::Row entry;
        entry.background = &Shape(row, map.rowColor, engine::UiShape::RoundedRect, 40.0f);
        entry.button = &row.AddComponent<engine::Button>();

        const std::string stem = std::filesystem::path(levels->LevelFileName(i)).stem().string();
        engine::Image& thumb = Shape(Box(ctx, row, "Thumbnail", { 0.0f, 0.5f }, { 144.0f, 144.0f }, { 92.0f, 0.0f }),
            vec4(1.0f), engine::UiShape::Picture, 28.0f);
        thumb.picture = thumbnails + stem + ".png";

        engine::Text& name = Label(ctx, row, "Name", std::to_string(i + 1) + ". " + level.LevelName(), 50.0f,
            { 0.0f, 0.5f }, { 470.0f, 64.0f }, { 425.0f, -30.0f }, INK);
        name.alignment = engine::TextAlign::Left;
        GameObject& pill = Box(ctx, row, "Difficulty", { 0.0f, 0.5f }, { 170.0f, 52.0f }, { 275.0f, 38.0f });
        const vec4 pillColor = level.Difficulty == LevelDifficulty::Easy ? GREEN
            : level.Difficulty == LevelDifficulty::Medium                ? ORANGE
                                                                         : RED;
        Shape(pill, pillColor, engine::UiShape::RoundedRect, 26.0f);
        Label(ctx, pill, "Text", ToString(level.Difficulty), 36.0f, { 0.5f, 0.5f }, { 160.0f, 48.0f }, {}, WHITE).shadow
            = true;
        for (int s = 0; s < 3; ++s) {
            entry.stars[static_cast<std::size_t>(s)]
                = &Icon(ctx, row, UiIcon::Star, 52.0f, map.starOffColor, { 60.0f + s * 58.0f, 38.0f });
        }
        GameObject& tick = Box(ctx, row, "Won", { 1.0f, 0.5f }, { 84.0f, 84.0f }, { -80.0f, 0.0f });
        Shape(tick, GREEN, engine::UiShape::Circle);
        Icon(ctx, tick, UiIcon::Check, 52.0f, WHITE);
        GameObject& lock = Box(ctx, row, "Locked", { 1.0f, 0.5f }, { 84.0f, 84.0f }, { -80.0f, 0.0f });
        Icon(ctx, lock, UiIcon::Lock, 70.0f, SLATE);
        entry.tick = &tick;
        entry.lock = &lock;
        map.m_Rows.push_back(entry);
    }
    map.m_Panel = &panel;
    map.m_Scroll = &scroll;
    map.m_OpenButton = &open;
    map.m_CloseButton = &close;
    map.m_GameManager = manager;
    map.m_LevelManager = levels;
    map.rowHeight = ROW_HEIGHT;
    panel.SetActive(false);
}
} // namespace

void BuildComforts(SceneContext& ctx)
{
    GameObject* hud = ScreenObject(ctx, UIPanelType::GameHUD);
    if (!hud) {
        engine::Log::Error("BuildComforts: the scene has no display; no hint, map or record");
        return;
    }
    BuildHint(ctx, *hud);
    PlayRecorder& recorder = BuildRecorder(ctx);
    BuildWinRecord(ctx, recorder);
    BuildMap(ctx, *hud);
}
