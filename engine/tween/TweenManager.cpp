/*
 * Keeps the top-level tweens in one list and advances them from a frame hook. Each tween stores
 * its own index in m_Slot, so it can be taken out without a search. Killing or taking a tween
 * leaves its slot in place, and Compact() clears such slots once the outermost Step() is over, so
 * indexes hold while callbacks create or kill tweens.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

TweenManager::TweenManager(Engine& engine)
    : m_Engine(&engine)
{
    m_Hook = engine.AddHook(FramePhase::Tweens, [this] { Step(m_Engine->GetClock().deltaTime); });
}

TweenManager::~TweenManager() = default;

void TweenManager::Adopt(std::unique_ptr<Tween> tween)
{
    tween->m_Slot = m_Tweens.size();
    m_Tweens.push_back(std::move(tween));
}

std::unique_ptr<Tween> TweenManager::Release(Tween& tween)
{
    // A tween that has already left the list no longer matches its slot, and the caller gets null.
    if (tween.m_Slot >= m_Tweens.size() || m_Tweens[tween.m_Slot].get() != &tween) {
        return nullptr;
    }
    m_NeedsCompact = true;
    return std::move(m_Tweens[tween.m_Slot]);
}

void TweenManager::Step(double dt)
{
    if (dt > 0.0) {
        ++m_StepDepth;
        // Tweens created by callbacks of this step land past count: they step from next frame.
        const std::size_t count = m_Tweens.size();
        // Walked by index because a callback may add a tween and make the vector move its storage.
        for (std::size_t i = 0; i < count; ++i) {
            if (Tween* t = m_Tweens[i].get()) {
                t->Step(dt);
            }
        }
        --m_StepDepth;
    }
    // A callback may call Step() again; compacting in there would destroy tweens whose code is
    // still running.
    if (m_StepDepth == 0) {
        Compact();
    }
}

void TweenManager::Compact()
{
    if (!m_NeedsCompact) {
        return;
    }
    m_NeedsCompact = false;
    std::erase_if(m_Tweens, [](const std::unique_ptr<Tween>& t) { return !t || t->m_Dead; });
    for (std::size_t i = 0; i < m_Tweens.size(); ++i) {
        m_Tweens[i]->m_Slot = i;
    }
}

template <class Match> int TweenManager::KillWhere(Match match, bool complete)
{
    int killed = 0;
    // Tweens created by callbacks during this pass lie past count and are left alive.
    const std::size_t count = m_Tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = m_Tweens[i].get();
        if (!t || t->m_Dead || !match(*t)) {
            continue;
        }
        if (!t->TargetAlive()) {
            t->MarkDead(true);
        } else {
            t->Kill(complete);
        }
        ++killed;
    }
    return killed;
}

int TweenManager::KillTarget(const Object& target, bool complete)
{
    return KillTarget(target.InstanceId(), complete);
}

int TweenManager::KillTarget(std::uint64_t targetId, bool complete)
{
    // 0 marks a tween without a target; matching it would kill all of those.
    if (targetId == 0) {
        return 0;
    }
    return KillWhere([targetId](const Tween& t) { return t.m_TargetId == targetId; }, complete);
}

int TweenManager::KillId(int id, bool complete)
{
    // m_IntId is 0 by default, so m_HasIntId keeps KillId(0) from hitting tweens without an id.
    return KillWhere([id](const Tween& t) { return t.m_HasIntId && t.m_IntId == id; }, complete);
}

int TweenManager::KillId(const std::string& id, bool complete)
{
    if (id.empty()) {
        return 0;
    }
    return KillWhere([&id](const Tween& t) { return t.m_StringId == id; }, complete);
}

int TweenManager::KillAll(bool complete)
{
    return KillWhere([](const Tween&) { return true; }, complete);
}

void TweenManager::SetCapacity(int tweens, int sequences)
{
    // Clamped first, as a negative count would turn into a huge size_t.
    m_Tweens.reserve(static_cast<std::size_t>(std::max(0, tweens)) + static_cast<std::size_t>(std::max(0, sequences)));
}

void TweenManager::SetDefaultEase(Ease ease)
{
    m_DefaultEase = ease == Ease::Unset ? Ease::OutQuad : ease;
}

int TweenManager::ActiveCount() const
{
    return static_cast<int>(
        std::count_if(m_Tweens.begin(), m_Tweens.end(), [](const auto& t) { return t && !t->m_Dead; }));
}

} // namespace engine
