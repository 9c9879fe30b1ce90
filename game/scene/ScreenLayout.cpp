/*
 * Fits the display's controls, the figure and two rows of world objects (hold markers and box
 * slots) into the safe area of the current screen. Relayout does the whole pass: it sets the
 * controls in canvas units, reads their pixel rectangles back, fits the rows by projecting their
 * corners through the camera, and gives the room left over to the figure. It runs at a level load
 * and, after a screen change, in the next LateUpdate. The rows' first turns and offsets are
 * captured once and reused, so repeated passes do not add up. PlaceMessage then picks one of two
 * message bands each frame, and m_Rects gathers the pixel rectangles for the trace.
 */
#include "game/scene/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/boxes/CompletionBox.h"
#include "game/boxes/CompletionBoxTemplate.h"
#include "game/common/LevelFile.h"
#include "game/input/ObjectZoomer.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"

namespace {
using engine::PixelRect;
using glm::vec2;
using glm::vec3;

// Canvas units of the display (1080 x 1920 reference).
constexpr float MARGIN = 24.0f; // from the safe area's edges
constexpr float GAP = 24.0f; // between neighbouring regions
constexpr float ROW_GAP = 16.0f; // between the hold row and the box row
constexpr float TOP_BAR_WIDTH = 1040.0f;
constexpr float TOP_BAR_HEIGHT = 184.0f;
constexpr float SETTINGS_SIZE = 128.0f; // the bar grows with it when fingers need more
constexpr float BAR_INSET = 32.0f; // the first bar button from the bar's left end
constexpr float BAR_BUTTON_GAP = 16.0f;
constexpr float LEVEL_LABEL_WIDTH = 440.0f;
constexpr float BUTTON_GAP = 32.0f;
constexpr float SLIDER_THICKNESS = 84.0f; // the slider's rectangle across its track
constexpr float SLIDER_HANDLE = 0.95f; // the handle's share of it
constexpr float STRIP_PADDING = 26.0f; // the strip around the slider, across
constexpr float STRIP_ENDS = 180.0f; // the strip's length beyond the track (the + and -)
constexpr float STRIP_LENGTH = 680.0f;
constexpr float STRIP_MIN_LENGTH = 360.0f;
constexpr float THUMB_TRAVEL = 4.0f; // the track's length in thumbs, at least
constexpr float MESSAGE_WIDTH = 760.0f;
constexpr float MESSAGE_HEIGHT = 190.0f;
constexpr float HAND_RISE = 120.0f; // how far the resting hand rises above its target
// Landscape: the figure's share of the width between the slider and the buttons.
constexpr float FIGURE_SHARE = 0.55f;
// Landscape: the rows may come this much nearer than their design depth to fill their column
// (their design size is measured against a portrait screen's height).
constexpr float LANDSCAPE_NEARER = 0.7f;

// World units of the rows' pieces.
constexpr float MARKER_HALF = 1.1f;
constexpr float MARKER_THICKNESS = 0.1f;
constexpr float BRICK_ROOM_ON_HOLD = 1.5f; // in the hold row's local units
constexpr float TRAY_WALL = 0.18f;
constexpr float TRAY_BOTTOM = -0.15f;
constexpr float TRAY_TOP = 0.45f;
constexpr float BRICK_ROOM_IN_BOX = 1.2f;

PixelRect Rect(vec2 min, vec2 max)
{
    return PixelRect { min, max };
}

// The comparisons are strict, so rectangles that merely share an edge do not count as overlapping.
bool Overlap(const PixelRect& a, const PixelRect& b)
{
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The size is clamped at zero per axis. Without that, rectangles apart on both axes would multiply
// two negative lengths into a positive area.
float OverlapArea(const PixelRect& a, const PixelRect& b)
{
    const vec2 lo = glm::max(a.min, b.min);
    const vec2 hi = glm::min(a.max, b.max);
    const vec2 size = glm::max(hi - lo, vec2(0.0f));
    return size.x * size.y;
}

// Gives nullptr both for a reference without an object and for an object without a UiRect. Callers
// skip that element, so parts of the display may be absent.
engine::UiRect* RectOf(const engine::Ref<engine::GameObject>& object)
{
    engine::GameObject* o = object.Get();
    return o ? o->GetComponent<engine::UiRect>() : nullptr;
}

// The three bits of i choose low or high for x, y and z: i = 5 (binary 101) gives high x, low y,
// high z.
std::vector<vec3> BoxCorners(const vec3& lo, const vec3& hi)
{
    std::vector<vec3> out;
    out.reserve(8);
    for (int i = 0; i < 8; ++i) {
        out.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    }
    return out;
}

// Written as x, y, width, height, rounded to a tenth of a pixel. The rounding is done in double
// because a float tenth would print with a tail of stray digits.
nlohmann::json ToJson(const PixelRect& r)
{
    auto round1 = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
    return nlohmann::json::array({ round1(r.min.x), round1(r.min.y), round1(r.Size().x), round1(r.Size().y) });
}
} // namespace

float ScreenLayout::TouchTargetPixels(float dp)
{
    return dp * engine::Screen::PixelsPerDp();
}

void ScreenLayout::OnEnable()
{
    m_LevelLoaded = LevelManager::OnLevelLoaded().Subscribe([this](const LevelData& d) { HandleLevelLoaded(d); });
    // A change only sets the flag, so several in one frame cost a single layout pass in
    // LateUpdate.
    m_ScreenChanged = engine::Screen::OnChanged().Subscribe([this] { m_Dirty = true; });
}

void ScreenLayout::OnDisable()
{
    m_LevelLoaded.Dispose();
    m_ScreenChanged.Dispose();
}

// The figure, the message reserve and the box dimensions have to be set before Relayout, which
// measures with all three.
void ScreenLayout::HandleLevelLoaded(const LevelData& data)
{
    framing.SetFigure(data);
    LevelObject* level = data.LevelObject.Get();
    // The empty name is tested separately so that a level without a name does not match an unset
    // tutorial level.
    m_ReserveMessageBand = level && !m_TutorialLevel.empty() && level->LevelName() == m_TutorialLevel;
    if (level && level->Data()) {
        // For a type without a template the dimensions of the previous level stay in use.
        if (auto box = CompletionBoxTemplate::ForType(level->Data()->boxType)) {
            m_BoxColumns = box->columns;
            m_BoxRows = box->rows;
            m_BoxCell = box->spacing;
        }
    }
    Relayout("level");
    // At a level load the figure initializer puts the figure at the start of the new line.
    if (engine::Camera* camera = m_Camera.Get(); camera && m_Zoomer) {
        if (const auto fit = framing.Measure(*camera, m_Figure)) {
            framing.Apply(*camera, *fit, *m_Zoomer, m_FigureHolder.Get());
        }
    }
}

void ScreenLayout::LateUpdate()
{
    if (m_Dirty) {
        // Cleared before the pass, so that a change reported while it runs is picked up in the
        // next frame.
        m_Dirty = false;
        Relayout("resize");
        // The figure glides to its place on the new zoom line, at the zoom it had.
        if (ObjectZoomer* zoomer = m_Zoomer.Get(); zoomer && framing.HasFigure()) {
            zoomer->SetZoomLevel(zoomer->CurrentT());
        }
    }
    // Runs every frame because the hand and the hint can move or appear without any relayout.
    PlaceMessage();
}

// Screen positions here are pixels with y down, and s is pixels per canvas unit. The order
// matters: the bar bounds the room, the side controls bound the columns, the rows take their share
// and the figure gets the rest. Objects are really moved while alternatives are tried, so the last
// placement must be the chosen one.
void ScreenLayout::Relayout(const char* reason)
{
    const engine::Canvas* canvas = m_Canvas.Get();
    const float s = canvas ? canvas->ScaleFactor() : 0.5f;
    const vec2 safeMin = engine::Screen::SafeMin();
    const vec2 safeMax = engine::Screen::SafeMax();
    const vec2 safeSize = safeMax - safeMin;
    m_Landscape = safeSize.x > safeSize.y;
    // Emptied so that an element that has gone leaves no old rectangle in the trace.
    m_Rects.clear();

    LayOutDisplay(s, safeSize);
    const engine::UiRect* bar = RectOf(m_TopBar);
    // Without a bar, a rectangle of zero height at the top of the safe area stands in, and the
    // bands start one gap below that edge.
    const PixelRect barRect = bar ? bar->ScreenRect() : Rect(safeMin, vec2(safeMax.x, safeMin.y));
    const float margin = MARGIN * s;
    const float gap = GAP * s;
    // On the tutorial's level 190 + 120 + 24 = 334 canvas units are kept free above the figure,
    // for the message, the raised hand and a gap.
    const float reserve = m_ReserveMessageBand ? (MESSAGE_HEIGHT + HAND_RISE + GAP) * s : 0.0f;
    const engine::Camera* camera = m_Camera.Get();
    // Must come before MoveRows has changed any transform, since it stores the places the rows
    // started with.
    CaptureRows();
    // Where the rows go across the screen decides how they turn to face the camera.
    if (m_Landscape) {
        // In landscape the rows' column depends on the side controls, so these are placed once
        // ahead of the aiming. The split must be computed exactly as in the landscape branch
        // below, or the rows would be turned for a different spot than the one they get. With
        // edges at 100 and 1100 it is 100 + 0.55 * 1000 = 650.
        PlaceSideControls(s, Rect(vec2(safeMin.x, barRect.max.y + gap), vec2(safeMax.x, safeMax.y - margin)), false);
        const SideEdges edges = SideControlEdges(gap);
        const float split = edges.left + FIGURE_SHARE * (edges.right - edges.left);
        AimRows(vec2(0.5f * (split + 0.5f * gap + edges.right), 0.5f * (barRect.max.y + safeMax.y)));
    } else {
        AimRows(vec2(0.5f * (safeMin.x + safeMax.x), safeMax.y));
    }
    // Read after AimRows, because the rows' corners include the new yaw.
    const Row holds = HoldRow();
    const Row boxes = BoxRow();

    vec3 holdsCentre = holds.centre;
    vec3 boxesCentre = boxes.centre;
    PixelRect band;
    if (!m_Landscape) {
        // Portrait: the rows along the bottom, the figure above them.
        const float cx = 0.5f * (safeMin.x + safeMax.x);
        const float maxWidth = safeSize.x - 2.0f * margin;
        // The boxes are fitted first, standing on the bottom margin. The hold row then stands on
        // the top edge of their projected room, so it cannot be placed before them.
        boxesCentre = FitRow(boxes, cx, safeMax.y - margin, true, maxWidth, boxesDepth);
        const PixelRect boxesPlan = ProjectRect(boxes.plan, boxesCentre);
        holdsCentre = FitRow(holds, cx, boxesPlan.min.y - ROW_GAP * s, true, maxWidth, holdsDepth);
        const PixelRect holdsPlan = ProjectRect(holds.plan, holdsCentre);
        band = Rect(vec2(safeMin.x, barRect.max.y + gap), vec2(safeMax.x, holdsPlan.min.y - gap));

        // The figure between the side controls, or, where the screen is tall enough for it to
        // come out larger, above them across the whole width with the controls at the bottom.
        PlaceSideControls(s, band, true);
        const SideEdges low = SideControlEdges(gap);
        // The space over the controls when these stand at the bottom. The gap is subtracted here
        // since SideControlEdges leaves it out of its top value.
        const PixelRect above
            = Rect(vec2(safeMin.x + margin, band.min.y + reserve), vec2(safeMax.x - margin, low.top - gap));
        PlaceSideControls(s, band, false);
        const SideEdges mid = SideControlEdges(gap);
        const PixelRect between = Rect(vec2(mid.left, band.min.y + reserve), vec2(mid.right, band.max.y));
        m_Figure = between;
        // The wide region is considered only if it is higher than a quarter of the band. It must
        // then bring the figure clearly nearer: against a distance of 20, one of 18 wins and one
        // of 19 does not, as the limit is 0.95 * 20 = 19.
        if (camera && above.Size().y > 0.25f * band.Size().y) {
            const auto a = framing.Measure(*camera, above);
            const auto b = framing.Measure(*camera, between);
            if (a && b && a->distance < 0.95f * b->distance) {
                // The controls were last placed centred for the comparison, so they have to go
                // back to the bottom.
                PlaceSideControls(s, band, true);
                m_Figure = above;
            }
        }
        // The lower message band is the bottom strip of the figure's region; its left and right
        // ends are replaced further down.
        m_BottomBand = Rect(vec2(m_Figure.min.x, m_Figure.max.y - MESSAGE_HEIGHT * s), m_Figure.max);
    } else {
        // Landscape: the figure on the left, the rows stacked on the right.
        band = Rect(vec2(safeMin.x, barRect.max.y + gap), vec2(safeMax.x, safeMax.y - margin));
        PlaceSideControls(s, band, false);
        const SideEdges edges = SideControlEdges(gap);
        const float split = edges.left + FIGURE_SHARE * (edges.right - edges.left);
        const float rowsLeft = split + 0.5f * gap;
        const float rowsX = 0.5f * (rowsLeft + edges.right);
        const float rowsY = band.Center().y;
        float maxWidth = edges.right - rowsLeft;
        const float bandHeight = band.Size().y;
        // Both rows as wide as their column allows, then farther back while they are too tall.
        for (int pass = 0; pass < 4; ++pass) {
            holdsCentre = FitRow(holds, rowsX, rowsY, false, maxWidth, holdsDepth * LANDSCAPE_NEARER);
            boxesCentre = FitRow(boxes, rowsX, rowsY, false, maxWidth, boxesDepth * LANDSCAPE_NEARER);
            const float total = ProjectRect(holds.plan, holdsCentre).Size().y + ROW_GAP * s
                + ProjectRect(boxes.plan, boxesCentre).Size().y;
            if (total <= bandHeight) {
                break;
            }
            // Narrowing the rows pushes them back and so lowers them nearly in proportion. In a
            // band of 600 a stack of 900 leaves 600 / 900 * 0.98, about 65 %, of the width. The
            // gap between the rows does not shrink with them, hence the extra 2 % and the repeated
            // passes.
            maxWidth *= bandHeight / total * 0.98f;
        }
        const float holdsHeight = ProjectRect(holds.plan, holdsCentre).Size().y;
        const float boxesHeight = ProjectRect(boxes.plan, boxesCentre).Size().y;
        // Centres the stack on the band, then places each row by its bottom edge. With heights 200
        // and 300, a gap of 10 and a centre at 500, the top is 245, the hold row ends at 445 and
        // the boxes end at 755.
        const float top = rowsY - 0.5f * (holdsHeight + ROW_GAP * s + boxesHeight);
        holdsCentre = FitRow(holds, rowsX, top + holdsHeight, true, maxWidth, holdsDepth * LANDSCAPE_NEARER);
        boxesCentre = FitRow(
            boxes, rowsX, top + holdsHeight + ROW_GAP * s + boxesHeight, true, maxWidth, boxesDepth * LANDSCAPE_NEARER);
        m_Figure = Rect(vec2(edges.left, band.min.y + reserve), vec2(split - 0.5f * gap, band.max.y));
        m_BottomBand = Rect(vec2(m_Figure.min.x, band.max.y - MESSAGE_HEIGHT * s), m_Figure.max);
    }
    // The message bands, as wide as the figure's region allows.
    const float messageWidth = std::min(MESSAGE_WIDTH * s, m_Figure.Size().x);
    const float cx = m_Figure.Center().x;
    m_TopBand = Rect(
        vec2(cx - 0.5f * messageWidth, band.min.y), vec2(cx + 0.5f * messageWidth, band.min.y + MESSAGE_HEIGHT * s));
    m_BottomBand.min.x = cx - 0.5f * messageWidth;
    m_BottomBand.max.x = cx + 0.5f * messageWidth;
    // The bands have new pixel positions, so the old choice is dropped; otherwise PlaceMessage
    // would see the same index and leave the panel where it was.
    m_MessageBand = -1;
    RecordSideControls();

    if (camera) {
        MoveRows(holdsCentre, boxesCentre);
        // The rows are built again after the move so that the recorded rectangles show where they
        // now stand. The items, not the larger plan with its room for bricks, are what the trace
        // gets.
        const Row placedHolds = HoldRow();
        for (std::size_t i = 0; i < placedHolds.items.size(); ++i) {
            m_Rects["hold" + std::to_string(i)] = ProjectRect(placedHolds.items[i], placedHolds.centre);
        }
        const Row placedBoxes = BoxRow();
        for (std::size_t i = 0; i < placedBoxes.items.size(); ++i) {
            m_Rects["box" + std::to_string(i)] = ProjectRect(placedBoxes.items[i], placedBoxes.centre);
        }
        if (ObjectZoomer* zoomer = m_Zoomer.Get()) {
            if (const auto fit = framing.Measure(*camera, m_Figure)) {
                // No figure holder is passed, so this updates the zoom line alone. The callers
                // bring the figure onto it: a level load applies the fit again with the holder, a
                // resize sets the zoom level again.
                framing.Apply(*camera, *fit, *zoomer, nullptr);
                m_Rects["figure"] = fit->rect;
            }
        }
    }
    PlaceMessage();
    WriteTrace(reason);
}

// Reads back where the strip and the buttons ended up, so it must follow PlaceSideControls. Left
// and right already include the gap, top does not. A missing control leaves the safe area's own
// edge in place.
ScreenLayout::SideEdges ScreenLayout::SideControlEdges(float gap) const
{
    SideEdges e { engine::Screen::SafeMin().x, engine::Screen::SafeMax().x, engine::Screen::SafeMax().y };
    if (const engine::UiRect* strip = RectOf(m_ZoomStrip)) {
        const PixelRect r = strip->ScreenRect();
        e.left = r.max.x + gap;
        e.top = std::min(e.top, r.min.y);
    }
    for (const SideButton& b : m_SideButtons) {
        if (const engine::UiRect* r = RectOf(b.object)) {
            const PixelRect rect = r->ScreenRect();
            e.right = std::min(e.right, rect.min.x - gap);
            e.top = std::min(e.top, rect.min.y);
        }
    }
    return e;
}

void ScreenLayout::RecordSideControls()
{
    for (const SideButton& b : m_SideButtons) {
        if (const engine::UiRect* r = RectOf(b.object)) {
            m_Rects[b.name] = r->ScreenRect();
        }
    }
    if (const engine::UiRect* strip = RectOf(m_ZoomStrip)) {
        m_Rects["zoomSlider"] = strip->ScreenRect();
    }
    if (const engine::Slider* slider = m_ZoomSlider.Get()) {
        if (const auto* r = slider->gameObject().GetComponent<engine::UiRect>()) {
            const engine::UiFrame frame = r->Frame();
            // The thumb has no rectangle of its own. Its centre and radius are taken in the
            // slider's frame and converted to pixels, and the square around that circle is
            // recorded.
            const vec2 centre = frame.ToScreen(slider->HandleCenter(frame));
            const float radius = slider->HandleRadius(frame) * frame.PixelScale().x;
            m_Rects["zoomThumb"] = Rect(centre - vec2(radius), centre + vec2(radius));
        }
    }
}

// Sets the sizes that depend on the finger size and the safe width, along with the bar's place. It
// has to run before the side controls are placed, since their positions assume the button scale
// set here.
void ScreenLayout::LayOutDisplay(float s, vec2 safeSize)
{
    const float touch = TouchTargetPixels(minTouchDp) / s; // canvas units
    // The bar grows as a whole when fingers need a larger settings button than the design,
    // as far as the width allows; the button takes what is left.
    const float settings = std::max(SETTINGS_SIZE, touch);
    const float width = safeSize.x / s - 2.0f * MARGIN;
    // If fingers need 160 units, the bar wants to grow by 160 / 128 = 1.25. In a safe area 1080
    // units wide only 1032 remain between the margins, so the scale stops at 1032 / 1040, about
    // 0.99.
    const float barScale = std::clamp(std::min(settings / SETTINGS_SIZE, width / TOP_BAR_WIDTH), 0.1f, 4.0f);
    if (engine::UiRect* bar = RectOf(m_TopBar)) {
        // The size stays the design size and the transform does the scaling, about the centre.
        // Using half the scaled height in the offset keeps the top edge at the margin: at scale
        // 1.25 the centre is at 24 + 115 = 139.
        bar->SetCentered(
            { 0.5f, 0.0f }, { TOP_BAR_WIDTH, TOP_BAR_HEIGHT }, { 0.0f, MARGIN + 0.5f * TOP_BAR_HEIGHT * barScale });
        bar->transform().SetLocalScale(vec3(barScale, barScale, 1.0f));
        m_Rects["topBar"] = bar->ScreenRect();
    }
    // The bar's buttons from its left end, each as large as fingers need (in bar units).
    float x = BAR_INSET;
    for (const SideButton& b : m_BarButtons) {
        engine::UiRect* r = RectOf(b.object);
        if (!r) {
            continue;
        }
        const float design = r->sizeDelta.x;
        // Makes up for what the bar's own scale did not reach: 160 needed, a design of 128 and a
        // bar scale of 0.99 give about 1.26. Only the transform is scaled, so sizeDelta still
        // holds the design width at the next pass.
        const float k = std::max(1.0f, touch / (design * barScale));
        r->transform().SetLocalScale(vec3(k, k, 1.0f));
        r->anchorMin = r->anchorMax = { 0.0f, 0.5f };
        // x is the running left edge in bar units. A first button of 128 at k = 1 is centred at 32
        // + 64 = 96, and the next one starts at 32 + 128 + 16 = 176.
        r->anchoredPosition = { x + 0.5f * design * k, 0.0f };
        x += design * k + BAR_BUTTON_GAP;
        m_Rects[b.name] = r->ScreenRect();
    }
    // The level line and the difficulty in the middle of the room before the counter.
    float counterLeft = TOP_BAR_WIDTH;
    if (const engine::UiRect* c = RectOf(m_Counter)) {
        // The counter's position is taken as an offset from the bar's right end, hence the added
        // bar width.
        counterLeft = TOP_BAR_WIDTH + c->anchoredPosition.x - 0.5f * c->sizeDelta.x;
    }
    // Measured from the bar's centre. With the buttons ending at 176 and the counter starting at
    // 840, the middle is 508 - 520 = -12 and the room 840 - 176 - 16 = 648, enough for the label's
    // full 440. Only the label is narrowed when the room is short; the pill keeps its width.
    const float middle = 0.5f * (x + counterLeft) - 0.5f * TOP_BAR_WIDTH;
    const float room = std::max(counterLeft - x - BAR_BUTTON_GAP, 0.0f);
    for (const auto* ref : { &m_LevelLabel, &m_DifficultyPill }) {
        if (engine::UiRect* r = RectOf(*ref)) {
            r->anchoredPosition.x = middle;
            if (ref == &m_LevelLabel) {
                r->sizeDelta.x = std::min(LEVEL_LABEL_WIDTH, room);
            }
        }
    }
    const float button = std::max(sideButtonSize, touch);
    for (const SideButton& b : m_SideButtons) {
        if (engine::GameObject* o = b.object.Get()) {
            o->transform().SetLocalScale(vec3(button / sideButtonSize, button / sideButtonSize, 1.0f));
        }
    }
}

// Places the button column and the zoom strip within a pixel band, centred on it or standing on
// its bottom edge. Everything is derived from the arguments and the design sizes, so Relayout can
// call it several times in one pass to compare placements.
void ScreenLayout::PlaceSideControls(float s, const PixelRect& band, bool alignBottom)
{
    const float touch = TouchTargetPixels(minTouchDp) / s;
    const float bandTop = (band.min.y - engine::Screen::SafeMin().y) / s; // safe-area units
    // A band that comes out upside down on a very low screen counts as having no height.
    const float bandHeight = std::max(band.Size().y / s, 0.0f);
    // Centred on the band, or standing on its bottom edge.
    auto centreOf = [&](float height) {
        return alignBottom ? bandTop + bandHeight - 0.5f * height : bandTop + 0.5f * bandHeight;
    };

    // The button column at the right edge, centred on the band; the gaps give way first.
    const float button = std::max(sideButtonSize, touch);
    const int n = static_cast<int>(m_SideButtons.size());
    if (n > 0) {
        float gap = BUTTON_GAP;
        if (n > 1 && n * button + (n - 1) * gap > bandHeight) {
            // Three buttons of 120 with gaps of 32 need 424; in a band of 400 the gap becomes (400
            // - 360) / 2 = 20. Buttons are not made smaller, so once the gap is zero the column
            // may reach past the band.
            gap = std::max(0.0f, (bandHeight - n * button) / static_cast<float>(n - 1));
        }
        const float step = button + gap;
        const float height = n * button + (n - 1) * gap;
        // The column is found as the parent of the first button, so the side buttons are expected
        // to share one parent.
        engine::GameObject* first = m_SideButtons.front().object.Get();
        engine::Transform* parent = first ? first->transform().Parent() : nullptr;
        engine::UiRect* column = parent ? parent->gameObject().GetComponent<engine::UiRect>() : nullptr;
        if (column) {
            column->SetCentered({ 1.0f, 0.0f }, { button, height }, { -(MARGIN + 0.5f * button), centreOf(height) });
        }
        for (int i = 0; i < n; ++i) {
            if (engine::UiRect* r = RectOf(m_SideButtons[static_cast<std::size_t>(i)].object)) {
                // Offsets run symmetrically about the column's centre: three buttons with a step
                // of 140 sit at -140, 0 and 140. The size is the unscaled one because
                // LayOutDisplay already put the finger scale on the transform, while the step
                // counts the scaled size.
                r->SetCentered({ 0.5f, 0.5f }, { sideButtonSize, sideButtonSize },
                    { 0.0f, (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * step });
            }
        }
    }

    // The zoom strip at the left edge: as thick as the thumb needs, as long as the band allows.
    const float thickness = std::max(SLIDER_THICKNESS, touch / SLIDER_HANDLE);
    const float width = thickness + STRIP_PADDING;
    // The track keeps several thumbs of travel.
    const float wanted = std::max(STRIP_LENGTH, STRIP_ENDS + THUMB_TRAVEL * thickness);
    // The strip takes the band's height up to the wanted length: 680 at the design thickness, or
    // 180 + 4 * 130 = 700 when the thickness is 130. Capping the lower limit by the band height
    // keeps the strip from outgrowing a low band.
    const float length = std::clamp(bandHeight, std::min(STRIP_MIN_LENGTH, bandHeight), wanted);
    if (engine::UiRect* strip = RectOf(m_ZoomStrip)) {
        strip->SetCentered({ 0.0f, 0.0f }, { width, length }, { MARGIN + 0.5f * width, centreOf(length) });
    }
    if (engine::Slider* slider = m_ZoomSlider.Get()) {
        if (auto* r = slider->gameObject().GetComponent<engine::UiRect>()) {
            // The track gives up the room for the two ends but stays at least one thumb long.
            r->sizeDelta = { std::max(length - STRIP_ENDS, thickness), thickness };
            slider->handleSize = SLIDER_HANDLE;
        }
    }
}

// Stores the rows' turns and offsets on the first pass only. MoveRows later writes yawed
// transforms into the same objects; capturing those would add the yaw again with each layout.
void ScreenLayout::CaptureRows()
{
    if (m_Captured) {
        return;
    }
    m_Captured = true;
    if (const engine::GameObject* holder = m_HoldRow.Get()) {
        const engine::Transform& t = holder->transform();
        m_HoldTurn = t.Rotation();
        m_HoldScale = t.LocalScale();
        for (const auto& ref : m_HoldMarkers) {
            if (const engine::GameObject* marker = ref.Get()) {
                m_MarkerPlaces.push_back(t.InverseTransformPoint(marker->transform().Position()));
            }
        }
    }
    vec3 centre(0.0f);
    int count = 0;
    for (const auto& ref : m_BoxSlots) {
        if (const engine::GameObject* slot = ref.Get()) {
            centre += slot->transform().Position();
            ++count;
        }
    }
    // The divisor is at least one, so a row without slots does not divide by zero.
    centre /= static_cast<float>(std::max(count, 1));
    for (const auto& ref : m_BoxSlots) {
        const engine::GameObject* slot = ref.Get();
        // A missing slot still gets an entry, which keeps these lists in step with the indices of
        // m_BoxSlots.
        m_SlotOffsets.push_back(slot ? slot->transform().Position() - centre : vec3(0.0f));
        m_SlotTurns.push_back(slot ? slot->transform().Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void ScreenLayout::AimRows(vec2 screenPoint)
{
    const engine::Camera* camera = m_Camera.Get();
    if (!camera) {
        return;
    }
    // The turn about the vertical that brings the camera's forward onto the ray through the
    // rows' place on the screen.
    const vec3 ray = camera->ScreenPointToRay(screenPoint).direction;
    const vec3 forward = camera->transform().Forward();
    // atan2(x, z) is the heading about the vertical axis, so tilt plays no part. A ray with x 0.5
    // and z 0.866 heads 30 degrees; for a camera looking along +z the rows turn by those 30
    // degrees.
    const float yaw = std::atan2(ray.x, ray.z) - std::atan2(forward.x, forward.z);
    m_RowYaw = glm::angleAxis(yaw, vec3(0.0f, 1.0f, 0.0f));
}

// Describes the row as corners relative to its centre, so it can be projected at trial places
// without moving anything. The turn comes from the captured rotation and the current yaw, not from
// the holder's present rotation. The plan includes room for a brick on each marker, and the items
// hold only the flat pads.
ScreenLayout::Row ScreenLayout::HoldRow() const
{
    Row row;
    const engine::GameObject* holder = m_HoldRow.Get();
    if (!holder) {
        return row;
    }
    row.centre = holder->transform().Position();
    const glm::quat turn = m_RowYaw * m_HoldTurn;
    auto world = [&](const vec3& local) { return turn * (m_HoldScale * local); };
    for (const vec3& p : m_MarkerPlaces) {
        // The pad at its full size (a marker shrinks away under a brick).
        std::vector<vec3> pad;
        for (const vec3& c : BoxCorners(
                 p + vec3(-MARKER_HALF, 0.0f, -MARKER_HALF), p + vec3(MARKER_HALF, MARKER_THICKNESS, MARKER_HALF))) {
            pad.push_back(world(c));
        }
        for (const vec3& c : BoxCorners(
                 p + vec3(-MARKER_HALF, 0.0f, -MARKER_HALF), p + vec3(MARKER_HALF, BRICK_ROOM_ON_HOLD, MARKER_HALF))) {
            row.plan.push_back(world(c));
        }
        row.items.push_back(std::move(pad));
    }
    return row;
}

ScreenLayout::Row ScreenLayout::BoxRow() const
{
    Row row;
    int count = 0;
    for (const auto& ref : m_BoxSlots) {
        if (const engine::GameObject* slot = ref.Get()) {
            row.centre += slot->transform().Position();
            ++count;
        }
    }
    if (count == 0) {
        return row;
    }
    // The slots' current centre (the offsets are symmetric, so their turn does not move it).
    row.centre /= static_cast<float>(count);
    // Half the grid plus one wall: three columns with a cell of 1.0 give 1.5 + 0.18 = 1.68.
    const float hx = 0.5f * m_BoxCell * static_cast<float>(m_BoxColumns) + TRAY_WALL;
    const float hz = 0.5f * m_BoxCell * static_cast<float>(m_BoxRows) + TRAY_WALL;
    for (std::size_t i = 0; i < m_SlotOffsets.size(); ++i) {
        const vec3 offset = m_RowYaw * m_SlotOffsets[i];
        const glm::quat turn = m_RowYaw * m_SlotTurns[i];
        std::vector<vec3> tray;
        for (const vec3& c : BoxCorners(vec3(-hx, TRAY_BOTTOM, -hz), vec3(hx, TRAY_TOP, hz))) {
            tray.push_back(offset + turn * c);
        }
        for (const vec3& c : BoxCorners(vec3(-hx, TRAY_BOTTOM, -hz), vec3(hx, BRICK_ROOM_IN_BOX, hz))) {
            row.plan.push_back(offset + turn * c);
        }
        row.items.push_back(std::move(tray));
    }
    return row;
}

// Returns the pixel rectangle around the projected corners, with the row's centre put at the given
// world point. The bounds start inside out so that the first corner sets them; without a camera or
// corners the result is a default rectangle.
PixelRect ScreenLayout::ProjectRect(const std::vector<vec3>& corners, const vec3& centre) const
{
    PixelRect r { vec2(1e9f), vec2(-1e9f) };
    const engine::Camera* camera = m_Camera.Get();
    if (!camera || corners.empty()) {
        return {};
    }
    for (const vec3& c : corners) {
        const vec3 p = camera->WorldToScreenPoint(centre + c);
        r.min = glm::min(r.min, vec2(p));
        r.max = glm::max(r.max, vec2(p));
    }
    return r;
}

// Finds the world position at which the row's plan is centred on x, has its bottom edge or its
// centre at y, and is no wider than maxWidth. The depth starts at minDepth and only grows. Without
// a camera or corners the row's current centre comes back, so the row stays put.
vec3 ScreenLayout::FitRow(const Row& row, float x, float y, bool bottom, float maxWidth, float minDepth) const
{
    const engine::Camera* camera = m_Camera.Get();
    if (!camera || row.plan.empty()) {
        return row.centre;
    }
    float depth = minDepth;
    vec2 aim(x, y);
    vec3 centre = camera->ScreenToWorldPoint(vec3(aim, depth));
    // Farther back while too wide: the width on the screen goes nearly as 1 / depth.
    for (int pass = 0; pass < 6; ++pass) {
        const float width = ProjectRect(row.plan, centre).Size().x;
        // A width limit of zero or less cannot be met and would spoil the division below, so the
        // depth is then left as it is.
        if (width <= maxWidth || maxWidth <= 0.0f) {
            break;
        }
        // At a width of 1200 against 1000, a depth of 10 becomes 12.02. The extra 0.2 % lands just
        // inside the limit, where the exact ratio could stay slightly too wide pass after pass.
        depth *= width / maxWidth * 1.002f;
        centre = camera->ScreenToWorldPoint(vec3(aim, depth));
    }
    for (int pass = 0; pass < 4; ++pass) {
        const PixelRect r = ProjectRect(row.plan, centre);
        // Perspective makes the near corners spread more than the far ones, so the projected
        // rectangle is not centred on the projected centre. The aim is shifted by the remaining
        // error: a bottom edge at 1900 that should be at 1880 moves it up by 20 pixels. The depth
        // stays fixed here.
        aim += vec2(x - r.Center().x, y - (bottom ? r.max.y : r.Center().y));
        centre = camera->ScreenToWorldPoint(vec3(aim, depth));
    }
    return centre;
}

void ScreenLayout::MoveRows(const vec3& holdsCentre, const vec3& boxesCentre)
{
    if (engine::GameObject* holder = m_HoldRow.Get()) {
        holder->transform().SetPositionAndRotation(holdsCentre, m_RowYaw * m_HoldTurn);
        if (BlockSorter* sorter = m_BlockSorter.Get()) {
            // Called after the holder has moved, since the markers' new positions come from it.
            sorter->FollowMarkers();
        }
    }
    CompletionArea* area = m_CompletionArea.Get();
    for (std::size_t i = 0; i < m_BoxSlots.size() && i < m_SlotOffsets.size(); ++i) {
        engine::GameObject* slot = m_BoxSlots[i].Get();
        if (!slot) {
            continue;
        }
        // The old pose has to be read before the slot is moved, as the box below is carried by the
        // difference between the two.
        const vec3 oldPlace = slot->transform().Position();
        const glm::quat oldTurn = slot->transform().Rotation();
        const vec3 place = boxesCentre + m_RowYaw * m_SlotOffsets[i];
        const glm::quat turn = m_RowYaw * m_SlotTurns[i];
        slot->transform().SetPositionAndRotation(place, turn);
        if (!area) {
            continue;
        }
        // A box on the slot goes with it, with the bricks landed in it or flying to it.
        const glm::quat change = turn * glm::inverse(oldTurn);
        for (const auto& ref : area->CurrentBoxes()) {
            if (CompletionBox* box = ref.Get(); box && box->Index() == static_cast<int>(i)) {
                engine::Transform& t = box->transform();
                // The box keeps its offset from the slot, turned by the same change. One exactly
                // on the slot lands exactly on the new place, and one still above it stays above
                // it.
                t.SetPositionAndRotation(place + change * (t.Position() - oldPlace), change * t.Rotation());
            }
        }
    }
}

void ScreenLayout::PlaceMessage()
{
    engine::GameObject* panel = m_MessagePanel.Get();
    engine::Canvas* canvas = m_GuideCanvas.Get();
    if (!panel || !canvas || !panel->ActiveInHierarchy()) {
        // Forgetting the band while the panel is hidden means the next message chooses afresh,
        // with the top band preferred.
        m_MessageBand = -1;
        return;
    }
    // What the message must leave free: the hand or the rotate hint, and the point they show.
    PixelRect guide { vec2(1e9f), vec2(-1e9f) };
    bool any = false;
    for (const auto* ref : { &m_Hand, &m_RotateHint }) {
        engine::GameObject* o = ref->Get();
        if (!o || !o->ActiveInHierarchy()) {
            continue;
        }
        const engine::UiRect* r = o->GetComponent<engine::UiRect>();
        const engine::Transform* pointer = o->transform().Parent();
        if (!r) {
            continue;
        }
        const PixelRect g = r->ScreenRect();
        guide.min = glm::min(guide.min, g.min);
        guide.max = glm::max(guide.max, g.max);
        if (pointer) {
            if (const auto* p = pointer->gameObject().GetComponent<engine::UiRect>()) {
                const vec2 c = p->ScreenRect().Center();
                guide.min = glm::min(guide.min, c);
                guide.max = glm::max(guide.max, c);
            }
        }
        any = true;
    }
    const bool topFree = !any || !Overlap(m_TopBand, guide);
    const bool bottomFree = !any || !Overlap(m_BottomBand, guide);
    int band = m_MessageBand;
    // The current band is kept while it is free, even if the other is free too, so the message
    // does not jump back and forth as the hand moves.
    if (band < 0 || (band == 0 && !topFree) || (band == 1 && !bottomFree)) {
        if (topFree) {
            band = 0;
        } else if (bottomFree) {
            band = 1;
        } else {
            // With both bands touched, the one less covered is taken; a tie goes to the top.
            band = OverlapArea(m_TopBand, guide) <= OverlapArea(m_BottomBand, guide) ? 0 : 1;
        }
    }
    if (band == m_MessageBand) {
        // In most frames nothing changes, and leaving here avoids writing the rectangle and a
        // trace record again.
        return;
    }
    m_MessageBand = band;
    const PixelRect target = band == 0 ? m_TopBand : m_BottomBand;
    if (auto* r = panel->GetComponent<engine::UiRect>()) {
        const float s = canvas->ScaleFactor();
        // Anchored to the canvas's top left corner, the position is simply the band's centre in
        // canvas units: pixel (540, 300) at a scale of 0.5 becomes (1080, 600).
        r->anchorMin = r->anchorMax = vec2(0.0f);
        r->pivot = vec2(0.5f);
        r->anchoredPosition = target.Center() / s;
        r->sizeDelta = target.Size() / s;
    }
    // Where it rests (its entry slides it in from above).
    m_Rects["message"] = target;
    WriteTrace("message");
}

void ScreenLayout::WriteTrace(const char* reason) const
{
    if (!engine::Trace::Enabled()) {
        return;
    }
    const engine::SafeInsets safe = engine::Screen::SafeInsetsNow();
    nlohmann::json rects = nlohmann::json::object();
    auto add = [&rects](const std::string& name, const PixelRect& r) { rects[name] = ToJson(r); };
    for (const auto& [name, r] : m_Rects) {
        // The message's rectangle stays in m_Rects after the panel is hidden, so it is left out
        // here and added below only while the panel is active.
        if (name != "message") {
            add(name, r);
        }
    }
    // The counter and the level label are read at the time of writing because LayOutDisplay does
    // not record them.
    if (const engine::UiRect* c = RectOf(m_Counter)) {
        add("counter", c->ScreenRect());
    }
    if (const engine::UiRect* l = RectOf(m_LevelLabel)) {
        add("levelLabel", l->ScreenRect());
    }
    if (engine::GameObject* panel = m_MessagePanel.Get(); panel && panel->ActiveInHierarchy()) {
        if (const auto it = m_Rects.find("message"); it != m_Rects.end()) {
            add("message", it->second);
        }
        for (const auto* ref : { &m_Hand, &m_RotateHint }) {
            if (engine::GameObject* o = ref->Get(); o && o->ActiveInHierarchy()) {
                if (const auto* r = o->GetComponent<engine::UiRect>()) {
                    add(ref == &m_Hand ? "hand" : "rotateHint", r->ScreenRect());
                }
            }
        }
    }
    engine::Trace::Emit("layout",
        { { "reason", reason }, { "screen", { engine::Screen::Width(), engine::Screen::Height() } },
            { "safe", { safe.left, safe.top, safe.right, safe.bottom } }, { "landscape", m_Landscape },
            { "rects", rects } });
}
