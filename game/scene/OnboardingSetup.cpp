/*
 * Builds the tutorial's objects and wires them to what earlier scene parts left in the context.
 * The canvas comes first, then its message panel and hand guide, because the screen layout, the
 * onboarding manager and the tutorial script are afterwards given pointers to these. A missing
 * layout is skipped and a missing manager is logged as a warning, so the build runs through either
 * way. The tutorial level's description comes from a cached read of the content folder and decides
 * two things: which level the layout reserves message room for, and whether a link to the script
 * is created at all.
 */
#include "game/scene/OnboardingSetup.h"

#include <map>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/core/CoreSystems.h"
#include "game/input/SwipeRotateCameraRelative.h"
#include "game/input/TapNotifier.h"
#include "game/onboarding/OnboardingHandPointer.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/onboarding/OnboardingMessageHandler.h"
#include "game/onboarding/ZezodOdudovuOnboarding.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneContext.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/ScreenTapRelay.h"
#include "game/scene/Tuning.h"
#include "game/scene/TutorialLevelLink.h"

namespace {
using engine::GameObject;
using glm::vec2;
using glm::vec4;

const vec4 PANEL { 0.1f, 0.13f, 0.27f, 0.9f };
const vec4 INK { 0.13f, 0.16f, 0.3f, 1.0f };
const vec4 WHITE { 1.0f, 1.0f, 1.0f, 1.0f };

// Above the in-game display and its panels.
constexpr int CANVAS_SORT_ORDER = 10;
// After the gameplay manager's start step (order 0), which switches the orbit on.
constexpr int TUTORIAL_EXECUTION_ORDER = 100;

constexpr float HAND_SIZE = 190.0f;
// The hand icon's wrist (bottom) and fingertip (top) in its unit square, y down.
constexpr vec2 HAND_WRIST { 0.1f, 0.44f };
// Both points are offsets from the icon's centre, in shares of its size. From wrist to tip is
// (-0.16, -0.90), so at rest the finger points almost straight up.
constexpr vec2 HAND_TIP { -0.06f, -0.46f };

// Makes a child of parent with a fixed size, placed by its centre relative to the anchor.
// Positions are canvas units with y growing downwards.
GameObject& Box(
    SceneContext& ctx, GameObject& parent, const std::string& name, vec2 anchor, vec2 size, vec2 position = vec2(0.0f))
{
    GameObject& o = ctx.scene.CreateObject(name, &parent.transform());
    o.AddComponent<engine::UiRect>().SetCentered(anchor, size, position);
    return o;
}

engine::Image& Icon(GameObject& o, engine::UiIcon icon)
{
    auto& image = o.AddComponent<engine::Image>();
    image.shape = engine::UiShape::Icon;
    image.icon = icon;
    image.color = WHITE;
    image.outline = true;
    image.outlineColor = INK;
    image.outlineWidth = 7.0f;
    image.shadow = true;
    return image;
}

// At its anchor on the top edge, a centre at y 330 and a height of 190 put the panel at canvas y
// 235 to 425. This is only the starting place: ScreenLayout::PlaceMessage moves and resizes the
// panel once it is shown.
OnboardingMessageHandler& BuildMessagePanel(SceneContext& ctx, GameObject& canvas)
{
    // Below the top bar (about the top 11 % of the screen), between the zoom slider on the left
    // and the button strip on the right, above the figure.
    GameObject& panel
        = Box(ctx, canvas, "OnboardingMessagePanel", { 0.5f, 0.0f }, { 760.0f, 190.0f }, { 0.0f, 330.0f });
    auto& background = panel.AddComponent<engine::Image>();
    background.color = PANEL;
    background.shape = engine::UiShape::RoundedRect;
    background.cornerRadius = 48.0f;
    background.shadow = true;
    auto& transition = panel.AddComponent<engine::ExitTransition>();
    // With y down, the negative offset makes the panel leave upwards, by 140 canvas units in 0.3
    // seconds.
    transition.exitOffset = { 0.0f, -140.0f };
    transition.exitDuration = 0.3f;
    transition.enterDuration = 0.3f;

    GameObject& textObject = ctx.scene.CreateObject("OnboardingMessageText", &panel.transform());
    // The insets leave the wrapped text an area of 680 x 150 inside the 760 x 190 panel.
    textObject.AddComponent<engine::UiRect>().SetStretched(40.0f, 20.0f, 40.0f, 20.0f);
    auto& text = textObject.AddComponent<engine::Text>();
    text.fontSize = 58.0f;
    text.bold = true;
    text.wrap = true;
    text.outline = true;
    text.color = WHITE;

    // The handler sits on the canvas, not on the panel, so that it stays active while the panel it
    // controls is switched off.
    auto& handler = canvas.AddComponent<OnboardingMessageHandler>();
    handler.m_OnboardingMessage = &text;
    handler.m_TransitionBase = &transition;
    panel.SetActive(false);
    return handler;
}

} // namespace

OnboardingHandPointer& BuildHandGuide(SceneContext& ctx, GameObject& canvas)
{
    GameObject& guide = Box(ctx, canvas, "OnboardingHandPointer", { 0.5f, 0.5f }, { 8.0f, 8.0f });

    // The hand turns about its wrist; placed so that at the pressed angle (a quarter turn, the
    // finger pointing left) the fingertip is on the guide's point, and at rest it is lifted.
    const vec2 tipFromWrist = (HAND_TIP - HAND_WRIST) * HAND_SIZE;
    // A quarter turn maps (x, y) to (y, -x). The tip at (-30.4, -171) from the wrist moves to
    // (-171, 30.4), that is to the left; placing the wrist at the negated value, (171, -30.4),
    // brings the pressed fingertip to the guide's (0, 0).
    const vec2 tipPressed { tipFromWrist.y, -tipFromWrist.x };
    GameObject& hand = Box(ctx, guide, "Hand", { 0.5f, 0.5f }, { HAND_SIZE, HAND_SIZE }, -tipPressed);
    // The pivot becomes (0.6, 0.94), the wrist in shares of the square, so both the offset above
    // and the rotation refer to the wrist. With a centred pivot the fingertip would miss the
    // guide's point.
    hand.GetComponent<engine::UiRect>()->pivot = vec2(0.5f) + HAND_WRIST;
    hand.transform().SetLocalEulerAngles({ 0.0f, 0.0f, OnboardingHandPointer::REST_ANGLE });
    Icon(hand, engine::UiIcon::Hand);

    GameObject& hint = Box(ctx, guide, "RotateHint", { 0.5f, 0.5f }, { 300.0f, 300.0f });
    Icon(hint, engine::UiIcon::Rotate);

    // The component is on the small guide object and the two icons are its children. Moving the
    // guide carries both along, and hiding the icons leaves the component active.
    auto& pointer = guide.AddComponent<OnboardingHandPointer>();
    pointer.m_HandPointer = guide.GetComponent<engine::UiRect>();
    pointer.m_Canvas = canvas.GetComponent<engine::Canvas>();
    pointer.m_HandPointerImg = &hand;
    pointer.m_RotateHereImg = &hint;
    if (ctx.camera) {
        pointer.m_Camera = ctx.camera;
    }
    hand.SetActive(false);
    hint.SetActive(false);
    return pointer;
}

namespace {

// content/tutorial.json, read once per run and content folder.
const std::optional<TutorialLevelInfo>& TutorialInfo(const std::string& contentDir)
{
    // The cache outlives scene reloads. A failed load is stored too, as an empty optional, so its
    // error is logged once and not at every reload.
    static std::map<std::string, std::optional<TutorialLevelInfo>> cache;
    auto it = cache.find(contentDir);
    if (it == cache.end()) {
        std::string error;
        std::optional<TutorialLevelInfo> info = LoadTutorialLevelInfo(contentDir + "/tutorial.json", error);
        if (!error.empty()) {
            engine::Log::Error("tutorial: " + error + "; no level carries the tutorial");
        }
        // Map entries keep their address when others are added, so the reference returned below
        // stays valid for the rest of the run.
        it = cache.emplace(contentDir, std::move(info)).first;
    }
    return it->second;
}
} // namespace

void BuildOnboarding(SceneContext& ctx)
{
    GameObject& canvasObject = ctx.scene.CreateObject("OnboardingCanvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortOrder = CANVAS_SORT_ORDER;
    canvas.scaleMode = engine::CanvasScaleMode::Fit;
    OnboardingMessageHandler& message = BuildMessagePanel(ctx, canvasObject);
    OnboardingHandPointer& pointer = BuildHandGuide(ctx, canvasObject);
    // The message is placed clear of the figure, the hand and the rotate hint by the layout.
    if (ScreenLayout* layout = ctx.screenLayout) {
        layout->m_GuideCanvas = &canvas;
        layout->m_MessagePanel = &message.m_TransitionBase->gameObject();
        layout->m_Hand = pointer.m_HandPointerImg;
        layout->m_RotateHint = pointer.m_RotateHereImg;
        // Without tutorial info this name is not set here, and the layout reserves no message band
        // for an empty name.
        if (const std::optional<TutorialLevelInfo>& info = TutorialInfo(ctx.setup.contentDir)) {
            layout->m_TutorialLevel = info->level;
        }
    }

    if (OnboardingManager* manager = ctx.onboardingManager) {
        manager->m_HandPointer = &pointer;
        manager->m_MessageHandler = &message;
        manager->m_InitalOnboardingDisplayDelay = ctx.tuning.Get("onboardingDisplayDelay", 1.0f);
        manager->m_ShowFromBeginningIfNotCompleted = ctx.tuning.Get("onboardingFromBeginning", false);
    } else {
        engine::Log::Warning("BuildOnboarding: no OnboardingManager in the scene context; the tutorial has no guides");
    }

    auto& relay = ctx.scene.CreateObject("ScreenTapRelay").AddComponent<ScreenTapRelay>();
    // The relay gets the same channel that the script below receives as m_OnScreenClicked, which
    // is how a tap reaches the tutorial.
    relay.m_OnScreenTapped = &ctx.assets.screenTapped;
    relay.m_TapNotifier = ctx.tapNotifier;

    GameObject& script = ctx.scene.CreateObject("ZezodOdudovuOnboarding");
    auto& tutorial = script.AddComponent<ZezodOdudovuOnboarding>();
    tutorial.SetExecutionOrder(TUTORIAL_EXECUTION_ORDER);
    // A missing collaborator is logged and stays nullptr; the build goes on.
    tutorial.m_CoreSystems = RequireCollaborator(ctx.coreSystems, "ZezodOdudovuOnboarding", "CoreSystems");
    tutorial.m_SwipeRotateCamera
        = RequireCollaborator(ctx.swipeRotate, "ZezodOdudovuOnboarding", "SwipeRotateCameraRelative");
    tutorial.m_OnBlockRemoved = &ctx.assets.brickRemoved;
    tutorial.m_OnTransparencyTriggered = &ctx.assets.figureSeeThrough;
    tutorial.m_OnObjectRotated = &ctx.assets.figureRotated;
    tutorial.m_OnScreenClicked = &ctx.assets.screenTapped;
    script.SetActive(false);

    // The link carries its own copy of the info. Without info no link exists, and nothing else
    // here switches the script on again.
    if (const std::optional<TutorialLevelInfo>& info = TutorialInfo(ctx.setup.contentDir)) {
        auto& link = ctx.scene.CreateObject("TutorialLevelLink").AddComponent<TutorialLevelLink>();
        link.m_Info = *info;
        link.m_Tutorial = &tutorial;
    }
}
