#pragma once
// A full-screen panel that the UIManager shows, hides and feeds by its UIPanelType.
//
// The panel is this component's object: Show activates it (visible, taking touches), Hide
// deactivates it. Init runs once, from UIManager::Init, with no data; UpdateScreen receives
// whatever record the caller hands to UIManager::UpdatePanel. A screen that cannot use the
// data it is given throws (std::bad_any_cast), and the caller's operation ends there.

#include <any>

#include "engine/core/Component.h"

class BaseUIScreen : public engine::Component {
public:
    virtual void Init(const std::any& data) = 0;
    virtual void UpdateScreen(const std::any& data) = 0;

    void Show();
    void Hide();
};
