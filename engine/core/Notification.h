#pragma once
// Multicast notifications and the RAII subscription token they hand out.
//
// Contract:
// - Raise calls the subscribers in the order in which they subscribed, synchronously.
// - A subscriber added during a raise is first called by the next raise.
// - A subscriber removed during a raise (itself or another one) is not called again, also not
//   later in the same raise; the slot is compacted once the outermost raise has finished.
// - An exception thrown by a subscriber is logged as an error and the raise goes on with the
//   next subscriber: one faulty handler never stops the others.
// - A Subscription may outlive its notification; disposing it then does nothing.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

void ReportHandlerException(const char* where, const std::exception* e);

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> dispose)
        : m_Dispose(std::move(dispose))
    { }
    Subscription(Subscription&& o) noexcept
        : m_Dispose(std::exchange(o.m_Dispose, nullptr))
    { }
    Subscription& operator=(Subscription&& o) noexcept
    {
        if (this != &o) {
            Dispose();
            m_Dispose = std::exchange(o.m_Dispose, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose()
    {
        if (m_Dispose) {
            auto d = std::exchange(m_Dispose, nullptr);
            d();
        }
    }
    bool Active() const { return static_cast<bool>(m_Dispose); }

private:
    std::function<void()> m_Dispose;
};

// A list of subscriptions released together (the components' m_Disposables).
using Disposables = std::vector<Subscription>;

using SubscriberId = std::uint64_t;

template <class... Args> class Notification {
public:
    using Handler = std::function<void(Args...)>;

    Notification()
        : m_State(std::make_shared<State>())
    { }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Adds a subscriber for as long as the returned token lives.
    [[nodiscard]] Subscription Subscribe(Handler h)
    {
        SubscriberId id = Add(std::move(h));
        std::weak_ptr<State> weak = m_State;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) {
                s->Remove(id);
            }
        });
    }

    // Adds a subscriber until Remove(id) is called (the engine's += / -= style).
    SubscriberId Add(Handler h)
    {
        SubscriberId id = ++m_State->nextId;
        m_State->slots.push_back({ id, std::move(h), true });
        return id;
    }
    void Remove(SubscriberId id) { m_State->Remove(id); }
    void Clear()
    {
        for (auto& s : m_State->slots) {
            s.alive = false;
        }
        // Inside a raise the slots are compacted when the outermost raise ends, as for Remove.
        if (m_State->raiseDepth == 0) {
            m_State->Compact();
        }
    }

    bool HasSubscribers() const
    {
        for (const auto& s : m_State->slots) {
            if (s.alive) {
                return true;
            }
        }
        return false;
    }
    std::size_t SubscriberCount() const
    {
        std::size_t n = 0;
        for (const auto& s : m_State->slots) {
            n += s.alive ? 1 : 0;
        }
        return n;
    }

    void Raise(Args... args) const
    {
        // Holding the state keeps the slot list alive even if the owner dies inside a handler.
        std::shared_ptr<State> state = m_State;
        ++state->raiseDepth;
        const std::size_t count = state->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!state->slots[i].alive) {
                continue;
            }
            // Copy: the handler may remove itself, which must not destroy the function mid-call.
            Handler h = state->slots[i].handler;
            try {
                h(args...);
            } catch (const std::exception& e) {
                ReportHandlerException("notification handler", &e);
            } catch (...) {
                ReportHandlerException("notification handler", nullptr);
            }
        }
        if (--state->raiseDepth == 0) {
            state->Compact();
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Slot {
        SubscriberId id;
        Handler handler;
        bool alive;
    };
    struct State {
        std::vector<Slot> slots;
        SubscriberId nextId = 0;
        int raiseDepth = 0;
        void Remove(SubscriberId id)
        {
            for (auto& s : slots) {
                if (s.id == id) {
                    s.alive = false;
                }
            }
            if (raiseDepth == 0) {
                Compact();
            }
        }
        void Compact()
        {
            std::erase_if(slots, [](const Slot& s) { return !s.alive; });
        }
    };
    std::shared_ptr<State> m_State;
};

} // namespace engine
