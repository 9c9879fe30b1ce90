#pragma once
// Times how long a finger has been held down and calls the subscribers of each subscribed
// duration once per hold; tells OnStoppedHolding of every finger lift.
//
// Durations are keyed in whole hundredths of a second (rounded half to even in single
// precision), so 0.125 s and 0.12 s share one key. A finger that goes down over the UI starts
// no hold; a second finger going down restarts the hold; any finger lifted ends it.

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"

namespace engine {
struct Finger;
}

class HoldNotifier : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Calls onReachedHeldTime once per hold when the hold has lasted `time` seconds.
    // There is no way to withdraw it.
    void SubscribeAt(float time, Callback onReachedHeldTime);

    // The key of a duration: hundredths of a second, rounded half to even.
    static float ToKey(float seconds);

    bool IsHolding() const { return m_OnFingerDown; }
    float CurrentHeldTime() const { return m_CurrentHeldTime; }

    // Invoked on every finger lift.
    engine::Notification<> OnStoppedHolding;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void HandleFingerDown(const engine::Finger& finger);
    void HandleFingerUp(const engine::Finger& finger);
    void CheckHeldTime(float time);

    // Keys in the order in which they were first subscribed, each with its callbacks.
    std::vector<std::pair<float, std::vector<Callback>>> m_HeldTimedEvents;
    bool m_HasTimedEvents = false;
    std::set<float> m_TriggeredTimes;
    bool m_OnFingerDown = false;
    float m_CurrentHeldTime = 0.0f;
    engine::Disposables m_Disposables;
};
