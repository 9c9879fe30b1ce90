#include "game/scene/FigureSetup.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Material.h"
#include "engine/physics/LayerMask.h"
#include "game/boxes/BlockSequenceHandler.h"
#include "game/core/CoreSystems.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BrickFactory.h"
#include "game/figure/MaterialColorManager.h"
#include "game/input/HoldNotifier.h"
#include "game/input/ObjectZoomer.h"
#include "game/input/SwipeRotateCameraRelative.h"
#include "game/input/TapNotifier.h"
#include "game/levels/LevelManager.h"
#include "game/scene/GameAssets.h"
#include "game/scene/SceneContext.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/Tuning.h"

namespace {
constexpr int TAP_LAYER = 6;

// A soft, slightly glossy plastic; the renderer shades it lit, the rest is data for shaders.
engine::MaterialPtr MakeGeneralMaterial()
{
    engine::MaterialPtr plastic = engine::Material::Create("BrickPlastic", glm::vec4(1.0f));
    plastic->SetFloat("_Glossiness", 0.65f);
    plastic->SetFloat("_Metallic", 0.0f);
    return plastic;
}

MaterialColorManager& BuildColorManager(SceneContext& ctx)
{
    if (!ctx.coreSystems) {
        engine::GameObject& registry = ctx.scene.CreateObject("CoreSystems");
        ctx.coreSystems = &registry.AddComponent<CoreSystems>();
    }
    engine::GameObject& object = ctx.scene.CreateObject("MaterialColorManager", &ctx.coreSystems->transform());
    auto& colors = object.AddComponent<MaterialColorManager>();
    colors.m_GeneralMat = MakeGeneralMaterial();
    colors.m_ColorTypeToNameDict = ColorTypeToName {
        { ColorType::Color_1, "Red" },
        { ColorType::Color_2, "Blue" },
        { ColorType::Color_3, "Green" },
        { ColorType::Color_4, "Yellow" },
        { ColorType::Color_5, "Purple" },
        { ColorType::Color_6, "Orange" },
    };
    for (const auto& [type, color] : colors.colors) {
        engine::MaterialPtr material = colors.m_GeneralMat->Clone();
        material->SetName(std::string("Brick_") + ToString(type));
        material->SetColor(color);
        colors.materials.insert(type, material);
    }
    std::vector<engine::Ref<engine::GameObject>> managers = ctx.coreSystems->ManagerTransforms();
    managers.emplace_back(object);
    ctx.coreSystems->SetManagerTransforms(std::move(managers));
    return colors;
}

void BuildInput(SceneContext& ctx)
{
    if (!ctx.tapNotifier) {
        auto& tap = ctx.scene.CreateObject("TapNotifier").AddComponent<TapNotifier>();
        tap.m_Layer = engine::LayerMask::Of(TAP_LAYER);
        tap.m_Tag = BrickFactory::TAP_TAG;
        tap.m_InputEvents = &ctx.assets.inputEvents;
        ctx.tapNotifier = &tap;
    }
    if (!ctx.holdNotifier) {
        ctx.holdNotifier = &ctx.scene.CreateObject("HoldNotifier").AddComponent<HoldNotifier>();
    }
    if (!ctx.swipeRotate) {
        auto& swipe = ctx.scene.CreateObject("SwipeRotateCamera").AddComponent<SwipeRotateCameraRelative>();
        swipe.rotationSpeed = ctx.tuning.Get("rotationSpeed", 5.0f);
        swipe.dragDamping = ctx.tuning.Get("dragDamping", 10.0f);
        if (ctx.camera) {
            swipe.m_ReferenceCamera = ctx.camera;
        }
        // A finger that starts on the slider or a button works that control, not the figure.
        swipe.m_DisableOnUI = true;
        swipe.m_OnRotationStarted = &ctx.assets.touchStarted;
        swipe.m_OnRotated = &ctx.assets.figureRotated;
        ctx.swipeRotate = &swipe;
    }
}

// The two ends of the zoom line: far at 0, near at 1, on a ray from the camera tilted up by
// zoomLift (screen heights above the centre per unit of distance), so the figure stands in
// the upper middle of a portrait screen, clear of the buffer and box rows below it.
ObjectZoomer& BuildZoomer(SceneContext& ctx)
{
    const engine::Transform* view = ctx.camera ? &ctx.camera->transform() : nullptr;
    const glm::vec3 eye = view ? view->Position() : glm::vec3(0.0f);
    const glm::vec3 forward = view ? view->Forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = view ? view->Up() : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 ray = forward + up * ctx.tuning.Get("zoomLift", 0.0f);

    engine::GameObject& object = ctx.scene.CreateObject("ObjectZoomer");
    engine::GameObject& far = ctx.scene.CreateObject("ZoomMinPoint", &object.transform());
    far.transform().SetPosition(eye + ray * ctx.tuning.Get("zoomFarDistance", 36.0f));
    engine::GameObject& near = ctx.scene.CreateObject("ZoomMaxPoint", &object.transform());
    near.transform().SetPosition(eye + ray * ctx.tuning.Get("zoomNearDistance", 20.0f));

    auto& zoomer = object.AddComponent<ObjectZoomer>();
    zoomer.m_MinPoint = &far;
    zoomer.m_MaxPoint = &near;
    zoomer.m_StartZoomValue = ctx.tuning.Get("zoomStartValue", 0.5f);
    zoomer.m_ZoomValue = &ctx.assets.zoomValue;
    return zoomer;
}
} // namespace

void BuildFigureArea(SceneContext& ctx)
{
    if (!ctx.colorManager) {
        ctx.colorManager = &BuildColorManager(ctx);
    }
    BuildInput(ctx);
    if (!ctx.zoomer) {
        ctx.zoomer = &BuildZoomer(ctx);
    }
    if (!ctx.sequenceHandler) {
        ctx.sequenceHandler = &ctx.scene.CreateObject("BlockSequenceHandler").AddComponent<BlockSequenceHandler>();
    }

    if (ctx.levelManager) {
        // The catalogue outlives every registry: each build hands it the one whose colour
        // manager takes the level's palette.
        ctx.levelManager->SetCoreSystems(ctx.coreSystems);
        BrickSettings& bricks = ctx.levelManager->GetBrickSettings();
        bricks.onBlockRemoved = &ctx.assets.brickRemoved;
        bricks.scaleDownMult = ctx.tuning.Get("brickScaleDownMult", 0.6f);
        bricks.tapTag = BrickFactory::TAP_TAG;
    } else {
        engine::Log::Warning(
            "BuildFigureArea: no LevelManager in the scene context; bricks will not announce removals");
    }

    // Heard before the figure initializer and the completion area: the rows and the zoom line
    // are placed for each level's figure and the screen's shape. The display, the rows and
    // the tutorial's guides join it as their parts are built.
    auto& layout = ctx.scene.CreateObject("ScreenLayout").AddComponent<ScreenLayout>();
    layout.m_Camera = ctx.camera;
    layout.m_Zoomer = ctx.zoomer;
    ctx.screenLayout = &layout;

    engine::GameObject& object = ctx.scene.CreateObject("BlockFigureInitializer");
    // At rest the figure's centre sits at the start of the zoom line, so the first glide is short.
    if (engine::GameObject* far = ctx.zoomer->m_MinPoint.Get()) {
        const glm::vec3 a = far->transform().Position();
        const glm::vec3 b = ctx.zoomer->m_MaxPoint ? ctx.zoomer->m_MaxPoint->transform().Position() : a;
        object.transform().SetPosition(a + ctx.zoomer->m_StartZoomValue * (b - a));
    }
    layout.m_FigureHolder = &object;
    auto& figure = object.AddComponent<BlockFigureInitializer>();
    figure.m_Zoomer = ctx.zoomer;
    figure.m_BlockSequenceHandler = ctx.sequenceHandler;
    figure.m_SwipeRotateCamera = ctx.swipeRotate;
    figure.m_HoldNotifier = ctx.holdNotifier;
    figure.m_CoreSystems = RequireCollaborator(ctx.coreSystems, "BlockFigureInitializer", "CoreSystems");
    figure.m_SecondsHeldDownUntilTransparent = ctx.tuning.Get("secondsHeldDownUntilTransparent", 0.4f, 0.0f, 60.0f);
    figure.m_OnBlockRemoved = &ctx.assets.brickRemoved;
    figure.m_OnBlockTransparency = &ctx.assets.figureSeeThrough;
    figure.m_OnBlocksInitialized = &ctx.assets.bricksInitialized;
    figure.m_OnColorCompleted = &ctx.assets.colorCompleted;
    figure.m_OnResetRotationEvent = &ctx.assets.resetRotation;
    ctx.figureInitializer = &figure;
}
