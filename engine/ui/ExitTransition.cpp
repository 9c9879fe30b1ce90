#include "engine/ui/ExitTransition.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
float EaseOutCubic(float t)
{
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}
float EaseInCubic(float t)
{
    return t * t * t;
}
} // namespace

bool ExitTransition::PlayExit(std::function<void()> onComplete)
{
    if (!IsActiveAndEnabled() || m_Phase == Phase::Exit) {
        return false;
    }
    // Leaving mid-entry starts from where the entry stands, so the panel does not jump.
    float start = 0.0f;
    if (m_Phase == Phase::Enter && enterDuration > 0.0f) {
        start = 1.0f - EaseOutCubic(std::clamp(m_Elapsed / enterDuration, 0.0f, 1.0f));
    }
    m_Phase = Phase::Exit;
    m_Elapsed = exitDuration > 0.0f ? exitDuration * std::clamp(start, 0.0f, 1.0f) : 0.0f;
    m_OnComplete = std::move(onComplete);
    if (exitDuration <= 0.0f) {
        Finish();
    }
    return true;
}

void ExitTransition::CancelExit()
{
    if (m_Phase != Phase::Exit) {
        return;
    }
    m_Phase = Phase::Idle;
    m_OnComplete = nullptr;
    Apply(0.0f);
}

void ExitTransition::OnEnable()
{
    m_OnComplete = nullptr;
    if (playEnter && enterDuration > 0.0f) {
        m_Phase = Phase::Enter;
        m_Elapsed = 0.0f;
        Apply(1.0f);
    } else {
        m_Phase = Phase::Idle;
        Apply(0.0f);
    }
}

void ExitTransition::OnDisable()
{
    m_Phase = Phase::Idle;
    m_OnComplete = nullptr;
    Apply(0.0f);
}

void ExitTransition::Update()
{
    if (m_Phase == Phase::Idle) {
        return;
    }
    m_Elapsed += useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (m_Phase == Phase::Enter) {
        const float t = enterDuration > 0.0f ? std::clamp(m_Elapsed / enterDuration, 0.0f, 1.0f) : 1.0f;
        Apply(1.0f - EaseOutCubic(t));
        if (t >= 1.0f) {
            m_Phase = Phase::Idle;
        }
        return;
    }
    const float t = exitDuration > 0.0f ? std::clamp(m_Elapsed / exitDuration, 0.0f, 1.0f) : 1.0f;
    Apply(EaseInCubic(t));
    if (t >= 1.0f) {
        Finish();
    }
}

void ExitTransition::Apply(float hiddenAmount)
{
    m_Alpha = fade ? 1.0f - hiddenAmount : 1.0f;
    if (UiRect* rect = GetComponent<UiRect>()) {
        rect->SetMotionOffset(exitOffset * hiddenAmount);
    }
}

void ExitTransition::Finish()
{
    // Taken first: the callback may show the panel again, which must not run it a second time.
    std::function<void()> callback = std::exchange(m_OnComplete, nullptr);
    m_Phase = Phase::Idle;
    gameObject().SetActive(false);
    Apply(0.0f);
    OnExitCompleted.Raise();
    if (callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            ReportHandlerException("exit transition callback", &e);
        } catch (...) {
            ReportHandlerException("exit transition callback", nullptr);
        }
    }
}

} // namespace engine
