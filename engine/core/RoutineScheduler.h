#pragma once
// Advances the routines of every component once per frame (the timed-routine step).

#include <cstdint>
#include <deque>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
struct Clock;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Clock& clock)
        : m_Clock(clock)
    { }

    // Runs the routine until its first wait; returns 0 when it finished at once.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    // Resumes a routine waiting on a callback (WhenCalled, Await) at once, from wherever the
    // callback runs. False, and nothing runs, when it is not waiting on one, has ended, or its
    // owner is gone.
    bool ResumeExternal(RoutineId id);
    void StopAll(const Component& owner);
    void StepAll();
    std::size_t Count() const;

private:
    struct Entry {
        RoutineId id;
        const Component* owner;
        LifeWatch ownerLife;
        Routine routine;
        std::uint64_t suspendedFrame;
        bool cancelled;
    };
    bool Ready(Entry& e) const;
    void Suspend(Entry& e);
    void Compact();

    Clock& m_Clock;
    // A deque: a routine may start others while it runs, and growing must not move the entry
    // whose routine is on the stack (entries are only erased while no routine runs).
    std::deque<Entry> m_Entries;
    RoutineId m_NextId = 1;
    int m_Running = 0;
};

} // namespace engine
