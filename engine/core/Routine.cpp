#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception()
{
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        ReportHandlerException("routine", &e);
    } catch (...) {
        ReportHandlerException("routine", nullptr);
    }
}

bool Routine::Resume()
{
    if (!m_Handle || m_Handle.done()) {
        return true;
    }
    m_Handle.promise().kind = promise_type::WaitKind::None;
    m_Handle.resume();
    return m_Handle.done();
}

bool ResumeRoutine(RoutineId id)
{
    return Engine::Exists() && Engine::Get().Routines().ResumeExternal(id);
}

bool WaitCall::await_suspend(Routine::Handle h)
{
    state->id = h.promise().id;
    start([s = state] {
        if (s->called) {
            return;
        }
        s->called = true;
        if (s->suspended) {
            ResumeRoutine(s->id);
        }
    });
    if (state->called) {
        return false; // done before start returned: go on at once
    }
    state->suspended = true;
    h.promise().kind = Routine::promise_type::WaitKind::External;
    h.promise().until = nullptr; // only its callback resumes it
    return true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().kind = Routine::promise_type::WaitKind::Seconds;
    h.promise().wakeTime = Time::Now() + seconds;
}

} // namespace engine
