/*
 * Tracks which cells of a box are taken, flies bricks onto them and sends the box away when it is
 * full. Two totals drive this: PlaceObject raises the reserved cells before a brick moves, Land
 * raises the landed cells, and the second total decides when a full box ships. A brick passes
 * through PlaceObject and then AddLegoToGridPos, whose routine waits for the spawn animation,
 * flies, drops and lands. Shipping ends in ClearBox and OnBoxRemoved, after which the object can
 * be used again, so Init resets the grid, totals and handlers for each use.
 */
#include "game/boxes/CompletionBox.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/haptics/Haptics.h"
#include "engine/tween/TweenAwait.h"
#include "engine/tween/Tweens.h"
#include "game/boxes/CompletionArea.h"
#include "game/boxes/DropWiggleExtensions.h"
#include "game/core/CoreSystems.h"
#include "game/figure/GridPositioner.h"
#include "game/figure/LegoBlock.h"
#include "game/figure/MaterialColorManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ParticleManager.h"

namespace {

// Together these put the landing 0.8 s after take-off: 0.5 s to a point APPROACH_HEIGHT above the
// cells, then 0.3 s down.
constexpr float FLY_IN_SECONDS = 0.5f;
constexpr float DROP_SECONDS = 0.3f;
constexpr float APPROACH_HEIGHT = 1.0f;
// The rise of a shipped box: out of the camera's view (worked out per box), never less than
// this; MAX bounds the search, and the margin carries it a little past the edge.
constexpr float SHIP_RISE = 8.0f;
constexpr float MAX_SHIP_RISE = 200.0f;
constexpr float SHIP_RISE_MARGIN = 0.5f;
constexpr glm::vec3 PARKED_POSITION { 0.0f, 100.0f, 0.0f };

bool IsTwoByFour(Vector2Int d)
{
    return (d.x == 2 && d.y == 4) || (d.x == 4 && d.y == 2);
}

} // namespace

void CompletionBox::Init(int index, ::ColorType type, CompletionArea* manager)
{
    m_Index = index;
    m_ColorType = type;
    m_Manager = manager;
    m_BlockCount = 0;
    m_IsCompleting = false;
    // A reused box would otherwise still call the handlers of its earlier spawns, and one removal
    // would be handled several times.
    OnBoxRemoved.Clear();
    OnBoxSpawnCompleted.Clear();
    // The grid is indexed [x][y], columns outside and rows inside. A grid dimension of (4, 2)
    // gives 2 columns of 4 cells. Without a positioner both sizes are 0 and no brick fits; the
    // lower limit of 0 keeps a negative size from turning into a huge unsigned one.
    grid.assign(static_cast<std::size_t>(std::max(0, Columns())),
        std::vector<bool>(static_cast<std::size_t>(std::max(0, Rows())), false));

    // Each manager may stay null. The code that uses one tests it first and leaves out the tint,
    // sound or effect.
    const CoreSystems* registry = m_CoreSystems.Get();
    m_ColorManager = registry ? registry->GetManager<MaterialColorManager>() : nullptr;
    m_AudioManager = registry ? registry->GetManager<AudioManager>() : nullptr;
    m_ParticleManager = registry ? registry->GetManager<ParticleManager>() : nullptr;

    m_CurrentOccupiedSlots = 0;
    m_TrueOccupiedSlots = 0;
    m_Blocks.clear();

    if (MaterialColorManager* colors = m_ColorManager.Get()) {
        static constexpr std::array<int, 2> SLOTS { 0, 1 };
        colors->ApplyColorToRenderer(m_Renderer.Get(), type, SLOTS);
    } else {
        engine::Log::Warning(
            "CompletionBox '" + gameObject().Name() + "': no MaterialColorManager; the box is not tinted");
    }
}

std::optional<Vector2Int> CompletionBox::FindSpot(Vector2Int dimension, bool& rotated) const
{
    rotated = false;
    // Both orientations are tried at a cell before the search moves on, row by row from (0, 0). In
    // an empty grid of 2 columns and 4 rows, a 4x1 brick is too wide as it is, but turned it is 1
    // wide and 4 high and gets (0, 0) with rotated set. A square brick is tried unturned first and
    // fits equally either way, so it is not reported as rotated.
    const bool turnedFirst = dimension.x != dimension.y && IsTwoByFour(m_BoxDimensions);
    const int rows = static_cast<int>(grid.empty() ? 0 : grid.front().size());
    const int columns = static_cast<int>(grid.size());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            for (bool turned : { turnedFirst, !turnedFirst }) {
                const int width = turned ? dimension.y : dimension.x;
                const int height = turned ? dimension.x : dimension.y;
                if (CanPlace(x, y, width, height)) {
                    rotated = turned;
                    return Vector2Int { x, y };
                }
            }
        }
    }
    return std::nullopt;
}

bool CompletionBox::CanPlaceBlockWithDimension(Vector2Int dimension) const
{
    bool rotated = false;
    return FindSpot(dimension, rotated).has_value();
}

bool CompletionBox::CanPlace(int startX, int startY, int objWidth, int objHeight) const
{
    const int columns = static_cast<int>(grid.size());
    const int rows = static_cast<int>(grid.empty() ? 0 : grid.front().size());
    // This test guards the grid access below and covers the upper edges; the start cell must not
    // be negative, which the loops in FindSpot ensure. With 2 columns, a width of 2 from x = 1
    // needs 3 and fails.
    if (startX + objWidth > columns || startY + objHeight > rows) {
        return false;
    }
    for (int x = startX; x < startX + objWidth; ++x) {
        for (int y = startY; y < startY + objHeight; ++y) {
            if (grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]) {
                return false;
            }
        }
    }
    return true;
}

void CompletionBox::PlaceObject(Vector2Int startPos, Vector2Int objDimensions, bool isRotated)
{
    // The swap has to match the one in FindSpot: a turned 2x3 brick marks 3 cells along x and 2
    // along y. Callers pass a cell that FindSpot returned, since nothing here tests whether the
    // cells are already taken.
    const int width = isRotated ? objDimensions.y : objDimensions.x;
    const int height = isRotated ? objDimensions.x : objDimensions.y;
    const int columns = static_cast<int>(grid.size());
    const int rows = static_cast<int>(grid.empty() ? 0 : grid.front().size());
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            const int x = startPos.x + i;
            const int y = startPos.y + j;
            if (x < 0 || y < 0 || x >= columns || y >= rows) {
                engine::Log::Warning("[PlaceObject] Trying to place outside grid bounds at (" + std::to_string(x) + ", "
                    + std::to_string(y) + ")");
                continue;
            }
            grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = true;
        }
    }
    m_CurrentOccupiedSlots += width * height;
}

void CompletionBox::AddLegoToFreeSpot(LegoBlock& block)
{
    bool rotated = false;
    const std::optional<Vector2Int> cell = FindSpot(block.BlockDimension(), rotated);
    // A brick that does not fit stays where it is without a log entry, so callers ask
    // CanPlaceBlockWithDimension first.
    if (!cell) {
        return;
    }
    // Reserving before the flight starts keeps another brick from being given the same cells while
    // this one is in the air.
    PlaceObject(*cell, block.BlockDimension(), rotated);
    engine::Trace::Emit("brick_to_box",
        { { "brick", block.BlockID() }, { "slot", m_Index }, { "cell", { cell->x, cell->y } },
            { "rotated", rotated } });
    AddLegoToGridPos(block, *cell, rotated);
}

void CompletionBox::AddLegoToGridPos(LegoBlock& block, Vector2Int index, bool isRotated)
{
    if (!m_Positioner) {
        engine::Log::Error("CompletionBox '" + gameObject().Name() + "': no GridPositioner; brick "
            + std::to_string(block.BlockID()) + " is not sent in");
        return;
    }
    // The count and the list grow when a brick is sent, not when it lands. The count is what
    // TriggerCompleted announces, and the list lets ClearBox detach and hide the bricks later.
    ++m_BlockCount;
    m_Blocks.emplace_back(&block);
    StartRoutine(FlyIn(block, index, isRotated));
}

engine::Routine CompletionBox::FlyIn(LegoBlock& block, Vector2Int index, bool isRotated)
{
    // The reference parameter may outlive its brick during the wait below, so the brick is looked
    // up again through this Ref.
    const engine::Ref<LegoBlock> brick(block);
    // A box still growing from scale 0 would carry a brick parented to it along with its scale
    // (without bound at 0): the brick waits where it is until the box stands at full size.
    if (m_IsSpawning) {
        co_await engine::WaitUntil([this] { return !m_IsSpawning; });
    }
    LegoBlock* b = brick.Get();
    GridPositioner* positioner = m_Positioner.Get();
    if (!b || !positioner) {
        co_return;
    }
    const glm::vec2 offset = b->GetBlockOffset();
    const glm::vec3 cell = positioner->GetLocalPosRelativeToHolder(index);
    // The brick's two-part offset lies in the ground plane, so its y part is added to z; height
    // comes from the cell and APPROACH_HEIGHT.
    glm::vec3 target { offset.x + cell.x, cell.y + APPROACH_HEIGHT, offset.y + cell.z };
    // A turned brick flies in unturned and makes its quarter turn about its first stud after
    // the flight; it then covers Y cells along x and X along z from its cell. With our bricks'
    // origin at their last stud that needs the origin (X - 1) stud pitches further along z, that
    // is offset.x (the plain offset.y * (X - 1) put a turned 2x3 one row past its cells).
    const int alongX = b->BlockDimension().x - 1;
    // A brick with X = 1 has alongX = 0 and turns without a shift.
    if (isRotated && alongX >= 1) {
        target.z += offset.x;
    }

    // The flight (0.5 s), then the drop onto the cells (0.3 s, in quad), then the landing.
    engine::Transform& t = b->transform();
    // The target is local to the holder, so the brick must be its child before the local move
    // starts.
    t.SetParent(&positioner->GetHolderParent(), true);
    // A flight to a hold position may still be running and would compete for the brick's position.
    // Passing false ends it without its completion callback, which would start the idle turn
    // again.
    engine::Tweens::KillTarget(t, false);
    b->ResetLocalRotation(FLY_IN_SECONDS);
    co_await engine::Await(engine::Tweens::LocalMove(t, target, FLY_IN_SECONDS));
    if (isRotated) {
        // The turn is not awaited; it gets the same 0.3 s as the drop and runs beside it.
        b->RotateBodySidewaysFromOffset(true, DROP_SECONDS);
    }
    co_await engine::Await(engine::Tweens::LocalMoveY(t, 0.0f, DROP_SECONDS).SetEase(engine::Ease::InQuad));
    Land(*b);
}

void CompletionBox::Land(LegoBlock& block)
{
    if (AudioManager* audio = m_AudioManager.Get()) {
        audio->PlayOneShot(SoundType::BlockPlacedOnBox);
    }
    engine::Transform& brick = block.transform();
    DropWiggleExtensions::LocalDropWiggle(brick, glm::vec3(0.0f), 0.3f, 10.0f, 1);
    if (brick.LocalScale() != glm::vec3(1.0f)) {
        brick.SetLocalScale(glm::vec3(1.0f));
    }
    if (engine::GameObject* model = m_Model.Get()) {
        // An earlier punch is finished and the scale reset before the next one, so bricks landing
        // in quick succession do not build up a distorted model.
        engine::Tweens::KillTarget(model->transform(), true);
        model->transform().SetLocalScale(glm::vec3(1.0f));
        engine::Tweens::PunchScale(model->transform(), glm::vec3(0.0f, 0.0f, 0.2f), 0.3f, 10, 1.0f);
    }
    // The product is the same for a turned brick, so the orientation is not needed here.
    m_TrueOccupiedSlots += block.BlockDimension().x * block.BlockDimension().y;
    engine::Trace::Emit("brick_landed", { { "brick", block.BlockID() }, { "slot", m_Index } });
    // The figure counts the brick off before the completion test below, so its count is up to date
    // when this brick ships the box.
    if (CompletionArea* area = m_Manager.Get()) {
        area->RemoveFromBlockDict(block);
    }
    HandleCompletedMoving();
}

void CompletionBox::HandleCompletedMoving()
{
    // Landed cells are compared, not reserved ones. In a box of 8 cells with two 2x2 bricks on
    // their way, 8 are reserved at once, but the first landing gives 4 and the box stays; the
    // second gives 8 and ships it.
    if (m_TrueOccupiedSlots >= GetSpotCount()) {
        TriggerCompleted();
    }
}

int CompletionBox::GetFreeSpotCount() const
{
    // Reserved cells are subtracted, so this can reach 0 while bricks are still flying.
    return GetSpotCount() - m_CurrentOccupiedSlots;
}

int CompletionBox::GetSpotCount() const
{
    return Rows() * Columns();
}

bool CompletionBox::IsCellReserved(Vector2Int cell) const
{
    // With an empty grid, a cell.x of 0 or more already meets the size test, so grid.front() is
    // not reached.
    if (cell.x < 0 || cell.y < 0 || cell.x >= static_cast<int>(grid.size())
        || cell.y >= static_cast<int>(grid.front().size())) {
        return false;
    }
    return grid[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)];
}

void CompletionBox::TriggerCompleted()
{
    // Set before the events below go out, because RemoveAllColoredBoxes reads this flag to pass
    // over a box that is already shipping.
    m_IsCompleting = true;
    engine::Haptics::Get().Play(engine::HapticPreset::Success);
    engine::Trace::Emit(
        "box_shipped", { { "slot", m_Index }, { "color", ToString(m_ColorType) }, { "bricks", m_BlockCount } });
    if (CompletionArea* area = m_Manager.Get()) {
        area->TriggerBlocksShipped(m_BlockCount);
    }
    if (AudioManager* audio = m_AudioManager.Get()) {
        audio->PlayOneShot(SoundType::BoxCompleted);
    }
    PlayHideAnimation();
}

void CompletionBox::PlayHideAnimation()
{
    if (ParticleManager* particles = m_ParticleManager.Get()) {
        const engine::GameObject* loc = m_BoxCompletedEffectLoc.Get();
        particles->Play("BoxCompleted", loc ? loc->transform().Position() : transform().Position());
    }
    engine::Ref<CompletionBox> self(this);
    // The delay and the rise take 1.2 s together, and the slot is not refilled before they end.
    engine::Tweens::MoveY(transform(), transform().Position().y + RiseOutOfView(), 1.0f)
        .SetDelay(0.2f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self] {
            if (self) {
                // The box has to be emptied before the event, since a listener may use this object
                // again at once. Init would then clear m_Blocks while the old bricks were still
                // attached and visible.
                self->ClearBox();
                self->OnBoxRemoved.Raise(*self);
            }
        });
}

float CompletionBox::RiseOutOfView() const
{
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return SHIP_RISE;
    }
    // The box's lowest point: once it is above the top edge of the view, so is all of the box
    // and every brick in it.
    glm::vec3 bottom = transform().Position();
    if (const engine::MeshRenderer* renderer = m_Renderer.Get()) {
        const engine::Bounds b = renderer->WorldBounds();
        bottom = b.center - glm::vec3(0.0f, b.extents.y, 0.0f);
    }
    // Screen y below 0 lies above the top edge, and z above 0 means in front of the camera;
    // without the z test a point behind the camera could pass as out of view.
    auto outOfView = [&](float rise) {
        const glm::vec3 p = camera->WorldToScreenPoint(bottom + glm::vec3(0.0f, rise, 0.0f));
        return p.z > 0.0f && p.y < 0.0f;
    };
    if (outOfView(0.0f)) {
        return SHIP_RISE;
    }
    // Far enough up a point passes behind a camera that looks down, so search upwards in
    // steps first, then narrow the step down.
    float low = 0.0f;
    float high = low;
    while (!outOfView(high)) {
        low = high;
        high += 1.0f;
        if (high > MAX_SHIP_RISE) {
            return SHIP_RISE; // a view that rising never leaves
        }
    }
    // Here low is in view and high is out of view, and each step keeps it so. Starting 1 apart,
    // seven halvings bring them within 0.01. If the edge lies at 10.3, the result is about 10.8
    // with the margin; at 5.2 it would be about 5.7, so the minimum of 8 is used.
    while (high - low > 0.01f) {
        const float mid = 0.5f * (low + high);
        (outOfView(mid) ? high : low) = mid;
    }
    return std::max(SHIP_RISE, high + SHIP_RISE_MARGIN);
}

void CompletionBox::PlaySpawnAnimation()
{
    transform().SetLocalScale(glm::vec3(0.0f));
    // While this is set, FlyIn holds back bricks sent to the box. It is cleared before
    // OnBoxSpawnCompleted is raised, so listeners find a box that is ready.
    m_IsSpawning = true;
    engine::Ref<CompletionBox> self(this);
    engine::Tweens::Scale(transform(), glm::vec3(1.0f), 0.3f).SetEase(engine::Ease::OutBack).OnComplete([self] {
        if (self) {
            self->m_IsSpawning = false;
            self->OnBoxSpawnCompleted.Raise(*self);
        }
    });
}

void CompletionBox::ClearBox()
{
    // A brick that no longer exists is simply dropped from the list; the others are detached,
    // parked high above the scene and deactivated.
    while (!m_Blocks.empty()) {
        if (LegoBlock* block = m_Blocks.back().Get()) {
            // Detached so that the parked brick stays where it was put when this box object is
            // placed on its slot again.
            block->transform().SetParent(nullptr, true);
            block->transform().SetPosition(PARKED_POSITION);
            block->gameObject().SetActive(false);
        }
        m_Blocks.pop_back();
    }
}

int CompletionBox::Columns() const
{
    const GridPositioner* positioner = m_Positioner.Get();
    // Columns come from the y part of the grid dimension and rows from its x part. Init sizes the
    // grid by this pairing, so the two functions must change together.
    return positioner ? positioner->GetGridDimension().y : 0;
}

int CompletionBox::Rows() const
{
    const GridPositioner* positioner = m_Positioner.Get();
    return positioner ? positioner->GetGridDimension().x : 0;
}
