#include "game/scene/ComfortsSetup.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
#include "game/scene/HudBuilder.h"
#include "game/scene/OnboardingSetup.h"
#include "game/scene/SceneContext.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/Tuning.h"

namespace {
using namespace hud;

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

void BuildHint(SceneContext& ctx, GameObject& hud)
{
    HudBuilder b(ctx);
    GameObject* column = Child(hud, "SideButtons");
    if (!column) {
        engine::Log::Error("BuildComforts: the display has no button strip; no hint button");
        return;
    }
    engine::Button& button
        = b.RoundButton(*column, "hint", UiIcon::Bulb, BULB, { 0.5f, 0.5f }, { 0.0f, 312.0f }, 124.0f);
    GameObject& badge = b.Box(button.gameObject(), "Count", { 0.5f, 0.5f }, { 58.0f, 58.0f }, { 46.0f, -46.0f });
    engine::Image& badgeImage = b.Shape(badge, RED, engine::UiShape::Circle);
    badgeImage.outline = true;
    badgeImage.outlineColor = WHITE;
    badgeImage.outlineWidth = 4.0f;
    engine::Text& count = b.Label(badge, "CountText", "3", 40.0f, { 0.5f, 0.5f }, { 56.0f, 56.0f }, {}, WHITE);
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
    recorder.m_GameManager = ctx.gameManager;
    recorder.m_LevelManager = ctx.levelManager;
    return recorder;
}

void BuildWinRecord(SceneContext& ctx, PlayRecorder& recorder)
{
    HudBuilder b(ctx);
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
    GameObject& record = b.Box(*card, "Record", { 0.5f, 0.0f }, { 780.0f, 220.0f }, { 0.0f, 510.0f });
    auto& view = card->AddComponent<WinRecordView>();
    view.m_Recorder = &recorder;
    for (int i = 0; i < 3; ++i) {
        engine::Image& star = b.Icon(
            record, UiIcon::Star, i == 1 ? 110.0f : 90.0f, GOLD, { (i - 1) * 120.0f, i == 1 ? -58.0f : -48.0f });
        star.outline = true;
        star.outlineColor = vec4(0.0f, 0.0f, 0.0f, 0.15f);
        star.outlineWidth = 4.0f;
        view.m_Stars[static_cast<std::size_t>(i)] = &star;
    }
    view.m_TimeLabel = &b.Label(record, "Time", "", 46.0f, { 0.5f, 0.5f }, { 760.0f, 60.0f }, { 0.0f, 36.0f }, INK);
    view.m_WaitLabel = &b.Label(record, "Waited", "", 46.0f, { 0.5f, 0.5f }, { 760.0f, 60.0f }, { 0.0f, 96.0f }, SLATE);
    GameObject& best = b.Box(*card, "NewBest", { 1.0f, 0.0f }, { 260.0f, 84.0f }, { -110.0f, 60.0f });
    best.transform().SetLocalEulerAngles({ 0.0f, 0.0f, -12.0f });
    engine::Image& bestImage = b.Shape(best, RED, engine::UiShape::RoundedRect, 42.0f);
    bestImage.shadow = true;
    b.Label(best, "Text", "New best!", 46.0f, { 0.5f, 0.5f }, { 240.0f, 70.0f }, {}, WHITE).shadow = true;
    view.m_NewBest = &best;
}

// The map's rows, one for every catalogue level (the whole catalogue is read for them), in
// the map's scrolled content.
std::vector<LevelMapScreen::Row> MakeMapRows(
    SceneContext& ctx, LevelManager& levels, LevelMapScreen& map, engine::UiRect& contentRect)
{
    HudBuilder b(ctx);
    const int count = levels.GetLevelCount();
    contentRect.sizeDelta = { 0.0f, count * ROW_HEIGHT };
    GameObject& content = contentRect.gameObject();
    std::vector<LevelMapScreen::Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    const std::string thumbnails = ctx.setup.contentDir + "/thumbnails/";
    for (int i = 0; i < count; ++i) {
        const LevelObject& level = levels.CatalogueLevel(i);
        GameObject& row = ctx.scene.CreateObject("map-level-" + std::to_string(i), &content.transform());
        auto& rowRect = row.AddComponent<engine::UiRect>();
        rowRect.anchorMin = { 0.0f, 0.0f };
        rowRect.anchorMax = { 1.0f, 0.0f };
        rowRect.pivot = { 0.5f, 0.0f };
        rowRect.sizeDelta = { -16.0f, ROW_HEIGHT - 16.0f };
        rowRect.anchoredPosition = { 0.0f, i * ROW_HEIGHT + 8.0f };
        LevelMapScreen::Row entry;
        entry.background = &b.Shape(row, map.rowColor, engine::UiShape::RoundedRect, 40.0f);
        entry.button = &row.AddComponent<engine::Button>();

        const std::string stem = std::filesystem::path(levels.LevelFileName(i)).stem().string();
        engine::Image& thumb = b.Shape(b.Box(row, "Thumbnail", { 0.0f, 0.5f }, { 144.0f, 144.0f }, { 92.0f, 0.0f }),
            vec4(1.0f), engine::UiShape::Picture, 28.0f);
        thumb.picture = thumbnails + stem + ".png";

        engine::Text& name = b.Label(row, "Name", std::to_string(i + 1) + ". " + level.LevelName(), 50.0f,
            { 0.0f, 0.5f }, { 470.0f, 64.0f }, { 425.0f, -30.0f }, INK);
        name.alignment = engine::TextAlign::Left;
        GameObject& pill = b.Box(row, "Difficulty", { 0.0f, 0.5f }, { 170.0f, 52.0f }, { 275.0f, 38.0f });
        const vec4 pillColor = level.Difficulty == LevelDifficulty::Easy ? GREEN
            : level.Difficulty == LevelDifficulty::Medium                ? ORANGE
                                                                         : RED;
        b.Shape(pill, pillColor, engine::UiShape::RoundedRect, 26.0f);
        b.Label(pill, "Text", ToString(level.Difficulty), 36.0f, { 0.5f, 0.5f }, { 160.0f, 48.0f }, {}, WHITE).shadow
            = true;
        for (int s = 0; s < 3; ++s) {
            entry.stars[static_cast<std::size_t>(s)]
                = &b.Icon(row, UiIcon::Star, 52.0f, map.starOffColor, { 60.0f + s * 58.0f, 38.0f });
        }
        GameObject& tick = b.Box(row, "Won", { 1.0f, 0.5f }, { 84.0f, 84.0f }, { -80.0f, 0.0f });
        b.Shape(tick, GREEN, engine::UiShape::Circle);
        b.Icon(tick, UiIcon::Check, 52.0f, WHITE);
        GameObject& lock = b.Box(row, "Locked", { 1.0f, 0.5f }, { 84.0f, 84.0f }, { -80.0f, 0.0f });
        b.Icon(lock, UiIcon::Lock, 70.0f, SLATE);
        entry.tick = &tick;
        entry.lock = &lock;
        rows.push_back(entry);
    }
    return rows;
}

void BuildMap(SceneContext& ctx, GameObject& hud)
{
    HudBuilder b(ctx);
    GameObject* bar = Child(hud, "TopBar");
    GameObject* won = ScreenObject(ctx, UIPanelType::GameWon);
    engine::Transform* panelCanvas = won ? won->transform().Parent() : nullptr;
    LevelManager* levels = ctx.levelManager;
    if (!bar || !panelCanvas || !levels) {
        engine::Log::Error("BuildComforts: the display has no top bar or panel canvas; no level map");
        return;
    }
    engine::Button& open = b.RoundButton(*bar, "map", UiIcon::Map, TEAL, { 0.0f, 0.5f }, { 226.0f, 0.0f }, 104.0f);
    if (ScreenLayout* layout = ctx.screenLayout) {
        layout->m_BarButtons.push_back({ "map", &open.gameObject() });
    }

    GameObject& root = ctx.scene.CreateObject("LevelMap", panelCanvas);
    root.AddComponent<engine::UiRect>().SetStretched();
    auto& map = root.AddComponent<LevelMapScreen>();
    GameObject& panel = ctx.scene.CreateObject("LevelMapPanel", &root.transform());
    panel.AddComponent<engine::UiRect>().SetStretched();
    b.Shape(panel, DIM, engine::UiShape::Rect).raycastTarget = true;

    GameObject& card = ctx.scene.CreateObject("Card", &panel.transform());
    card.AddComponent<engine::UiRect>().SetStretched(40.0f, 150.0f, 40.0f, 90.0f);
    b.Shape(card, WHITE, engine::UiShape::RoundedRect, 64.0f).shadow = true;
    b.Label(card, "Title", "Levels", 84.0f, { 0.5f, 0.0f }, { 600.0f, 110.0f }, { 0.0f, 90.0f }, INK);
    engine::Button& close
        = b.RoundButton(card, "map-close", UiIcon::Close, RED, { 1.0f, 0.0f }, { -90.0f, 90.0f }, 100.0f);

    GameObject& viewport = ctx.scene.CreateObject("MapList", &card.transform());
    viewport.AddComponent<engine::UiRect>().SetStretched(24.0f, 170.0f, 24.0f, 30.0f);
    b.Shape(viewport, vec4(0.0f), engine::UiShape::Rect).raycastTarget = true;
    auto& scroll = viewport.AddComponent<engine::ScrollView>();
    GameObject& content = ctx.scene.CreateObject("Content", &viewport.transform());
    auto& contentRect = content.AddComponent<engine::UiRect>();
    contentRect.anchorMin = { 0.0f, 0.0f };
    contentRect.anchorMax = { 1.0f, 0.0f };
    contentRect.pivot = { 0.5f, 0.0f };
    scroll.content = &contentRect;

    // Made when the map first opens: the scene, the setup, the assets and the tuning outlive
    // the map; the catalogue and the content outlive it too (the content is the map's own).
    map.m_MakeRows = [scene = &ctx.scene, setup = &ctx.setup, assets = &ctx.assets, tuning = &ctx.tuning,
                         levels = engine::Ref<LevelManager>(levels), map = engine::Ref<LevelMapScreen>(map),
                         contentRect = engine::Ref<engine::UiRect>(contentRect)]() {
        LevelManager* catalogue = levels.Get();
        LevelMapScreen* screen = map.Get();
        engine::UiRect* rect = contentRect.Get();
        if (!catalogue || !screen || !rect) {
            return std::vector<LevelMapScreen::Row> {};
        }
        SceneContext later { *scene, *setup, *assets, *tuning };
        return MakeMapRows(later, *catalogue, *screen, *rect);
    };
    map.m_Panel = &panel;
    map.m_Scroll = &scroll;
    map.m_OpenButton = &open;
    map.m_CloseButton = &close;
    map.m_GameManager = ctx.gameManager;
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
