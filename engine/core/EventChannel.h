#pragma once
// Shared event-channel assets: named, created once by the app and shared by every scene.
// A channel outlives the scenes that subscribe to it, so subscribers hold the RAII token and
// release it when they are disabled.

#include <string>
#include <utility>

#include "engine/core/Notification.h"

namespace engine {

template <class... Payload> class EventChannel {
public:
    explicit EventChannel(std::string name = {})
        : m_Name(std::move(name))
    { }

    [[nodiscard]] Subscription Subscribe(typename Notification<Payload...>::Handler h)
    {
        return m_Event.Subscribe(std::move(h));
    }
    void Raise(Payload... payload) const { m_Event.Raise(payload...); }
    const std::string& Name() const { return m_Name; }
    std::size_t SubscriberCount() const { return m_Event.SubscriberCount(); }

private:
    std::string m_Name;
    Notification<Payload...> m_Event;
};

using VoidEventChannel = EventChannel<>;
using IntEventChannel = EventChannel<int>;
using FloatEventChannel = EventChannel<float>;

// A shared float value that announces every change of its value.
class FloatVariable {
public:
    explicit FloatVariable(std::string name = {}, float initial = 0.0f)
        : m_Name(std::move(name))
        , m_Value(initial)
    { }

    float Value() const { return m_Value; }
    // Stores the value and raises the change notification when it differs from the old one.
    void SetValue(float v)
    {
        if (v == m_Value) {
            return;
        }
        m_Value = v;
        m_Changed.Raise(v);
    }
    // Stores the value without announcing it: for the owner of what the value describes, to
    // say where that thing already is (nothing needs to move to it).
    void SetValueSilently(float v) { m_Value = v; }
    [[nodiscard]] Subscription Subscribe(Notification<float>::Handler h) { return m_Changed.Subscribe(std::move(h)); }
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
    float m_Value;
    Notification<float> m_Changed;
};

} // namespace engine
