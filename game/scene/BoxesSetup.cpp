#include "game/scene/BoxesSetup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/boxes/BlockSequenceHandler.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/boxes/CompletionBoxTemplate.h"
#include "game/core/CoreSystems.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/scene/GameAssets.h"
#include "game/scene/SceneContext.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/Tuning.h"

namespace {

// The frame the layout is made for (portrait phone).
constexpr float DESIGN_ASPECT = 540.0f / 960.0f;
constexpr glm::vec4 MARKER_COLOR { 0.86f, 0.88f, 0.92f, 1.0f };

struct Layout {
    float boxesDepth = 37.0f;
    float boxesScreenY = 0.9f;
    // Centre to centre; wide enough for the widest (4 x 4) box with a gap.
    float boxSpacing = 4.75f;
    float boxTilt = 30.0f;
    float holdsDepth = 34.7f; // the row of 2.6 spacing as wide on the screen as 2.4 at 32
    float holdsScreenY = 0.755f;
    float holdSpacing = 2.6f; // pads 2.2 across: a gap that stays visible seen from aside
    float holdScale = 0.85f;
    float holdTilt = 50.0f;
};

Layout ReadLayout(const Tuning& tuning)
{
    Layout l;
    l.boxesDepth = tuning.Get("boxesLayout/boxesDepth", l.boxesDepth);
    l.boxesScreenY = tuning.Get("boxesLayout/boxesScreenY", l.boxesScreenY);
    l.boxSpacing = tuning.Get("boxesLayout/boxSpacing", l.boxSpacing);
    l.boxTilt = tuning.Get("boxesLayout/boxTilt", l.boxTilt);
    l.holdsDepth = tuning.Get("boxesLayout/holdsDepth", l.holdsDepth);
    l.holdsScreenY = tuning.Get("boxesLayout/holdsScreenY", l.holdsScreenY);
    l.holdSpacing = tuning.Get("boxesLayout/holdSpacing", l.holdSpacing);
    l.holdScale = tuning.Get("boxesLayout/holdScale", l.holdScale);
    l.holdTilt = tuning.Get("boxesLayout/holdTilt", l.holdTilt);
    return l;
}

// The camera's pose and lens, or the scene's default camera when the context has none.
struct View {
    glm::vec3 eye { 0.0f, 9.0f, -26.0f };
    glm::quat rotation = glm::quat(glm::radians(glm::vec3(16.0f, 0.0f, 0.0f)));
    float fieldOfView = 40.0f;

    // The point at depth along the view axis that shows at screen height screenY (0 top,
    // 1 bottom) in the middle of the design frame.
    glm::vec3 PointAt(float screenY, float depth) const
    {
        const float ndcY = 1.0f - 2.0f * screenY;
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        return eye + rotation * glm::vec3(0.0f, ndcY * tanHalf * depth, depth);
    }
    // The camera's right, laid level: the direction a row runs.
    glm::vec3 RowDirection() const
    {
        glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        right.y = 0.0f;
        return glm::length(right) > 1e-4f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
    }
    // Turned to the camera about the vertical axis, then tilted back by tilt degrees so that
    // the object's top faces the camera more.
    glm::quat Facing(float tilt) const
    {
        const glm::vec3 right = RowDirection();
        const float yaw = std::atan2(-right.z, right.x);
        return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f))
            * glm::angleAxis(glm::radians(-tilt), glm::vec3(1.0f, 0.0f, 0.0f));
    }
};

View ReadView(const SceneContext& ctx)
{
    View v;
    if (ctx.camera) {
        v.eye = ctx.camera->transform().Position();
        v.rotation = ctx.camera->transform().Rotation();
        v.fieldOfView = ctx.camera->fieldOfView;
    }
    return v;
}

// Offset of slot i of count along a row centred on 0.
float RowOffset(int i, int count, float spacing)
{
    return (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * spacing;
}

BlockSorter& BuildSorter(SceneContext& ctx, const View& view, const Layout& layout, int holdPositions)
{
    engine::GameObject& object = ctx.scene.CreateObject("BlockSorter");
    engine::GameObject& holder = ctx.scene.CreateObject("HoldPositions", &object.transform());
    holder.transform().SetPosition(view.PointAt(layout.holdsScreenY, layout.holdsDepth));
    holder.transform().SetRotation(view.Facing(layout.holdTilt));
    holder.transform().SetLocalScale(glm::vec3(layout.holdScale));

    auto& sorter = object.AddComponent<BlockSorter>();
    sorter.m_PositionHolder = &holder;
    sorter.m_Offset = glm::vec3(0.0f, 0.25f, 0.0f);
    sorter.m_WarningPlayCount = ctx.tuning.Get("warningPlayCount", 2, 0, 12);

    // Markers are made under the holder at rest scale 1, so its scale sizes them.
    const engine::MaterialPtr material = engine::Material::Create("HoldMarker", MARKER_COLOR);
    for (int i = 0; i < holdPositions; ++i) {
        engine::GameObject& marker = ctx.scene.CreateObject("HoldPosition_" + std::to_string(i), &holder.transform());
        marker.transform().SetLocalPosition(glm::vec3(RowOffset(i, holdPositions, layout.holdSpacing), 0.0f, 0.0f));
        marker.AddComponent<engine::MeshRenderer>(engine::MeshFactory::HoldMarker(), material);
        sorter.m_BufferPositions.emplace_back(&marker);
    }
    return sorter;
}

CompletionArea& BuildArea(SceneContext& ctx, const View& view, const Layout& layout, int waitingPositions)
{
    engine::GameObject& object = ctx.scene.CreateObject("CompletionArea");
    auto& area = object.AddComponent<CompletionArea>();
    area.m_BoxTypeToTemplateDict = CompletionBoxTemplate::AllTypes();
    area.m_OnBlocksShipped = &ctx.assets.bricksShipped;
    area.m_OnColorRemoved = &ctx.assets.colorCompleted;

    const glm::vec3 centre = view.PointAt(layout.boxesScreenY, layout.boxesDepth);
    const glm::vec3 along = view.RowDirection();
    const glm::quat facing = view.Facing(layout.boxTilt);
    for (int i = 0; i < waitingPositions; ++i) {
        engine::GameObject& slot
            = ctx.scene.CreateObject("BoxWaitingPosition_" + std::to_string(i), &object.transform());
        slot.transform().SetPosition(centre + along * RowOffset(i, waitingPositions, layout.boxSpacing));
        slot.transform().SetRotation(facing);
        area.m_BoxWaitingPositions.emplace_back(&slot);
    }
    return area;
}

} // namespace

int WaitingPositionCount(const Tuning& tuning)
{
    return tuning.Get("waitingPositions", 3, 1, 6);
}

int HoldPositionCount(const Tuning& tuning)
{
    return tuning.Get("holdPositions", 6, 1, 12);
}

void BuildBoxesArea(SceneContext& ctx)
{
    const View view = ReadView(ctx);
    const Layout layout = ReadLayout(ctx.tuning);
    const int waitingPositions = WaitingPositionCount(ctx.tuning);
    const int holdPositions = HoldPositionCount(ctx.tuning);
    if (!ctx.camera) {
        engine::Log::Warning(
            "BuildBoxesArea: no camera in the scene context; the rows are laid out for the default view");
    }

    if (!ctx.sequenceHandler) {
        ctx.sequenceHandler = &ctx.scene.CreateObject("BlockSequenceHandler").AddComponent<BlockSequenceHandler>();
    }
    BlockSequenceHandler& sequencer = *ctx.sequenceHandler;
    sequencer.m_MinimumSpotCount = ctx.tuning.Get("minimumSpotCount", 2, 0, 12);

    BlockSorter& sorter = BuildSorter(ctx, view, layout, holdPositions);
    CompletionArea& area = BuildArea(ctx, view, layout, waitingPositions);
    area.m_BlockSequenceHandler = &sequencer;
    area.m_BlockFigureInit = ctx.figureInitializer;
    area.m_CoreSystems = RequireCollaborator(ctx.coreSystems, "CompletionArea", "CoreSystems");
    if (!ctx.figureInitializer) {
        engine::Log::Warning(
            "BuildBoxesArea: no figure initializer in the scene context; landed bricks are not counted");
    }

    sequencer.m_FigureInitializer = ctx.figureInitializer;
    sequencer.m_BlockSorter = &sorter;
    sequencer.m_CompletionArea = &area;

    ctx.blockSorter = &sorter;
    ctx.completionArea = &area;

    // The rows are built for the design frame; the screen layout moves them for the real one.
    if (ScreenLayout* screen = ctx.screenLayout) {
        screen->m_HoldRow = sorter.m_PositionHolder;
        screen->m_HoldMarkers = sorter.m_BufferPositions;
        screen->m_BoxSlots = area.m_BoxWaitingPositions;
        screen->m_BlockSorter = &sorter;
        screen->m_CompletionArea = &area;
        screen->holdsDepth = layout.holdsDepth;
        screen->boxesDepth = layout.boxesDepth;
    }
}
