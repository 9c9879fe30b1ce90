/*
 * Plays nested tweens and callbacks as entries on one time line. The building calls add entries or
 * gaps and stretch m_Length; Begin then sorts the entries by start time, which is why nothing may
 * be added afterwards. On each step ApplyAt turns a loop and cycle time into a line position, and
 * Run drives the entries between the previous position and the new one. m_LastLoop, m_LastLine and
 * m_FreshLoop carry that progress from step to step.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

double Sequence::Entry::Length() const
{
    return tween ? tween->TotalLength() : 0.0;
}

Sequence::Sequence(TweenManager& manager)
    : Tween(manager, 0.0f)
{ }

Sequence::~Sequence() = default;

Sequence& Sequence::Append(Tween& tween)
{
    return Place(m_Length, tween);
}

Sequence& Sequence::Join(Tween& tween)
{
    // m_LastStart is 0 until a tween is placed, and callbacks leave it alone, so a Join after
    // AppendCallback still lines up with the last tween.
    return Place(m_LastStart, tween);
}

Sequence& Sequence::Insert(float atTime, Tween& tween)
{
    return Place(std::max(0.0f, atTime), tween);
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (CanAdd("AppendInterval")) {
        m_Length += std::max(0.0f, seconds);
        Recompute();
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    if (!CanAdd("PrependInterval")) {
        return *this;
    }
    const double shift = std::max(0.0f, seconds);
    for (Entry& e : m_Entries) {
        e.start += shift;
    }
    // Shifted with the entries so that a later Join still meets the tween added last.
    m_LastStart += shift;
    m_Length += shift;
    Recompute();
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback)
{
    return InsertCallback(static_cast<float>(m_Length), std::move(callback));
}

Sequence& Sequence::InsertCallback(float atTime, Callback callback)
{
    if (!CanAdd("InsertCallback")) {
        return *this;
    }
    Entry e;
    e.start = std::max(0.0f, atTime);
    e.callback = std::move(callback);
    e.order = m_Entries.size();
    m_Entries.push_back(std::move(e));
    // A callback placed past the end lengthens the line: one at 5 on a 3-second line makes it 5
    // seconds long.
    Recompute();
    return *this;
}

bool Sequence::CanAdd(const char* what) const
{
    if (!IsActive() || HasBegun()) {
        Log::Error(std::string("Sequence: ") + what + " refused, the sequence has already started or was killed");
        return false;
    }
    return true;
}

Sequence& Sequence::Place(double atTime, Tween& tween)
{
    if (!CanAdd("adding a tween")) {
        return *this;
    }
    if (&tween == this || tween.m_Parent || !tween.IsActive() || tween.HasBegun()) {
        Log::Error("Sequence: a tween can join one sequence only, before it has started, and not itself");
        return *this;
    }
    // A slot needs a finite length, so this comes before Recompute reads the tween's total length.
    if (tween.m_Loops < 0) {
        Log::Warning("Sequence: endless loops inside a sequence play once");
        tween.m_Loops = 1;
    }
    // Ownership moves from the tween service to the entry made below, which keeps the reference
    // usable.
    std::unique_ptr<Tween> owned = Manager().Release(tween);
    if (!owned) {
        Log::Error("Sequence: the tween does not belong to this tween service");
        return *this;
    }
    tween.m_Parent = this;
    tween.m_Playing = true;
    if (TargetId() == 0 && tween.m_TargetId != 0) {
        m_TargetWatch = tween.m_TargetWatch;
        m_TargetId = tween.m_TargetId;
    }
    Entry e;
    e.start = atTime;
    e.tween = std::move(owned);
    e.order = m_Entries.size();
    m_Entries.push_back(std::move(e));
    m_LastStart = atTime;
    Recompute();
    return *this;
}

// The length only grows, as the maximum starts from m_Length; this preserves a trailing interval
// that no entry covers. Begin calls it again to pick up children whose length grew after they were
// added.
void Sequence::Recompute()
{
    for (const Entry& e : m_Entries) {
        m_Length = std::max(m_Length, e.start + e.Length());
    }
    SetCycleDuration(static_cast<float>(m_Length));
}

void Sequence::Begin()
{
    Recompute();
    // The stable sort keeps entries with equal start times in the order they were added.
    std::stable_sort(
        m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
    m_LastLoop = -1;
    m_LastLine = 0.0;
}

double Sequence::LinePosition(int loop, double cycleTime) const
{
    const double length = CycleDuration();
    if (length <= 0.0) {
        return 0.0;
    }
    double u = std::clamp(cycleTime / length, 0.0, 1.0);
    // Mirroring comes before the ease, so a backward loop retraces the same eased path. On a
    // linear 4-second line, loop 1 at cycle time 1 goes from u = 0.25 to 0.75, which is position
    // 3.
    if (GetLoopType() == LoopType::Yoyo && (loop & 1) != 0) {
        u = 1.0 - u;
    }
    if (GetEase() != Ease::Unset && GetEase() != Ease::Linear) {
        // The clamp cuts off the overshoot of back and elastic eases, keeping the position on the
        // line.
        u = std::clamp(static_cast<double>(Evaluate(GetEase(), static_cast<float>(u))), 0.0, 1.0);
    }
    return u * length;
}

void Sequence::ApplyAt(int loop, double cycleTime)
{
    const double length = CycleDuration();
    if (m_LastLoop < 0) {
        m_LastLoop = 0;
        m_LastLine = 0.0;
        m_FreshLoop = true;
    }
    while (m_LastLoop < loop) {
        // Finish the loop under way, then begin the next one.
        Run(m_LastLine, LinePosition(m_LastLoop, length), m_FreshLoop);
        // A callback or nested tween may have ended the whole tree during Run, so nothing more is
        // played.
        if (!Root().IsActive()) {
            return;
        }
        m_LastLine = LinePosition(m_LastLoop, length);
        // Whole loops skipped in one step are not played; the parity (direction) is kept.
        const int skip = loop - m_LastLoop - 1;
        // Only an even number of loops is skipped, so Yoyo keeps its direction. From loop 0 to
        // loop 4, three lie between: two are skipped and loop 3 is still played.
        m_LastLoop += 1 + (skip > 1 ? skip - (skip & 1) : 0);
        if (GetLoopType() != LoopType::Yoyo) {
            RewindChildren();
            m_LastLine = 0.0;
        }
        m_FreshLoop = true;
    }
    const double to = LinePosition(loop, cycleTime);
    Run(m_LastLine, to, m_FreshLoop);
    m_FreshLoop = false;
    m_LastLine = to;
}

void Sequence::Run(double from, double to, bool includeFrom)
{
    Tween& root = Root();
    if (to >= from) {
        for (Entry& e : m_Entries) {
            if (!root.IsActive()) {
                return;
            }
            if (!e.tween) {
                // The start of the range is left out unless the loop is fresh, so a callback at
                // 1.0 fires in the step from 0.5 to 1.0 and not again from 1.0 to 1.5. A fresh
                // loop includes it, or callbacks at 0 would be missed.
                if ((e.start > from || (includeFrom && e.start >= from)) && e.start <= to) {
                    Invoke(e.callback);
                }
                continue;
            }
            const double length = e.Length();
            // A tween that ended before this range is still driven to its end if a long step
            // passed over it before it completed.
            if (e.start > to || (e.start + length < from && e.tween->IsComplete())) {
                continue;
            }
            if (!e.tween->TargetAlive()) {
                continue;
            }
            e.tween->Goto(std::min(to - e.start, length), true);
        }
        return;
    }
    // Going back, later entries are undone first, so where two tweens drive the same value the
    // earlier one has the last word.
    for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it) {
        Entry& e = *it;
        if (!e.tween || !e.tween->HasBegun() || !e.tween->TargetAlive()) {
            continue;
        }
        const double length = e.Length();
        if (e.start > from || e.start + length < to) {
            continue;
        }
        e.tween->Goto(std::max(to - e.start, 0.0), false);
    }
}

void Sequence::RewindChildren()
{
    for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it) {
        if (it->tween && it->tween->TargetAlive()) {
            it->tween->ResetToStart();
        }
    }
}

void Sequence::RewindValues()
{
    RewindChildren();
    // Makes the next ApplyAt start afresh, with callbacks at 0 firing again.
    m_LastLoop = -1;
    m_LastLine = 0.0;
}

// The entries stay in the list, so the nested tweens are marked dead here but destroyed only with
// the sequence.
void Sequence::ReleaseNested()
{
    for (Entry& e : m_Entries) {
        if (e.tween) {
            e.tween->MarkDead(true);
        }
    }
}

} // namespace engine
