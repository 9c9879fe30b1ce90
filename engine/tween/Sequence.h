#pragma once
// A tween made of other tweens and callbacks placed on one time line.
//
// Tweens added to a sequence are driven by it and no longer step on their own; their own
// delays, eases and (finite) loops still apply within their slot. Build the sequence right
// after creating it: once it has made its first step, additions are refused with an error.
// Placement: Append puts a tween at the current end of the time line; Join puts it at the
// start time of the tween added last; Insert at an absolute time. Intervals lengthen the time
// line (PrependInterval shifts everything placed so far).
//
// Within one step, nested tweens and callbacks are processed in order of start time, ties in
// order of addition. Restart loops put the nested values back to the start of the time line
// before each new loop; Yoyo loops play every second loop backwards (no callbacks on the way
// back); Incremental is treated as Restart. A sequence left at Ease::Unset runs its time line
// linearly (the default ease is for value tweens). A sequence without a target takes the target
// of the first tween added to it that has one.

#include <functional>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    explicit Sequence(TweenManager& manager);
    ~Sequence() override;

    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(float atTime, Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float atTime, Callback callback);

    // The set-up calls of Tween, returning the sequence for chaining.
    Sequence& SetEase(Ease ease)
    {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetDelay(float seconds)
    {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart)
    {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetTarget(const Object& target)
    {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& SetId(int id)
    {
        Tween::SetId(id);
        return *this;
    }
    Sequence& SetId(std::string id)
    {
        Tween::SetId(std::move(id));
        return *this;
    }
    Sequence& OnStart(Callback callback)
    {
        Tween::OnStart(std::move(callback));
        return *this;
    }
    Sequence& OnUpdate(Callback callback)
    {
        Tween::OnUpdate(std::move(callback));
        return *this;
    }
    Sequence& OnComplete(Callback callback)
    {
        Tween::OnComplete(std::move(callback));
        return *this;
    }
    Sequence& OnKill(Callback callback)
    {
        Tween::OnKill(std::move(callback));
        return *this;
    }

    std::size_t EntryCount() const { return m_Entries.size(); }

protected:
    void Begin() override;
    void ApplyAt(int loop, double cycleTime) override;
    void RewindValues() override;
    void ReleaseNested() override;

private:
    struct Entry {
        double start = 0.0;
        std::unique_ptr<Tween> tween; // empty for a callback
        Callback callback;
        std::size_t order = 0;
        double Length() const;
    };

    bool CanAdd(const char* what) const;
    Sequence& Place(double atTime, Tween& tween);
    void Recompute();
    // Plays the time line from one time to another within one loop; fireCallbacks forward only.
    void Run(double from, double to, bool includeFrom);
    void RewindChildren();
    // Time line position for a cycle time (ease and yoyo direction applied).
    double LinePosition(int loop, double cycleTime) const;

    std::vector<Entry> m_Entries;
    double m_LastStart = 0.0; // start time of the tween added last (for Join)
    double m_Length = 0.0; // the time line's length, intervals included
    int m_LastLoop = -1; // loop reached by the last step, -1 before the first
    double m_LastLine = 0.0; // time line position reached by the last step
    bool m_FreshLoop = true; // no step has played the loop under way yet
};

} // namespace engine
