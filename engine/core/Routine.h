#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Box::Ship() {
//       co_await Wait(0.2);        // 0.2 s of game time (halts while the time scale is 0)
//       co_await NextFrame();      // the next frame's routine step
//       co_await WaitUntil([&] { return ready; });
//   }
//   StartRoutine(Ship());
//
// Write routines as member functions (or free functions taking what they need by value);
// a lambda coroutine's captures do not live in the coroutine frame. A routine resumes at the
// earliest in the routine step of the frame after it suspended, so Wait(0) waits one frame.
// Exceptions thrown inside a routine are logged as errors and end that routine only.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

class Routine {
public:
    struct promise_type {
        enum class WaitKind { None, Seconds, Frame, Until };
        WaitKind kind = WaitKind::None;
        double wakeTime = 0.0;
        std::function<bool()> until;
        bool failed = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h)
        : m_Handle(h)
    { }
    Routine(Routine&& o) noexcept
        : m_Handle(std::exchange(o.m_Handle, nullptr))
    { }
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            Reset();
            m_Handle = std::exchange(o.m_Handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    bool Done() const { return !m_Handle || m_Handle.done(); }
    Handle GetHandle() const { return m_Handle; }
    // Resumes once; returns true when the routine has finished.
    bool Resume();

private:
    void Reset()
    {
        if (m_Handle) {
            m_Handle.destroy();
            m_Handle = nullptr;
        }
    }
    Handle m_Handle;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept { }
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().kind = Routine::promise_type::WaitKind::Frame; }
    void await_resume() const noexcept { }
};

struct WaitCondition {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h)
    {
        h.promise().kind = Routine::promise_type::WaitKind::Until;
        h.promise().until = std::move(condition);
    }
    void await_resume() const noexcept { }
};

inline WaitSeconds Wait(double seconds)
{
    return WaitSeconds { seconds };
}
inline WaitFrame NextFrame()
{
    return {};
}
inline WaitCondition WaitUntil(std::function<bool()> condition)
{
    return WaitCondition { std::move(condition) };
}

} // namespace engine
