#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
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

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().kind = Routine::promise_type::WaitKind::Seconds;
    h.promise().wakeTime = Time::Now() + seconds;
}

} // namespace engine
