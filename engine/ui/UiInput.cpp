/*
 * Routes finger events to buttons, sliders and scroll views. A finger going down is tested against
 * the nodes UiTree collects, and whatever may respond is stored in a Capture under the finger's
 * index; later updates and the lift work from that entry and do no new search. One capture can
 * hold a button and a scroll view together, and the finger's movement decides between a click and
 * a scroll. The pressed and dragged flags belong to the capture, so ReleaseCapture clears them
 * whenever an entry goes.
 */
#include "engine/ui/UiInput.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/TouchService.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {

bool IsTouchable(const GameObject& object)
{
    if (const Button* b = object.GetComponent<Button>(); b && b->Enabled()) {
        return true;
    }
    if (const Slider* s = object.GetComponent<Slider>(); s && s->Enabled()) {
        return true;
    }
    const Image* image = object.GetComponent<Image>();
    return image && image->Enabled() && image->raycastTarget;
}

template <class T> T* FindByName(const Scene& scene, std::string_view name, bool (T::*canRespond)() const)
{
    // The first match that cannot respond is kept while the search goes on, so a hidden panel's
    // button does not win over a usable one of the same name.
    T* fallback = nullptr;
    for (T* c : scene.FindObjectsOfType<T>(true)) {
        if (c->gameObject().Name() != name || c->gameObject().IsBeingDestroyed()) {
            continue;
        }
        if ((c->*canRespond)() && UiInput::IsInteractableInTree(c->gameObject())) {
            return c;
        }
        if (!fallback) {
            fallback = c;
        }
    }
    return fallback;
}

} // namespace

UiInput::UiInput(Engine& engine)
    : m_Engine(engine)
{
    TouchService& touch = engine.Service<TouchService>();
    m_Subscriptions.push_back(touch.OnFingerDown.Subscribe([this](const Finger& f) { HandleDown(f); }));
    m_Subscriptions.push_back(touch.OnFingerUpdate.Subscribe([this](const Finger& f) { HandleUpdate(f); }));
    m_Subscriptions.push_back(touch.OnFingerUp.Subscribe([this](const Finger& f) { HandleUp(f); }));
    touch.SetOverUiTest([this](glm::vec2 px) { return IsOverUi(px); });
}

UiInput::~UiInput()
{
    // The touch service is looked up again and may be absent by now. The test it holds calls into
    // this object, so it has to be taken out before the object goes.
    if (TouchService* touch = m_Engine.FindService<TouchService>()) {
        touch->SetOverUiTest({});
    }
}

bool UiInput::IsOverUi(glm::vec2 screenPx) const
{
    return HitTest(screenPx) != nullptr;
}

GameObject* UiInput::HitTest(glm::vec2 screenPx) const
{
    const std::vector<UiNode> nodes = UiTree::Collect(m_Engine.GetScene());
    const UiNode* hit = TopmostHit(nodes, screenPx);
    return hit ? hit->object : nullptr;
}

const UiNode* UiInput::TopmostHit(const std::vector<UiNode>& nodes, glm::vec2 screenPx) const
{
    // Nodes come in drawing order, so walking backwards finds the one drawn last first. The result
    // points into the caller's vector and is valid only as long as that vector; HitTest therefore
    // hands out the object instead.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (it->clipped && !it->clip.Contains(screenPx)) {
            continue;
        }
        if (it->blocksRaycasts && IsTouchable(*it->object) && it->frame.Contains(screenPx)) {
            return &*it;
        }
    }
    return nullptr;
}

bool UiInput::IsInteractableInTree(const GameObject& object)
{
    if (!object.ActiveInHierarchy()) {
        return false;
    }
    // The walk starts at the object itself, so its own CanvasGroup or ExitTransition counts as
    // well as those above it.
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        if (const CanvasGroup* g = o.GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable) {
            return false;
        }
        if (const ExitTransition* x = o.GetComponent<ExitTransition>(); x && x->Enabled() && x->IsExiting()) {
            return false;
        }
    }
    return true;
}

bool UiInput::IsOver(const GameObject& object, glm::vec2 screenPx)
{
    std::optional<UiFrame> frame = UiRect::ResolveFrame(object);
    return frame && frame->Contains(screenPx);
}

void UiInput::HandleDown(const Finger& finger)
{
    // An entry left over under this index would make FindCapture return the old one and leave its
    // button pressed.
    ReleaseCapture(finger.index);
    const std::vector<UiNode> nodes = UiTree::Collect(m_Engine.GetScene());
    const UiNode* hit = TopmostHit(nodes, finger.screenPosition);
    // A touchable element that is not interactable still swallows the touch: nothing drawn beneath
    // it is tried.
    if (!hit || !hit->interactable) {
        return;
    }
    // The touched element may be a raycast image inside a button or a slider: the nearest
    // control above it takes the touch.
    Button* button = nullptr;
    Slider* slider = nullptr;
    // The walk ends at the first object carrying either control, even one that cannot respond now,
    // so a control further up does not take the touch in its place.
    for (const Transform* t = &hit->object->transform(); t && !button && !slider; t = t->Parent()) {
        button = t->gameObject().GetComponent<Button>();
        slider = t->gameObject().GetComponent<Slider>();
    }
    ScrollView* scroll = nullptr;
    for (const Transform* t = &hit->object->transform(); t && !scroll; t = t->Parent()) {
        if (ScrollView* s = t->gameObject().GetComponent<ScrollView>(); s && s->Enabled()) {
            scroll = s;
        }
    }
    Capture capture { finger.index, {}, {}, {} };
    if (scroll && IsInteractableInTree(scroll->gameObject())) {
        capture.scroll = scroll;
    }
    // When one object carries both controls, a button that can be clicked goes before the slider.
    if (button && button->CanClick() && IsInteractableInTree(button->gameObject())) {
        button->m_Pressed = true;
        capture.button = button;
    } else if (slider && slider->CanDrag() && IsInteractableInTree(slider->gameObject())) {
        slider->m_Dragged = true;
        capture.slider = slider;
        DragTo(*slider, finger.screenPosition);
    }
    if (capture.button || capture.slider || capture.scroll) {
        m_Captures.push_back(std::move(capture));
    }
}

void UiInput::HandleUpdate(const Finger& finger)
{
    if (finger.up) {
        return;
    }
    Capture* capture = FindCapture(finger.index);
    if (!capture) {
        return;
    }
    // Scrolling comes before the button: once the finger passes the threshold, Scroll empties
    // capture->button, and the lines below cannot mark it as pressed again.
    if (capture->scroll) {
        Scroll(*capture, finger);
    }
    if (Button* button = capture->button.Get()) {
        // Worked out anew at each update, so sliding off the button releases it and sliding back
        // presses it again.
        button->m_Pressed = button->CanClick() && IsOver(button->gameObject(), finger.screenPosition);
    } else if (Slider* slider = capture->slider.Get()) {
        if (slider->CanDrag() && IsInteractableInTree(slider->gameObject())) {
            slider->m_Dragged = true;
            DragTo(*slider, finger.screenPosition);
        }
    }
}

void UiInput::HandleUp(const Finger& finger)
{
    Capture* capture = FindCapture(finger.index);
    if (!capture) {
        return;
    }
    // The last stretch of movement counts too. If it crosses the threshold, the button is dropped
    // here and the lift does not click.
    if (capture->scroll) {
        Scroll(*capture, finger);
    }
    // Copied because ReleaseCapture erases the entry that `capture` points to.
    Ref<Button> button = capture->button;
    Ref<Slider> slider = capture->slider;
    if (ScrollView* view = capture->scroll.Get(); view && capture->scrolling) {
        view->EndDrag(capture->speed);
    }
    ReleaseCapture(finger.index);
    if (Slider* s = slider.Get(); s && s->CanDrag() && IsInteractableInTree(s->gameObject())) {
        DragTo(*s, finger.screenPosition);
    }
    if (Button* b = button.Get();
        b && b->CanClick() && IsInteractableInTree(b->gameObject()) && IsOver(b->gameObject(), finger.screenPosition)) {
        // Raised last, when the capture is gone and the button is no longer marked as pressed, so
        // listeners find the input state settled and may change the UI.
        b->onClick.Raise();
    }
}

UiInput::Capture* UiInput::FindCapture(int finger)
{
    for (Capture& c : m_Captures) {
        if (c.finger == finger) {
            return &c;
        }
    }
    return nullptr;
}

void UiInput::ReleaseCapture(int finger)
{
    std::erase_if(m_Captures, [&](Capture& c) {
        if (c.finger != finger) {
            return false;
        }
        if (Button* b = c.button.Get()) {
            b->m_Pressed = false;
        }
        if (Slider* s = c.slider.Get()) {
            s->m_Dragged = false;
        }
        return true;
    });
}

void UiInput::Scroll(Capture& capture, const Finger& finger)
{
    ScrollView* view = capture.scroll.Get();
    std::optional<UiFrame> frame = view ? UiRect::ResolveFrame(view->gameObject()) : std::nullopt;
    if (!view || !frame) {
        return;
    }
    // Finger movement is in pixels, the view works in canvas units. At 2 pixels per unit, a
    // threshold of 20 needs more than 40 pixels. The lower bound prevents a division by zero for a
    // collapsed frame.
    const float pxPerUnit = std::max(frame->PixelScale().y, 1.0e-4f);
    if (!capture.scrolling) {
        const glm::vec2 moved = finger.SwipeScreenDelta() / pxPerUnit;
        // The distance counts both axes, so a sideways swipe starts the scroll as well.
        if (std::hypot(moved.x, moved.y) <= view->dragThreshold) {
            return;
        }
        // From here on the finger scrolls: the button it went down on lets go without a click.
        capture.scrolling = true;
        if (Button* b = capture.button.Get()) {
            b->m_Pressed = false;
        }
        capture.button.Reset();
        view->BeginDrag();
        // The whole movement so far is applied, so the content catches up with the finger and does
        // not lag by the threshold.
        view->DragBy(moved.y);
        return;
    }
    const float dy = finger.ScreenDelta().y / pxPerUnit;
    view->DragBy(dy);
    const float dt = Time::UnscaledDeltaTime();
    if (dt > 0.0f) {
        // Smooths the speed, with 70% from the newest step. Moving 12 units in 1/60 s is 720 units
        // per second: from rest the speed becomes 504, then 655. A finger held still keeps 30% per
        // call, so resting before the lift leaves little glide.
        capture.speed = capture.speed * 0.3f + (dy / dt) * 0.7f;
    }
}

void UiInput::DragTo(Slider& slider, glm::vec2 screenPx)
{
    std::optional<UiFrame> frame = UiRect::ResolveFrame(slider.gameObject());
    if (!frame) {
        return;
    }
    slider.SetNormalizedValue(slider.NormalizedAt(*frame, frame->ToLocal(screenPx)));
}

bool UiInput::Click(Button& button)
{
    if (!button.CanClick() || !IsInteractableInTree(button.gameObject())) {
        Log::Warning(
            "UI: button '" + button.gameObject().Name() + "' cannot be clicked now (hidden or not interactable)");
        return false;
    }
    button.onClick.Raise();
    return true;
}

bool UiInput::Drag(Slider& slider, float value)
{
    if (!slider.CanDrag() || !IsInteractableInTree(slider.gameObject())) {
        Log::Warning(
            "UI: slider '" + slider.gameObject().Name() + "' cannot be moved now (hidden or not interactable)");
        return false;
    }
    // Takes a value in the slider's own range, not a normalized one; SetValue clamps it and
    // notifies when it changes.
    slider.SetValue(value);
    return true;
}

Button* UiInput::FindButton(std::string_view objectName) const
{
    return FindByName<Button>(m_Engine.GetScene(), objectName, &Button::CanClick);
}

Slider* UiInput::FindSlider(std::string_view objectName) const
{
    return FindByName<Slider>(m_Engine.GetScene(), objectName, &Slider::CanDrag);
}

} // namespace engine
