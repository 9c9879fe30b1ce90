#include "game/flow/SocialSdkInit.h"

#include "engine/core/Time.h"
#include "engine/platform/AppEvents.h"

void SocialSdkInit::Awake()
{
    m_PauseSubscription = engine::AppEvents::OnPause().Subscribe([this](bool paused) { OnGameHidden(paused); });
}

void SocialSdkInit::OnGameHidden(bool hidden)
{
    engine::Time::SetTimeScale(hidden ? 0.0f : 1.0f);
}
