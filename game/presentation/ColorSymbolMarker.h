#pragma once
// Shows the colour symbol of one brick or box (ColorSymbols) as a flat shape on a face of a
// renderer's mesh: on the top for a brick, on the front (the side towards -z, where the
// camera is) for a box.
//
// The shape is a child object of the surface's object, so it moves, scales and hides with
// that renderer (a brick in see-through mode hides its opaque shell, and the symbol with it).
// It is there while the setting is on and the colour has a symbol; a colour that changes (a
// pooled box taking its next colour) swaps the shape in the next LateUpdate.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/levels/LevelTypes.h"

namespace engine {
class GameObject;
class MeshRenderer;
} // namespace engine

class ColorSymbolMarker : public engine::Component {
public:
    enum class Face { Top, Front };

    // The colour now drawn; NONE while no symbol shows.
    ColorType ShownColor() const { return m_Shown; }
    engine::GameObject* SymbolObject() const { return m_Symbol.Get(); }

    // Configuration (set by whoever adds the marker).
    engine::Ref<engine::MeshRenderer> m_Surface;
    Face m_Face = Face::Top;
    std::function<ColorType()> m_ColorOf;
    float m_Size = 0.72f; // width of the shape in the surface's local units, before fitting the face

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Refresh();
    void Place(engine::GameObject& symbol) const;
    ColorType CurrentColor() const;

    engine::Subscription m_Changed;
    engine::Ref<engine::GameObject> m_Symbol;
    ColorType m_Shown = ColorType::NONE;
};
