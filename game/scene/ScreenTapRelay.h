#pragma once
// Raises a channel for every tap anywhere on the screen (UI elements included), as the touch
// service reports them.

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Notification.h"

class ScreenTapRelay : public engine::Component {
public:
    // Configuration (set by the scene).
    engine::VoidEventChannel* m_OnScreenTapped = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription m_TapSubscription;
};
