#pragma once
// The one layout rule of the game screen, for every shape: phones of any height, tablets,
// landscape windows, notches. It runs at each level load (before the figure initializer and
// the completion area hear it, so boxes spawn and the figure opens where they belong) and
// again on the frame after every change of the screen (Screen::OnChanged: a resized window,
// a turned phone, new safe-area insets), without restarting the level. Each run writes the
// `layout` trace event with the screen rectangle of every element.
//
// The rule (canvas units are those of the display's canvas, which fits the 1080 x 1920
// reference into the safe area; everything keeps MARGIN from the safe area's edges):
// - Display: the top bar along the top edge; the round side buttons (a table, top down, so
//   more can join) in a column at the right edge; the zoom slider at the left edge. Every
//   button and the slider's thumb is at least minTouchDp across (Screen::PixelsPerDp), else
//   its design size.
// - Portrait (safe area taller than wide): the box row along the bottom and the hold row above
//   it, each as large as at the design depth unless that would not fit the safe width, then
//   pushed farther back until it does. The figure region is what lies between the top bar and
//   the hold row, the slider and the buttons; the side controls are centred on its height.
// - Landscape: the figure on the left, the two rows stacked on the right (holds above boxes),
//   both below the top bar, between the slider and the buttons. A side-by-side layout keeps
//   the figure as tall as the screen allows, which a centred portrait column would not.
// - Figure: framed by FigureFraming to fill its region at the start zoom.
// - Tutorial: on the level that carries it, a band for the message (and the hand that rises
//   above its target) is kept free above the figure; while the message shows it sits in that
//   band, or in the band above the hold row when the hand or the rotate hint reaches into it.

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/ui/UiFrame.h"
#include "game/scene/FigureFraming.h"

struct LevelData;
class BlockSorter;
class CompletionArea;
class ObjectZoomer;

namespace engine {
class Camera;
class Canvas;
class Slider;
} // namespace engine

class ScreenLayout : public engine::Component {
public:
    // One round button of the display: in the side column or at the top bar's left end.
    struct SideButton {
        std::string name; // its name in the `layout` trace event
        engine::Ref<engine::GameObject> object; // a centred UiRect of its design size
    };

    // Lays everything out for the current screen now and writes the `layout` event.
    void Relayout(const char* reason);

    // The screen rectangles of the last layout, in pixels (y down), by trace name.
    const std::map<std::string, engine::PixelRect>& Rects() const { return m_Rects; }
    bool IsLandscape() const { return m_Landscape; }
    // The smallest size of a touch target now, in pixels.
    static float TouchTargetPixels(float dp);

    // Display (configured by the scene).
    engine::Ref<engine::Canvas> m_Canvas; // Fit mode
    engine::Ref<engine::GameObject> m_TopBar;
    // The top bar's buttons from its left end (settings first), each at least the touch
    // target; the level line and its difficulty take the middle of what they leave before
    // the counter.
    std::vector<SideButton> m_BarButtons;
    engine::Ref<engine::GameObject> m_Counter;
    engine::Ref<engine::GameObject> m_LevelLabel;
    engine::Ref<engine::GameObject> m_DifficultyPill;
    std::vector<SideButton> m_SideButtons;
    float sideButtonSize = 124.0f; // design size, canvas units
    engine::Ref<engine::GameObject> m_ZoomStrip; // the slider's background strip
    engine::Ref<engine::Slider> m_ZoomSlider; // turned a quarter inside the strip
    float minTouchDp = 48.0f;

    // World rows (configured by the scene): the hold row's holder with its markers, and the
    // box waiting positions. Their rotations are kept; only their places change.
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::GameObject> m_HoldRow;
    std::vector<engine::Ref<engine::GameObject>> m_HoldMarkers;
    std::vector<engine::Ref<engine::GameObject>> m_BoxSlots;
    engine::Ref<BlockSorter> m_BlockSorter;
    engine::Ref<CompletionArea> m_CompletionArea;
    float holdsDepth = 34.7f; // design depths along the view: the rows' size where they fit
    float boxesDepth = 37.0f;

    // Figure.
    FigureFraming framing;
    engine::Ref<ObjectZoomer> m_Zoomer;
    engine::Ref<engine::GameObject> m_FigureHolder;

    // Tutorial guides (configured by the onboarding part of the scene).
    std::string m_TutorialLevel; // the name of the level that carries the tutorial
    engine::Ref<engine::Canvas> m_GuideCanvas;
    engine::Ref<engine::GameObject> m_MessagePanel;
    engine::Ref<engine::GameObject> m_Hand;
    engine::Ref<engine::GameObject> m_RotateHint;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Row {
        glm::vec3 centre { 0.0f };
        std::vector<glm::vec3> plan; // corners relative to the centre, with a brick's room
        std::vector<std::vector<glm::vec3>> items; // per marker or slot: its own corners
    };

    void HandleLevelLoaded(const LevelData& data);
    // Where the side controls leave room: left and right limits for what lies between them
    // (gap included) and the top of the higher of them, in pixels.
    struct SideEdges {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
    };

    void LayOutDisplay(float scale, glm::vec2 safeSize);
    void PlaceSideControls(float scale, const engine::PixelRect& band, bool alignBottom);
    SideEdges SideControlEdges(float gap) const;
    void RecordSideControls();
    // The rows' design geometry, taken once from the scene as built: where each marker lies in
    // the hold row, and each slot's offset and turn about the box row's centre.
    void CaptureRows();
    // The rows turned by m_RowYaw about their centres (facing the camera from where they
    // stand, so no pad or box leans over its neighbour when the rows sit off the middle).
    Row HoldRow() const;
    Row BoxRow() const;
    void AimRows(glm::vec2 screenPoint);
    // Moves a row (its centre on the view ray) so that its plan is at most maxWidth wide and
    // its bottom (or its middle, when bottom is false) sits at y, centred at x.
    glm::vec3 FitRow(const Row& row, float x, float y, bool bottom, float maxWidth, float minDepth) const;
    void MoveRows(const glm::vec3& holds, const glm::vec3& boxes);
    engine::PixelRect ProjectRect(const std::vector<glm::vec3>& corners, const glm::vec3& centre) const;
    void PlaceMessage();
    void WriteTrace(const char* reason) const;

    engine::Subscription m_LevelLoaded;
    engine::Subscription m_ScreenChanged;
    bool m_Dirty = false;
    bool m_Landscape = false;
    bool m_ReserveMessageBand = false;
    int m_BoxColumns = 4; // the loaded level's box grid (the widest until one loads)
    int m_BoxRows = 4;
    float m_BoxCell = 1.0f;
    bool m_Captured = false;
    glm::quat m_HoldTurn { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::vec3 m_HoldScale { 1.0f };
    std::vector<glm::vec3> m_MarkerPlaces; // in the hold row's local space
    std::vector<glm::vec3> m_SlotOffsets; // from the box row's centre
    std::vector<glm::quat> m_SlotTurns;
    glm::quat m_RowYaw { 1.0f, 0.0f, 0.0f, 0.0f };
    std::map<std::string, engine::PixelRect> m_Rects;
    engine::PixelRect m_Figure; // the figure's region
    engine::PixelRect m_TopBand; // where the message goes when the guides leave it free
    engine::PixelRect m_BottomBand;
    int m_MessageBand = -1; // 0 top, 1 bottom, -1 not placed since it was last shown
};
