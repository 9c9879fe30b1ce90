/*
 * Subscribes on enable and disposes on disable, so taps are raised only in between; one that
 * touched the GUI at its start or now is dropped.
 */
#include "game/scene/ScreenTapRelay.h"

#include "engine/input/TouchService.h"
#include "game/input/TapNotifier.h"

void ScreenTapRelay::OnEnable()
{
    m_TapSubscription = engine::TouchService::Get().OnFingerTap.Subscribe([this](const engine::Finger& finger) {
        if (!m_OnScreenTapped || finger.startedOverGui || finger.isOverGui) {
            return;
        }
        // With no notifier set, this check is skipped.
        if (const TapNotifier* taps = m_TapNotifier.Get(); taps && taps->TookTap(finger)) {
            return;
        }
        m_OnScreenTapped->Raise();
    });
}

void ScreenTapRelay::OnDisable()
{
    m_TapSubscription.Dispose();
}
