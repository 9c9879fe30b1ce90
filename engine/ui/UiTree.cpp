/*
 * Flattens the scene's enabled canvases into one list of nodes. Walk copies the parent's node,
 * applies the object's own components to the copy, appends it, then recurses with it, so frames,
 * alpha, tint, flags and clip pass down by value and siblings can't affect each other. Parents
 * land in the list before their children.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

glm::vec4 Multiply(glm::vec4 a, glm::vec4 b)
{
    return a * b;
}

void Walk(GameObject& object, const Canvas& canvas, const UiNode& parent, bool isRoot, std::vector<UiNode>& out)
{
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) {
        return;
    }
    // Collect gives a nested canvas its own walk, so descending here would list its elements
    // twice. Enabled isn't checked, so a disabled nested canvas leaves its whole subtree out.
    if (!isRoot && object.GetComponent<Canvas>()) {
        return;
    }
    UiNode node = parent;
    node.object = &object;
    node.canvas = &canvas;
    if (isRoot) {
        node.frame = canvas.RootFrame();
        node.visualFrame = node.frame;
    } else if (const UiRect* rect = object.GetComponent<UiRect>()) {
        // The same rect is resolved against both parent frames: a pressed button's scale reaches
        // its children's drawing while their touch areas stay put. Without a UiRect, the object
        // keeps the parent's frames.
        node.frame = rect->FrameIn(parent.frame);
        node.visualFrame = rect->FrameIn(parent.visualFrame);
    }
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        // Groups multiply: 0.5 inside 0.5 gives 0.25. The flags can only turn from true to false
        // on the way down.
        node.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        node.interactable = node.interactable && group->interactable;
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
    }
    if (const ExitTransition* transition = object.GetComponent<ExitTransition>(); transition && transition->Enabled()) {
        node.alpha *= transition->Alpha();
        node.interactable = node.interactable && !transition->IsExiting();
    }
    if (const Button* button = object.GetComponent<Button>(); button && button->Enabled()) {
        if (!button->interactable) {
            node.tint = Multiply(node.tint, button->disabledTint);
        } else if (button->IsPressed()) {
            node.tint = Multiply(node.tint, button->pressedTint);
            node.visualFrame = node.visualFrame.Scaled(button->pressedScale);
        }
    }
    out.push_back(node);
    // The clip goes into a second copy because it limits the children, not the scroll view's own
    // node.
    UiNode below = node;
    if (const ScrollView* scroll = object.GetComponent<ScrollView>(); scroll && scroll->Enabled()) {
        PixelRect viewport = node.frame.ScreenBounds();
        if (node.clipped) {
            viewport.min = glm::max(viewport.min, node.clip.min);
            // The outer max keeps the clip from inverting when the areas don't overlap: x 0..100
            // within 150..300 becomes 150..150, an empty clip.
            viewport.max = glm::max(viewport.min, glm::min(viewport.max, node.clip.max));
        }
        below.clipped = true;
        below.clip = viewport;
    }
    for (Transform* child : object.transform().Children()) {
        Walk(child->gameObject(), canvas, below, false, out);
    }
}

} // namespace

std::vector<UiNode> UiTree::Collect(const Scene& scene)
{
    std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) { return !c->Enabled(); });
    std::stable_sort(
        canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UiNode> out;
    for (Canvas* canvas : canvases) {
        Walk(canvas->gameObject(), *canvas, UiNode {}, true, out);
    }
    return out;
}

} // namespace engine
