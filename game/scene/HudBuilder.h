#pragma once
// The display's look, shared by the parts of the scene that build interface: its palette and
// a builder of the usual elements (boxes, shapes, icons, labels, round and big buttons,
// panels with a card). Only for the scene builder (game/scene/).

#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/scene/SceneContext.h"

namespace hud {
using engine::GameObject;
using engine::UiIcon;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// The palette of the interface.
inline const vec4 INK { 0.13f, 0.16f, 0.3f, 1.0f };
inline const vec4 BAR { 0.1f, 0.13f, 0.27f, 0.82f };
inline const vec4 CHIP { 1.0f, 1.0f, 1.0f, 0.16f };
inline const vec4 WHITE { 1.0f, 1.0f, 1.0f, 1.0f };
inline const vec4 DIM { 0.04f, 0.05f, 0.12f, 0.62f };
inline const vec4 GREEN { 0.3f, 0.8f, 0.42f, 1.0f };
inline const vec4 ORANGE { 1.0f, 0.62f, 0.16f, 1.0f };
inline const vec4 BLUE { 0.25f, 0.6f, 0.98f, 1.0f };
inline const vec4 PURPLE { 0.56f, 0.42f, 0.92f, 1.0f };
inline const vec4 GOLD { 1.0f, 0.8f, 0.2f, 1.0f };
inline const vec4 RED { 0.94f, 0.3f, 0.34f, 1.0f };
inline const vec4 SLATE { 0.45f, 0.5f, 0.66f, 1.0f };
inline const vec4 BULB { 1.0f, 0.74f, 0.16f, 1.0f };
inline const vec4 TEAL { 0.16f, 0.7f, 0.66f, 1.0f };

class HudBuilder {
public:
    explicit HudBuilder(SceneContext& ctx)
        : m_Ctx(ctx)
    { }

    GameObject& Node(GameObject& parent, const std::string& name)
    {
        GameObject& o = m_Ctx.scene.CreateObject(name, &parent.transform());
        o.AddComponent<engine::UiRect>();
        return o;
    }
    GameObject& Box(GameObject& parent, const std::string& name, vec2 anchor, vec2 size, vec2 position = vec2(0.0f))
    {
        GameObject& o = m_Ctx.scene.CreateObject(name, &parent.transform());
        o.AddComponent<engine::UiRect>().SetCentered(anchor, size, position);
        return o;
    }
    GameObject& Fill(GameObject& parent, const std::string& name)
    {
        GameObject& o = Node(parent, name);
        o.GetComponent<engine::UiRect>()->SetStretched();
        return o;
    }
    engine::Image& Shape(GameObject& o, vec4 color, engine::UiShape shape, float corner = 32.0f, bool shadow = false)
    {
        auto& image = o.AddComponent<engine::Image>();
        image.color = color;
        image.shape = shape;
        image.cornerRadius = corner;
        image.shadow = shadow;
        return image;
    }
    engine::Image& Icon(GameObject& parent, UiIcon icon, float size, vec4 color = WHITE, vec2 position = vec2(0.0f))
    {
        GameObject& o = Box(parent, "Icon", { 0.5f, 0.5f }, { size, size }, position);
        engine::Image& image = Shape(o, color, engine::UiShape::Icon);
        image.icon = icon;
        return image;
    }
    engine::Text& Label(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
        vec2 anchor, vec2 size, vec2 position = vec2(0.0f), vec4 color = WHITE)
    {
        engine::Text& t = Box(parent, name, anchor, size, position).AddComponent<engine::Text>();
        t.text = text;
        t.fontSize = fontSize;
        t.color = color;
        t.bold = true;
        t.wrap = false;
        return t;
    }
    // A round icon button with a soft shadow and a light rim.
    engine::Button& RoundButton(
        GameObject& parent, const std::string& name, UiIcon icon, vec4 color, vec2 anchor, vec2 position, float size)
    {
        GameObject& b = Box(parent, name, anchor, { size, size }, position);
        engine::Image& bg = Shape(b, color, engine::UiShape::Circle, 0.0f, true);
        bg.outline = true;
        bg.outlineColor = vec4(1.0f, 1.0f, 1.0f, 0.85f);
        bg.outlineWidth = 5.0f;
        auto& button = b.AddComponent<engine::Button>();
        engine::Image& glyph = Icon(b, icon, size * 0.56f);
        glyph.outline = true;
        glyph.outlineColor = vec4(0.0f, 0.0f, 0.0f, 0.18f);
        glyph.outlineWidth = 4.0f;
        return button;
    }
    // A wide pill button with a label and an icon: the one big action of a panel.
    engine::Button& BigButton(
        GameObject& parent, const std::string& name, const std::string& text, UiIcon icon, vec4 color, vec2 position)
    {
        const vec2 size { 640.0f, 176.0f };
        GameObject& b = Box(parent, name, { 0.5f, 0.5f }, size, position);
        engine::Image& bg = Shape(b, color, engine::UiShape::RoundedRect, size.y * 0.5f, true);
        bg.outline = true;
        bg.outlineColor = vec4(1.0f, 1.0f, 1.0f, 0.9f);
        bg.outlineWidth = 6.0f;
        auto& button = b.AddComponent<engine::Button>();
        engine::Text& t = Label(b, "Text", text, 76.0f, { 0.5f, 0.5f }, { 440.0f, 120.0f }, { -40.0f, 0.0f });
        t.shadow = true;
        Icon(b, icon, 92.0f, WHITE, { 220.0f, 0.0f });
        return button;
    }
    // A full-screen panel: a dim layer that keeps touches from the game, and a white card
    // (centred, or a sheet along the bottom edge).
    struct PanelOptions {
        vec2 cardSize { 0.0f };
        bool bottomSheet = false; // a sheet along the bottom edge instead of a centred card
        float dimAlpha = DIM.a; // opacity of the layer over the game
    };
    struct PanelParts {
        GameObject& panel;
        GameObject& card;
    };
    PanelParts Panel(GameObject& canvas, const std::string& name, const PanelOptions& options)
    {
        const vec2 cardSize = options.cardSize;
        GameObject& panel = Fill(canvas, name);
        engine::Image& dim = Shape(panel, vec4(vec3(DIM), options.dimAlpha), engine::UiShape::Rect);
        dim.raycastTarget = true;
        const vec2 anchor = options.bottomSheet ? vec2(0.5f, 1.0f) : vec2(0.5f, 0.5f);
        const vec2 position = options.bottomSheet ? vec2(0.0f, -cardSize.y * 0.5f - 40.0f) : vec2(0.0f, -60.0f);
        // The dim layer covers the whole screen, the card keeps inside the safe area.
        GameObject& safe = Node(panel, "Safe");
        safe.GetComponent<engine::UiRect>()->fillSafeArea = true;
        GameObject& c = Box(safe, "Card", anchor, cardSize, position);
        Shape(c, WHITE, engine::UiShape::RoundedRect, 64.0f, true);
        auto& transition = c.AddComponent<engine::ExitTransition>();
        transition.exitOffset = vec2(0.0f, options.bottomSheet ? cardSize.y : 160.0f);
        transition.enterDuration = 0.3f;
        return { panel, c };
    }

    SceneContext& m_Ctx;
};

} // namespace hud
