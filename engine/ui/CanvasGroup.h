#pragma once
// Settings for a whole subtree: its opacity, whether it takes touches, whether its buttons
// and sliders respond. Nested groups multiply their alpha and combine their flags.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f; // 0 … 1
    // Off: touches pass through the subtree as if it were not there.
    bool blocksRaycasts = true;
    // Off: the subtree still blocks touches but its buttons and sliders do not respond.
    bool interactable = true;
};

} // namespace engine
