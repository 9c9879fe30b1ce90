#pragma once
// One running animation of the tween service, and the weak handle game code keeps to it.
//
// Ownership: every tween is owned by the TweenManager (or, once added to a Sequence, by that
// sequence). Builders return a Tween& for fluent set-up right after creation; that reference is
// only good within the calling code. To reach a tween later, keep a TweenHandle: it reads as
// empty once the tween has been killed or has completed.
//
// Time: durations and delays are seconds of game time (halted at time scale 0). A tween created
// outside the tween step of frame F first advances in that same step, by F's delta time; a tween
// created during the tween step (inside a callback) first advances in the next frame's step.
// Start values are captured when the delay is over, not at creation.
//
// Callbacks run on the main thread from the tween step: OnStart once when the delay is over,
// OnUpdate after every change of value, OnComplete when the last loop ends (in the step of the
// frame in which it ends), OnKill once when the tween is removed (after OnComplete, or on Kill).
// A callback that throws is logged and the tween service goes on. A tween whose target object
// has been destroyed stops without touching it and without calling any callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Sequence;
class TweenHandle;
class TweenManager;

enum class LoopType {
    Restart, // each loop starts again from the start value
    Yoyo, // every second loop plays backwards
    Incremental, // each loop adds the change of one loop on top of where the last one ended
};

class Tween {
public:
    using Callback = std::function<void()>;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Set-up. Call these right after creation, before the tween's first step.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: number of cycles (1 = play once), -1 = without end.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is taken as an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // The object whose destruction stops this tween; also the key of KillTarget. Builders on a
    // transform set its GameObject.
    Tween& SetTarget(const Object& target);
    Tween& SetId(int id);
    Tween& SetId(std::string id);
    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnComplete(Callback callback);
    Tween& OnKill(Callback callback);

    // Control. Kill(true) first jumps to the end (OnComplete runs) and then removes the tween;
    // Kill(false) leaves the values where they stand and runs no OnComplete. Both run OnKill.
    // With endless loops, completing jumps to the end of the current loop.
    // On a tween inside a sequence these act on the whole sequence.
    void Kill(bool complete = false);
    void Complete();
    // Back to the state before the first step: start values restored (when captured), delay to
    // run again, paused. Play() or Restart() resumes it.
    void Rewind();
    void Pause();
    void Play();
    // Rewind and play.
    void Restart();

    // Queries. Active: neither killed nor completed.
    bool IsActive() const { return !m_Dead; }
    bool IsPlaying() const { return !m_Dead && m_Playing; }
    bool IsComplete() const { return m_Completed; }
    // Seconds, delay excluded; infinity for endless loops when includeLoops is set.
    float Duration(bool includeLoops = true) const;
    // Seconds played since the delay ended; with includeLoops false, within the current loop.
    float Elapsed(bool includeLoops = true) const;
    float Delay() const { return m_Delay; }
    Ease GetEase() const { return m_Ease; }
    int Loops() const { return m_Loops; }
    LoopType GetLoopType() const { return m_LoopType; }
    bool IsRelative() const { return m_Relative; }
    int IntId() const { return m_IntId; }
    const std::string& StringId() const { return m_StringId; }
    // The id of the target object, 0 when none is set.
    std::uint64_t TargetId() const { return m_TargetId; }
    bool IsNested() const { return m_Parent != nullptr; }

    TweenHandle Handle() const;

protected:
    Tween(TweenManager& manager, float duration);

    // Captures the start values (called once, when the delay is first over).
    virtual void Begin() { }
    // Puts the animated value at cycleTime seconds into loop number loop (0-based).
    virtual void ApplyAt(int loop, double cycleTime) = 0;
    // Puts the animated values back as they were at the start (only called once begun).
    virtual void RewindValues() { ApplyAt(0, 0.0); }
    // Called once when the tween is removed: nested tweens read as removed too.
    virtual void ReleaseNested() { }
    // Progress of a cycle, loop direction and ease applied: what a value tween interpolates by.
    float Progress(int loop, double cycleTime) const;
    // The ease in force (Unset resolved to the service's default when the tween began).
    Ease ResolvedEase() const { return m_ResolvedEase; }
    float CycleDuration() const { return m_Duration; }
    void SetCycleDuration(float seconds) { m_Duration = seconds; }
    TweenManager& Manager() const { return *m_Manager; }
    bool HasBegun() const { return m_Begun; }
    bool TargetAlive() const { return m_TargetWatch.Alive(); }
    // Calls a callback, logging what it throws.
    static void Invoke(const Callback& callback);

private:
    friend class TweenManager;
    friend class Sequence;
    friend class TweenHandle;

    // Total length in seconds, delay included; infinity for endless loops.
    double TotalLength() const;
    // Moves to time t (delay included) and applies the values; callbacks when fireCallbacks.
    // finish: go to the end of the loop under way instead and count as completed.
    void Goto(double time, bool fireCallbacks, bool finish = false);
    // Advances by dt as a top-level tween; returns false once the tween is finished.
    void Step(double dt);
    // Back to time 0, values restored; no callbacks.
    void ResetToStart();
    // Removes the tween: OnKill (unless silent), handles read empty from here on.
    void MarkDead(bool silent);
    Tween& Root();
    bool CheckNotStarted(const char* what) const;

    // Fields read by every step come first, so that a step touches as few cache lines as it can.
    TweenManager* m_Manager;
    Sequence* m_Parent = nullptr;
    double m_Time = 0.0; // seconds since the run began, delay included
    float m_Duration; // seconds of one loop
    float m_Delay = 0.0f;
    int m_Loops = 1;
    LoopType m_LoopType = LoopType::Restart;
    Ease m_Ease = Ease::Unset;
    Ease m_ResolvedEase = Ease::Linear;
    bool m_Relative = false;
    bool m_HasIntId = false;
    bool m_Begun = false; // start values captured
    bool m_StartCalled = false;
    bool m_Completed = false;
    bool m_Playing = true;
    bool m_Dead = false;
    LifeWatch m_TargetWatch;
    Callback m_OnUpdate;
    std::shared_ptr<const void> m_Life;
    std::uint64_t m_TargetId = 0;
    std::size_t m_Slot = 0; // index in the manager's list (top-level tweens)
    int m_IntId = 0;
    std::string m_StringId;
    Callback m_OnStart;
    Callback m_OnComplete;
    Callback m_OnKill;
};

// A weak handle: empty once its tween has been killed or has completed.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tween& tween);

    Tween* Get() const { return m_Life.expired() ? nullptr : m_Tween; }
    Tween* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsActive() const { return Get() != nullptr; }

    // Each does nothing when the handle is empty.
    void Kill(bool complete = false);
    void Complete();
    void Rewind();
    void Reset() { *this = TweenHandle(); }

private:
    Tween* m_Tween = nullptr;
    std::weak_ptr<const void> m_Life;
};

} // namespace engine
