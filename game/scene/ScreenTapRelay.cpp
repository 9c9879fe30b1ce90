#include "game/scene/ScreenTapRelay.h"

#include "engine/input/TouchService.h"

void ScreenTapRelay::OnEnable()
{
    m_TapSubscription = engine::TouchService::Get().OnFingerTap.Subscribe([this](const engine::Finger&) {
        if (m_OnScreenTapped) {
            m_OnScreenTapped->Raise();
        }
    });
}

void ScreenTapRelay::OnDisable()
{
    m_TapSubscription.Dispose();
}
