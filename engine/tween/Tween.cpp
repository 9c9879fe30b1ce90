/*
 * Drives one tween through time. Step() checks that the target still lives and passes the new time
 * to Goto(), which waits out the delay, lets Begin() capture the start values, picks the loop and
 * the time within it, calls ApplyAt() and fires the callbacks. Control calls first climb to the
 * root, so a nested tween steers its whole sequence. Ending goes through MarkDead(), which only
 * flags the tween and empties its handles; the manager frees the object later, so a callback may
 * kill the tween that is running it.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Notification.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// Frame deltas are floats: their sums fall short of round durations by rounding alone, which
// must not cost a tween an extra frame.
constexpr double END_TOLERANCE = 1e-6;
} // namespace

Tween::Tween(TweenManager& manager, float duration)
    : m_Manager(&manager)
    , m_Duration(std::max(0.0f, duration))
    , m_Life(std::make_shared<char>(0))
{ }

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease)
{
    m_Ease = ease;
    // Goto() resolves the ease once, when the tween begins, so a later change has to be resolved
    // here to take effect.
    if (m_Begun) {
        m_ResolvedEase = ease == Ease::Unset ? m_Manager->DefaultEase() : ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds)
{
    m_Delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type)
{
    if (loops < 0 && m_Parent) {
        Log::Warning("Tween: endless loops inside a sequence play once");
        loops = 1;
    }
    // Every negative count becomes -1 (endless) and 0 becomes 1.
    m_Loops = loops < 0 ? -1 : std::max(1, loops);
    m_LoopType = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative)
{
    // Value tweens read this flag in Begin(), so a change after that would go unnoticed.
    if (!CheckNotStarted("SetRelative")) {
        return *this;
    }
    m_Relative = relative;
    return *this;
}

Tween& Tween::SetTarget(const Object& target)
{
    m_TargetWatch = LifeWatch(target);
    m_TargetId = target.InstanceId();
    return *this;
}

Tween& Tween::SetId(int id)
{
    m_IntId = id;
    m_HasIntId = true;
    return *this;
}

Tween& Tween::SetId(std::string id)
{
    m_StringId = std::move(id);
    return *this;
}

Tween& Tween::OnStart(Callback callback)
{
    m_OnStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(Callback callback)
{
    m_OnUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(Callback callback)
{
    m_OnComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(Callback callback)
{
    m_OnKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete)
{
    Tween& root = Root();
    if (root.m_Dead) {
        return;
    }
    if (complete) {
        root.Complete();
    }
    // Complete() may have removed the tween already; MarkDead() then returns at once, so OnKill
    // does not run twice.
    root.MarkDead(false);
}

void Tween::Complete()
{
    Tween& root = Root();
    if (root.m_Dead) {
        return;
    }
    if (!root.TargetAlive()) {
        root.MarkDead(true);
        return;
    }
    root.Goto(root.m_Time, true, true);
    // An OnComplete that calls Restart() clears m_Completed, and the tween then lives on.
    if (!root.m_Dead && root.m_Completed) {
        root.MarkDead(false);
    }
}

void Tween::Rewind()
{
    Tween& root = Root();
    if (root.m_Dead) {
        return;
    }
    if (root.TargetAlive()) {
        root.ResetToStart();
    }
    root.m_Playing = false;
}

void Tween::Pause()
{
    Root().m_Playing = false;
}

void Tween::Play()
{
    Tween& root = Root();
    root.m_Playing = !root.m_Dead;
}

void Tween::Restart()
{
    Rewind();
    Play();
}

float Tween::Duration(bool includeLoops) const
{
    if (!includeLoops) {
        return m_Duration;
    }
    return m_Loops < 0 ? std::numeric_limits<float>::infinity() : m_Duration * static_cast<float>(m_Loops);
}

float Tween::Elapsed(bool includeLoops) const
{
    const double local = std::max(0.0, m_Time - m_Delay);
    if (includeLoops || m_Duration <= 0.0f) {
        return static_cast<float>(local);
    }
    // With a delay of 1, a duration of 2 and m_Time at 6, local is 5 and this gives 1.
    return static_cast<float>(std::fmod(local, static_cast<double>(m_Duration)));
}

TweenHandle Tween::Handle() const
{
    return TweenHandle(const_cast<Tween&>(*this));
}

float Tween::Progress(int loop, double cycleTime) const
{
    float u = m_Duration > 0.0f ? static_cast<float>(cycleTime / m_Duration) : 1.0f;
    // Odd loops are mirrored before easing, so the way back retraces the same curve: a quarter
    // into loop 1 gives u = 0.75.
    if (m_LoopType == LoopType::Yoyo && (loop & 1) != 0) {
        u = 1.0f - u;
    }
    return Evaluate(m_ResolvedEase, u);
}

void Tween::Invoke(const Callback& callback)
{
    if (!callback) {
        return;
    }
    try {
        callback();
    } catch (const std::exception& e) {
        ReportHandlerException("tween callback", &e);
    } catch (...) {
        ReportHandlerException("tween callback", nullptr);
    }
}

double Tween::TotalLength() const
{
    if (m_Loops < 0) {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(m_Delay) + static_cast<double>(m_Duration) * m_Loops;
}

void Tween::Goto(double time, bool fireCallbacks, bool finish)
{
    const double cycle = m_Duration;
    int loop = 0;
    double cycleTime = 0.0;
    bool done = false;
    if (finish) {
        // The end of the loop under way (the last loop when the count is finite).
        const double local = std::max(0.0, m_Time - m_Delay);
        if (m_Loops >= 0) {
            loop = m_Loops - 1;
        } else if (cycle > 0.0) {
            // Capped one below the largest int so that loop + 1 cannot overflow.
            loop = static_cast<int>(std::min(std::floor(local / cycle), double(std::numeric_limits<int>::max() - 1)));
        }
        // An endless tween with delay 1, cycle 2 and m_Time 6 is in loop 2 and jumps to time 7.
        time = m_Delay + cycle * (loop + 1);
        cycleTime = cycle;
        done = true;
    }
    m_Time = time;
    if (!finish && time < m_Delay) {
        // Moved back into its delay, a tween that has begun shows its start values; one that has
        // not leaves the target untouched.
        if (m_Begun) {
            ApplyAt(0, 0.0);
        }
        m_Completed = false;
        return;
    }
    if (!m_Begun) {
        m_Begun = true;
        m_ResolvedEase = m_Ease == Ease::Unset ? m_Manager->DefaultEase() : m_Ease;
        Begin();
    }
    if (fireCallbacks && !m_StartCalled) {
        m_StartCalled = true;
        Invoke(m_OnStart);
        // OnStart may have killed the tween or its sequence; no value is written after that.
        if (Root().m_Dead) {
            return;
        }
    }
    if (!finish) {
        const double local = time - m_Delay;
        // The end belongs to the last loop: three loops of 2 seconds at local 6 give loop 2 and
        // cycleTime 2, not the start of a loop 3.
        if (m_Loops >= 0 && local >= cycle * m_Loops - END_TOLERANCE) {
            loop = m_Loops - 1;
            cycleTime = cycle;
            done = true;
        } else if (cycle <= 0.0) {
            // Only endless loops of zero duration get here; they finish at once, as the division
            // below needs a positive cycle.
            cycleTime = 0.0;
            done = true;
        } else {
            const double index = std::floor(local / cycle);
            loop = static_cast<int>(std::min(index, double(std::numeric_limits<int>::max() - 1)));
            cycleTime = local - index * cycle;
        }
    }
    ApplyAt(loop, cycleTime);
    if (fireCallbacks && m_OnUpdate && !Root().m_Dead) {
        Invoke(m_OnUpdate);
    }
    if (done && !m_Completed) {
        // Set before the callback, so that a Restart() inside OnComplete can clear it and is not
        // overwritten afterwards.
        m_Completed = true;
        if (fireCallbacks && !Root().m_Dead) {
            Invoke(m_OnComplete);
        }
    } else if (!done) {
        m_Completed = false;
    }
}

void Tween::Step(double dt)
{
    if (m_Dead || !m_Playing) {
        return;
    }
    if (!TargetAlive()) {
        MarkDead(true);
        return;
    }
    Goto(m_Time + dt, true);
    if (m_Completed && !m_Dead) {
        MarkDead(false);
    }
}

void Tween::ResetToStart()
{
    if (m_Begun) {
        RewindValues();
    }
    // m_Begun and m_StartCalled stay set: a replay keeps the start values captured first and does
    // not run OnStart again.
    m_Time = 0.0;
    m_Completed = false;
}

void Tween::MarkDead(bool silent)
{
    if (m_Dead) {
        return;
    }
    // Set before OnKill runs, so a Kill() inside that callback finds the tween dead and returns.
    m_Dead = true;
    m_Playing = false;
    m_Life.reset();
    ReleaseNested();
    m_Manager->m_NeedsCompact = true;
    if (!silent) {
        Invoke(m_OnKill);
    }
}

Tween& Tween::Root()
{
    Tween* t = this;
    while (t->m_Parent) {
        t = t->m_Parent;
    }
    return *t;
}

bool Tween::CheckNotStarted(const char* what) const
{
    if (m_Begun) {
        Log::Error(std::string("Tween: ") + what + " has no effect once the tween has started");
        return false;
    }
    return true;
}

TweenHandle::TweenHandle(Tween& tween)
    : m_Tween(&tween)
    , m_Life(tween.m_Life)
{ }

void TweenHandle::Kill(bool complete)
{
    if (Tween* t = Get()) {
        t->Kill(complete);
    }
}

void TweenHandle::Complete()
{
    if (Tween* t = Get()) {
        t->Complete();
    }
}

void TweenHandle::Rewind()
{
    if (Tween* t = Get()) {
        t->Rewind();
    }
}

} // namespace engine
