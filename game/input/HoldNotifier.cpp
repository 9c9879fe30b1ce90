#include "game/input/HoldNotifier.h"

#include <cfenv>
#include <cmath>
#include <exception>

#include "engine/core/Time.h"
#include "engine/input/TouchService.h"

float HoldNotifier::ToKey(float seconds)
{
    // The default floating-point environment rounds to nearest, halves to even.
    const float hundredths = seconds * 100.0f;
    return std::nearbyintf(hundredths);
}

void HoldNotifier::SubscribeAt(float time, Callback onReachedHeldTime)
{
    m_HasTimedEvents = true;
    const float key = ToKey(time);
    for (auto& [k, callbacks] : m_HeldTimedEvents) {
        if (k == key) {
            callbacks.push_back(std::move(onReachedHeldTime));
            return;
        }
    }
    m_HeldTimedEvents.push_back({ key, { std::move(onReachedHeldTime) } });
}

void HoldNotifier::OnEnable()
{
    auto& touch = engine::TouchService::Get();
    m_Disposables.push_back(touch.OnFingerDown.Subscribe([this](const engine::Finger& f) { HandleFingerDown(f); }));
    m_Disposables.push_back(touch.OnFingerUp.Subscribe([this](const engine::Finger& f) { HandleFingerUp(f); }));
}

void HoldNotifier::OnDisable()
{
    m_Disposables.clear();
}

void HoldNotifier::HandleFingerDown(const engine::Finger& finger)
{
    if (finger.isOverGui) {
        return;
    }
    m_OnFingerDown = true;
    m_TriggeredTimes.clear();
    m_CurrentHeldTime = 0.0f;
}

void HoldNotifier::HandleFingerUp(const engine::Finger&)
{
    m_OnFingerDown = false;
    if (OnStoppedHolding.HasSubscribers()) {
        OnStoppedHolding.Raise();
    }
}

void HoldNotifier::Update()
{
    if (!m_OnFingerDown) {
        return;
    }
    m_CurrentHeldTime += engine::Time::DeltaTime();
    CheckHeldTime(m_CurrentHeldTime);
}

void HoldNotifier::CheckHeldTime(float time)
{
    const float h = ToKey(time);
    if (!m_HasTimedEvents || m_TriggeredTimes.size() >= m_HeldTimedEvents.size()) {
        return;
    }
    // Callbacks may subscribe more durations: walk by index over the keys present now.
    const std::size_t count = m_HeldTimedEvents.size();
    for (std::size_t i = 0; i < count; ++i) {
        const float k = m_HeldTimedEvents[i].first;
        if (h < k || m_TriggeredTimes.contains(k)) {
            continue;
        }
        m_TriggeredTimes.insert(k);
        const std::vector<Callback> callbacks = m_HeldTimedEvents[i].second;
        for (const auto& cb : callbacks) {
            if (!cb) {
                continue;
            }
            try {
                cb();
            } catch (const std::exception& e) {
                engine::ReportHandlerException("hold callback", &e);
            }
        }
    }
}
