/*
 * Gathers the active children first, because the centred start needs their count, then walks them
 * once and replaces only the x of each position.
 */
#include "game/presentation/HorizontalSpacer.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiRect.h"

void HorizontalSpacer::UpdateSpacing()
{
    const auto& children = transform().Children();
    if (children.empty()) {
        return;
    }
    std::vector<engine::Transform*> active;
    for (engine::Transform* child : children) {
        if (child->gameObject().ActiveSelf()) {
            active.push_back(child);
        }
    }
    if (active.empty()) {
        return;
    }
    const float step = std::max(0.0f, spacing);
    // Three active children at spacing 2 start at -(2 * 2) / 2 = -2 and land on -2, 0 and 2; a
    // single child lands on 0.
    float x = centerAlign ? -(step * static_cast<float>(active.size() - 1)) / 2.0f : 0.0f;
    for (engine::Transform* child : active) {
        if (useLocalSpace) {
            if (auto* rect = child->gameObject().GetComponent<engine::UiRect>()) {
                rect->anchoredPosition.x = x;
            } else {
                const glm::vec3 p = child->LocalPosition();
                child->SetLocalPosition({ x, p.y, p.z });
            }
        } else {
            // In world space x counts from the world origin, wherever this object stands.
            const glm::vec3 p = child->Position();
            child->SetPosition({ x, p.y, p.z });
        }
        x += step;
    }
}
