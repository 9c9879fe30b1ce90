#pragma once
// Shows the colour symbol of one brick or box (ColorSymbols) as flat shapes on the faces of a
// renderer's mesh:
// - BrickFaces: on the top of the mesh's bounds and in the middle of each of its four sides
//   (the sides up to one brick height), upright, so a figure seen from any side shows them;
// - TrayFloor: once, large, just over the plane y = 0 of the mesh (the top of a tray's floor,
//   clear of its ridges), where it shows until bricks cover it; the bricks carry the same shape.
//
// The shapes are child objects of the surface's object, so they move, scale and hide with
// that renderer (a brick in see-through mode hides its opaque shell, and its symbols with it).
// They are there while the setting is on and the colour has a symbol; a colour that changes
// (a pooled box taking its next colour) swaps the shape in the next LateUpdate.

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/common/LevelTypes.h"

namespace engine {
class GameObject;
class MeshRenderer;
} // namespace engine

class ColorSymbolMarker : public engine::Component {
public:
    enum class Placement { BrickFaces, TrayFloor };

    // The colour now drawn; NONE while no symbol shows.
    ColorType ShownColor() const { return m_Shown; }
    // The shape objects made so far (shown or hidden).
    std::vector<engine::GameObject*> SymbolObjects() const;

    // Configuration (set by whoever adds the marker).
    engine::Ref<engine::MeshRenderer> m_Surface;
    Placement m_Placement = Placement::BrickFaces;
    std::function<ColorType()> m_ColorOf;
    float m_Size = 0.72f; // width of a shape in the surface's local units, before fitting its face

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    struct Spot {
        glm::vec3 position;
        glm::vec3 normal;
        float size;
    };
    void Refresh();
    void SetShown(bool shown);
    std::vector<Spot> Spots() const;
    ColorType CurrentColor() const;

    engine::Subscription m_Changed;
    std::vector<engine::Ref<engine::GameObject>> m_Symbols;
    ColorType m_Shown = ColorType::NONE;
};
