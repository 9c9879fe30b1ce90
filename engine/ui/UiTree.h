#pragma once
// One walk over every active canvas of a scene, in drawing order: canvases by ascending
// sortOrder (ties in creation order), each depth-first from its object with children in
// sibling order. Input walks the result backwards to find the topmost element under a finger;
// drawing walks it forwards. A canvas nested under another canvas is walked as its own root.

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UiFrame.h"

namespace engine {

class Canvas;
class GameObject;
class Scene;

struct UiNode {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
    // Where the element is for touches, and where it is drawn (with press feedback).
    UiFrame frame;
    UiFrame visualFrame;
    float alpha = 1.0f; // product of the canvas groups and transitions above
    glm::vec4 tint { 1.0f }; // product of the button tints above
    bool interactable = true; // no group or leaving panel above forbids interaction
    bool blocksRaycasts = true; // no group above lets touches through
    // Inside a scroll view: drawn and touched only within clip (screen pixels).
    bool clipped = false;
    PixelRect clip;
};

class UiTree {
public:
    // Pointers in the result are valid until the scene changes; use them within the call.
    static std::vector<UiNode> Collect(const Scene& scene);
};

} // namespace engine
