#pragma once
// The tween service of an Engine: owns every running tween and steps them once per frame.
//
// Created on first use through Engine::Get().Service<TweenManager>() (the Tweens builders do
// this). Its hook in FramePhase::Tweens advances every playing tween by the frame's scaled delta
// time, so time scale 0 halts them. Tweens step in order of creation. Tweens killed during a
// step (also from inside callbacks) are removed at the end of that step; their storage is
// reused, so a steady number of running tweens allocates nothing per frame.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

class TweenManager : public EngineService {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;

    // Creates a tween of a concrete kind (for builders); it is stepped from the next tween step.
    template <class T, class... Args> T& Create(Args&&... args)
    {
        auto tween = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *tween;
        Adopt(std::move(tween));
        return ref;
    }
    Sequence& CreateSequence() { return Create<Sequence>(); }

    // Kills every top-level tween whose target is that object (tweens inside sequences go with
    // their sequence). complete: jump each to its end first, running OnComplete.
    // Returns the number of tweens killed.
    int KillTarget(const Object& target, bool complete = false);
    int KillTarget(std::uint64_t targetId, bool complete = false);
    int KillId(int id, bool complete = false);
    int KillId(const std::string& id, bool complete = false);
    int KillAll(bool complete = false);
    int CompleteTarget(const Object& target) { return KillTarget(target, true); }

    // Reserves room; there is no hard limit.
    void SetCapacity(int tweens, int sequences);
    // The ease used by value tweens left at Ease::Unset (OutQuad unless configured).
    void SetDefaultEase(Ease ease);
    Ease DefaultEase() const { return m_DefaultEase; }

    // Top-level tweens neither killed nor completed.
    int ActiveCount() const;
    // Advances every tween by dt seconds (the frame hook calls it with the scaled delta).
    void Step(double dt);

private:
    friend class Sequence;
    friend class Tween;

    void Adopt(std::unique_ptr<Tween> tween);
    // Takes a top-level tween out of the list for a sequence to own it.
    std::unique_ptr<Tween> Release(Tween& tween);
    void Compact();
    template <class Match> int KillWhere(Match match, bool complete);

    Engine* m_Engine;
    std::vector<std::unique_ptr<Tween>> m_Tweens; // slots emptied by kills, compacted after a step
    Subscription m_Hook;
    Ease m_DefaultEase = Ease::OutQuad;
    int m_StepDepth = 0;
    bool m_NeedsCompact = false;
};

} // namespace engine
