#pragma once
// Raises a channel for every tap on the screen that nothing else took: a tap that went to a
// brick (through the tap notifier) or to a touchable UI element is not a screen tap.
// The tap notifier must be created before this relay is enabled, so that it hears each tap
// first (it subscribes in its creation step).

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

class TapNotifier;

class ScreenTapRelay : public engine::Component {
public:
    // Configuration (set by the scene).
    engine::VoidEventChannel* m_OnScreenTapped = nullptr;
    engine::Ref<TapNotifier> m_TapNotifier;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription m_TapSubscription;
};
