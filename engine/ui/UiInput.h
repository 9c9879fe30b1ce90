#pragma once
// Touches on the UI, from the TouchService: the service every canvas makes sure exists.
//
// A finger that goes down over an element takes the topmost touchable element under it
// (drawing order reversed). Touchable are buttons, sliders and images marked raycastTarget,
// unless a CanvasGroup above lets touches through; labels never are. If that element is (or
// lies under) an interactable button or slider, the finger captures it:
// - a button shows as pressed while the finger is over it, and clicks when the finger is
//   lifted over it; lifted elsewhere, nothing happens;
// - a slider takes the value under the finger at once and follows it until it is lifted.
// - inside a scroll view, a finger that moves past the view's drag threshold scrolls it
//   instead, and a button it went down on is released without a click.
// A finger that went down elsewhere never captures anything on its way.
//
// It also installs the TouchService's over-UI test: true over any touchable element, so the
// game ignores taps and drags that belong to the UI, and false over labels and empty space.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

namespace engine {

class Button;
class GameObject;
class ScrollView;
class Slider;
struct Finger;
struct UiNode;

class UiInput : public EngineService {
public:
    explicit UiInput(Engine& engine);
    ~UiInput() override;
    UiInput(const UiInput&) = delete;
    UiInput& operator=(const UiInput&) = delete;

    // True when a touchable element lies under the screen pixel.
    bool IsOverUi(glm::vec2 screenPx) const;
    // The topmost touchable element's object under the pixel, or nullptr.
    GameObject* HitTest(glm::vec2 screenPx) const;

    // Clicks a button as a finger would (for scripts): false, with a warning naming it, when
    // it cannot respond now (inactive, not interactable, in a panel that is leaving).
    bool Click(Button& button);
    // Moves a slider as a drag would, notifying its listeners; false as for Click.
    bool Drag(Slider& slider, float value);

    // The button or slider on the object with that name. An element that can respond now
    // wins over one that cannot; among equals the first created wins. Nullptr when none.
    Button* FindButton(std::string_view objectName) const;
    Slider* FindSlider(std::string_view objectName) const;

    // Whether the element's object is active and no group or leaving panel above it forbids
    // interaction.
    static bool IsInteractableInTree(const GameObject& object);

private:
    struct Capture {
        int finger;
        Ref<Button> button;
        Ref<Slider> slider;
        // The scroll view the finger went down in, whether it scrolls it yet, and its speed
        // (canvas units per second, smoothed) for the glide after release.
        Ref<ScrollView> scroll;
        bool scrolling = false;
        float speed = 0.0f;
    };

    void HandleDown(const Finger& finger);
    void HandleUpdate(const Finger& finger);
    void HandleUp(const Finger& finger);
    const UiNode* TopmostHit(const std::vector<UiNode>& nodes, glm::vec2 screenPx) const;
    Capture* FindCapture(int finger);
    void ReleaseCapture(int finger);
    static void DragTo(Slider& slider, glm::vec2 screenPx);
    static void Scroll(Capture& capture, const Finger& finger);
    static bool IsOver(const GameObject& object, glm::vec2 screenPx);

    Engine& m_Engine;
    Disposables m_Subscriptions;
    std::vector<Capture> m_Captures;
};

} // namespace engine
