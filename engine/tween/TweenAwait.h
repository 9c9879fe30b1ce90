#pragma once
// Awaiting a tween inside a timed routine:
//
//   co_await Await(Tweens::Move(brick, lifted, 0.2f).SetDelay(0.1f));
//
// The routine goes on in the tween step in which the tween completes, at the moment its
// OnComplete would run (Await takes that callback, so do not set one of your own). A tween
// that ends without completing (killed, or its target destroyed) ends the routine in the next
// routine step. A routine that ends first (its owner disabled or destroyed, or stopped) kills
// the tween it was waiting on where it stands: the tweens a routine waits on end with it.

#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenAwaiter {
public:
    explicit TweenAwaiter(Tween& tween)
        : m_Tween(tween.Handle())
    { }
    TweenAwaiter(const TweenAwaiter&) = delete;
    TweenAwaiter& operator=(const TweenAwaiter&) = delete;
    ~TweenAwaiter()
    {
        if (m_Suspended) {
            m_Tween.Kill(false);
        }
    }

    bool await_ready() const { return !m_Tween; }
    void await_suspend(Routine::Handle h)
    {
        const RoutineId id = h.promise().id;
        m_Tween->OnComplete([id] { ResumeRoutine(id); });
        h.promise().kind = Routine::promise_type::WaitKind::External;
        h.promise().until = [watch = m_Tween] { return !watch; };
        m_Suspended = true;
    }
    // Resumed by the completion: the tween is done and is not the routine's to kill.
    void await_resume() noexcept { m_Suspended = false; }

private:
    TweenHandle m_Tween;
    bool m_Suspended = false;
};

inline TweenAwaiter Await(Tween& tween)
{
    return TweenAwaiter(tween);
}

} // namespace engine
