#pragma once
// The small settings panel behind the display's gear button: sound, haptics and colour
// symbols, each a toggle button showing its state. Settings are read from the store and
// applied when the screen is created, and stored and applied on every toggle (GameSettings).
//
// This component sits on an object that stays active; the panel it opens and closes is
// m_Panel (a child of its choosing), so the gear keeps working while the panel is hidden.
// The panel is not one of the UIManager's panels: opening it leaves the current panel alone.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/presentation/GameSettings.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

class SettingsScreen : public engine::Component {
public:
    struct Toggle {
        GameSetting setting = GameSetting::Sound;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> background; // tinted onColor / offColor
        engine::Ref<engine::Text> stateLabel; // "ON" / "OFF"
        engine::Ref<engine::Image> icon; // optional: onIcon / offIcon
        engine::UiIcon onIcon = engine::UiIcon::Check;
        engine::UiIcon offIcon = engine::UiIcon::Cross;
    };

    void Open();
    void Close();
    bool IsOpen() const;
    // Brings every toggle's look in line with the stored settings.
    void RefreshToggles();

    // Configuration (set by the scene).
    engine::Ref<engine::GameObject> m_Panel;
    engine::Ref<engine::Button> m_OpenButton;
    engine::Ref<engine::Button> m_CloseButton;
    std::vector<Toggle> m_Toggles;
    glm::vec4 onColor { 0.3f, 0.8f, 0.42f, 1.0f };
    glm::vec4 offColor { 0.62f, 0.64f, 0.72f, 1.0f };

protected:
    void Awake() override;
};
