#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Box::Ship() {
//       co_await Wait(0.2);        // 0.2 s of game time (halts while the time scale is 0)
//       co_await NextFrame();      // the next frame's routine step
//       co_await WaitUntil([&] { return ready; });
//       co_await WhenCalled([](Resume done) { brick.RemoveAndNotify(done); });
//       co_await Await(Tweens::Move(...));   // engine/tween/TweenAwait.h
//   }
//   StartRoutine(Ship());
//
// Write routines as member functions (or free functions taking what they need by value);
// a lambda coroutine's captures do not live in the coroutine frame. A routine resumes at the
// earliest in the routine step of the frame after it suspended, so Wait(0) waits one frame.
// Exceptions thrown inside a routine are logged as errors and end that routine only.
//
// Waits on a callback (WhenCalled, Await) are resumed by the callback itself, wherever it
// runs (a tween's completion in the tween step), not by the routine step: the routine goes on
// at exactly the moment a plain callback would have run. They resume only a routine that is
// still running and whose owner is alive.
//
// A lambda written inside a co_await expression (the starter of WhenCalled, the condition of
// WaitUntil) captures only plain values: pointers, references, ids. GCC 12 destroys such a
// closure twice when it captures something with a destructor (a Ref, a shared_ptr, a string),
// which releases that twice. Build anything richer outside the co_await expression.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

class Routine {
public:
    struct promise_type {
        // External: resumed by ResumeRoutine; `until`, when set, tells that nothing will
        // resume it any more (the routine then ends in the next routine step).
        enum class WaitKind { None, Seconds, Frame, Until, External };
        WaitKind kind = WaitKind::None;
        double wakeTime = 0.0;
        std::function<bool()> until;
        bool failed = false;
        RoutineId id = 0; // given by the scheduler before the routine first runs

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

// Resumes the routine with that id if it is waiting on a callback (WhenCalled, Await) and is
// still running with its owner alive; false otherwise. For awaiters.
bool ResumeRoutine(RoutineId id);

// What WhenCalled hands its starter: call it once, now or later, to resume the routine.
using Resume = std::function<void()>;

// co_await WhenCalled(start): calls start(done) and waits until done() is called. A done()
// called before start returns goes on at once, without suspending; later calls after the
// first, and calls once the routine has ended, do nothing.
struct WaitCall {
    struct State {
        bool called = false;
        bool suspended = false;
        RoutineId id = 0;
    };
    std::function<void(Resume)> start;
    std::shared_ptr<State> state = std::make_shared<State>();

    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept { }
};

inline WaitCall WhenCalled(std::function<void(Resume)> start)
{
    return WaitCall { std::move(start) };
}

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
