#pragma once
// A pressable area: its UiRect takes touches, and a click is reported through onClick when a
// finger that went down on the button is lifted over it (not when it slid off first). Its
// look comes from an Image on the same object and from children (a Text, an icon Image);
// while held the button shrinks to pressedScale and its subtree is tinted by pressedTint.
//
// A button that is not interactable still covers what lies below it (touches on it never
// reach the game) but reports no clicks and is drawn with disabledTint.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"

namespace engine {

class Button : public Component {
public:
    // True while a finger holds the button (and still lies over it).
    bool IsPressed() const { return m_Pressed; }
    // Whether it responds now: interactable, enabled and on an active object.
    bool CanClick() const { return interactable && IsActiveAndEnabled(); }

    Notification<> onClick;

    bool interactable = true;
    float pressedScale = 0.93f;
    glm::vec4 pressedTint { 0.86f, 0.86f, 0.86f, 1.0f };
    glm::vec4 disabledTint { 0.7f, 0.7f, 0.7f, 0.55f };

protected:
    void OnDisable() override { m_Pressed = false; }

private:
    friend class UiInput;
    bool m_Pressed = false;
};

} // namespace engine
