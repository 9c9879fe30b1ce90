#pragma once
// Start-up component standing in for a social and analytics SDK. There is no SDK: the one
// behaviour the game relies on is that the game halts while hidden. It follows the
// platform's pause reports: hidden sets the time scale to 0 (which halts every timed wait
// and tween), shown sets it back to 1.

#include "engine/core/Component.h"
#include "engine/core/Notification.h"

class SocialSdkInit : public engine::Component {
protected:
    void Awake() override;

private:
    void OnGameHidden(bool hidden);

    engine::Subscription m_PauseSubscription;
};
