#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Fixed steps of 1/60 s add up with rounding error; a wait that is due within this margin
// counts as due, so a 0.1 s wait takes 6 frames and not 7.
constexpr double WAIT_EPSILON = 1e-6;
} // namespace

RoutineId RoutineScheduler::Start(Component& owner, Routine routine)
{
    if (!routine.Valid()) {
        return 0;
    }
    RoutineId id = m_NextId++;
    routine.GetHandle().promise().id = id;
    m_Entries.push_back({ id, &owner, LifeWatch(owner), std::move(routine), m_Clock.frameCount, false });
    std::size_t index = m_Entries.size() - 1;
    ++m_Running;
    bool done = m_Entries[index].routine.Resume();
    --m_Running;
    Entry& e = m_Entries[index];
    if (done || e.cancelled) {
        e.cancelled = true;
        Compact();
        return done ? 0 : id;
    }
    e.suspendedFrame = m_Clock.frameCount;
    return id;
}

void RoutineScheduler::Stop(RoutineId id)
{
    for (auto& e : m_Entries) {
        if (e.id == id) {
            e.cancelled = true;
        }
    }
    Compact();
}

void RoutineScheduler::StopAll(const Component& owner)
{
    for (auto& e : m_Entries) {
        if (e.owner == &owner) {
            e.cancelled = true;
        }
    }
    Compact();
}

bool RoutineScheduler::ResumeExternal(RoutineId id)
{
    for (Entry& e : m_Entries) {
        if (e.id != id) {
            continue;
        }
        if (e.cancelled || !e.routine.Valid() || e.routine.Done()) {
            return false;
        }
        if (!e.ownerLife.Alive()) {
            e.cancelled = true;
            Compact();
            return false;
        }
        if (e.routine.GetHandle().promise().kind != Routine::promise_type::WaitKind::External) {
            return false;
        }
        // Entries are only erased while no routine runs, and growing the deque keeps this
        // reference valid.
        ++m_Running;
        const bool done = e.routine.Resume();
        --m_Running;
        if (done) {
            e.cancelled = true;
        } else {
            e.suspendedFrame = m_Clock.frameCount;
        }
        Compact();
        return true;
    }
    return false;
}

std::size_t RoutineScheduler::Count() const
{
    return static_cast<std::size_t>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return !e.cancelled; }));
}

bool RoutineScheduler::Ready(Entry& e) const
{
    if (e.suspendedFrame >= m_Clock.frameCount) {
        return false;
    }
    auto& p = e.routine.GetHandle().promise();
    using K = Routine::promise_type::WaitKind;
    switch (p.kind) {
    case K::Seconds:
        return m_Clock.time + WAIT_EPSILON >= p.wakeTime;
    case K::Until:
        return !p.until || p.until();
    case K::External:
        return false; // resumed by its callback, or ended by StepAll when abandoned
    case K::Frame:
    case K::None:
        return true;
    }
    return true;
}

void RoutineScheduler::StepAll()
{
    const std::size_t count = m_Entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_Entries[i].cancelled) {
            continue;
        }
        if (!m_Entries[i].ownerLife.Alive()) {
            m_Entries[i].cancelled = true;
            continue;
        }
        auto& promise = m_Entries[i].routine.GetHandle().promise();
        if (promise.kind == Routine::promise_type::WaitKind::External) {
            // Nothing will call back any more (the awaited tween was killed, say): it ends.
            if (promise.until && promise.until()) {
                m_Entries[i].cancelled = true;
            }
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(m_Entries[i]);
        } catch (const std::exception& ex) {
            ReportHandlerException("routine wait condition", &ex);
            m_Entries[i].cancelled = true;
            continue;
        }
        if (!ready) {
            continue;
        }
        ++m_Running;
        bool done = m_Entries[i].routine.Resume();
        --m_Running;
        if (done) {
            m_Entries[i].cancelled = true;
        } else {
            m_Entries[i].suspendedFrame = m_Clock.frameCount;
        }
    }
    Compact();
}

void RoutineScheduler::Compact()
{
    // A routine frame is never destroyed while any routine is executing: the cancelled one
    // may be the one on the stack.
    if (m_Running > 0) {
        return;
    }
    std::erase_if(m_Entries, [](const Entry& e) { return e.cancelled; });
}

} // namespace engine
