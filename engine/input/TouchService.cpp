/*
 * Turns queued down, move and up events into finger state and notifications, once per Input phase.
 * ProcessFrame drops the fingers lifted last frame, resets the per-frame values of the rest,
 * applies the events in order through the Apply methods, then updates the fingers still pressed.
 * Down, up and tap notifications are raised while events are being applied, so a handler can see a
 * frame whose later events are still to come.
 */
#include "engine/input/TouchService.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/Screen.h"

namespace engine {

TouchService::TouchService(Engine& engine)
    : m_Engine(engine)
    , m_Hook(engine.AddHook(FramePhase::Input, [this] { ProcessFrame(); }))
{ }

void TouchService::InjectDown(int id, glm::vec2 px)
{
    m_Queue.push_back({ EventKind::Down, id, px });
}
void TouchService::InjectMove(int id, glm::vec2 px)
{
    m_Queue.push_back({ EventKind::Move, id, px });
}
void TouchService::InjectUp(int id, glm::vec2 px)
{
    m_Queue.push_back({ EventKind::Up, id, px });
}
void TouchService::InjectUpAll()
{
    m_Queue.push_back({ EventKind::UpAll, 0, glm::vec2(0.0f) });
}

bool TouchService::IsOverUi(glm::vec2 px) const
{
    if (!m_OverUiTest) {
        return false;
    }
    // A throwing test is logged here, so it cannot cut short the event loop that called it.
    try {
        return m_OverUiTest(px);
    } catch (const std::exception& e) {
        Log::Error(std::string("TouchService: the over-UI test failed: ") + e.what());
    } catch (...) {
        Log::Error("TouchService: the over-UI test failed");
    }
    return false;
}

float TouchService::ScalingFactor()
{
    return REFERENCE_HEIGHT / static_cast<float>(Screen::Height());
}

int TouchService::FindPressed(int id) const
{
    for (std::size_t i = 0; i < m_Fingers.size(); ++i) {
        // A lifted finger stays listed until the next frame, so its id may go down again meanwhile
        // and get a second entry; only the pressed one must match.
        if (m_Fingers[i].index == id && !m_Fingers[i].up) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TouchService::ProcessFrame()
{
    const double now = m_Engine.GetClock().unscaledTime;
    const float scale = ScalingFactor();

    std::erase_if(m_Fingers, [](const Finger& f) { return f.up; });
    for (Finger& f : m_Fingers) {
        // This has to happen before the events are applied, so that ScreenDelta covers all of this
        // frame's moves.
        f.lastScreenPosition = f.screenPosition;
        f.scale = scale;
        f.age = static_cast<float>(now - f.startTime);
        f.down = false;
    }

    std::vector<Event> events;
    // The swap leaves m_Queue empty for handlers to inject into, while the loop walks a list that
    // cannot change under it.
    events.swap(m_Queue);
    for (const Event& e : events) {
        switch (e.kind) {
        case EventKind::Down:
            if (int i = FindPressed(e.id); i >= 0) {
                ApplyMove(m_Fingers[static_cast<std::size_t>(i)], e.px);
            } else {
                ApplyDown(e.id, e.px);
            }
            break;
        case EventKind::Move:
            if (int i = FindPressed(e.id); i >= 0) {
                ApplyMove(m_Fingers[static_cast<std::size_t>(i)], e.px);
            }
            break;
        case EventKind::Up:
            if (int i = FindPressed(e.id); i >= 0) {
                ApplyUp(static_cast<std::size_t>(i), e.px);
            }
            break;
        case EventKind::UpAll:
            for (std::size_t i = 0; i < m_Fingers.size(); ++i) {
                if (!m_Fingers[i].up) {
                    ApplyUp(i, m_Fingers[i].screenPosition);
                }
            }
            break;
        }
    }

    // Index loop: a handler may read Fingers(), but it cannot add or remove one (its
    // injections wait for the next frame).
    for (std::size_t i = 0; i < m_Fingers.size(); ++i) {
        // Lifted fingers had their last update in ApplyUp.
        if (!m_Fingers[i].up) {
            m_Fingers[i].isOverGui = IsOverUi(m_Fingers[i].screenPosition);
            OnFingerUpdate.Raise(m_Fingers[i]);
        }
    }
}

void TouchService::ApplyDown(int id, glm::vec2 px)
{
    Finger f;
    f.index = id;
    f.screenPosition = f.startScreenPosition = f.lastScreenPosition = px;
    f.scale = ScalingFactor();
    f.startTime = m_Engine.GetClock().unscaledTime;
    f.down = true;
    f.startedOverGui = f.isOverGui = IsOverUi(px);
    m_Fingers.push_back(f);
    OnFingerDown.Raise(m_Fingers.back());
}

void TouchService::ApplyMove(Finger& f, glm::vec2 px)
{
    f.screenPosition = px;
    const float distance = glm::length(f.SwipeScaledDelta());
    // The maximum never shrinks during a press, so a finger that strays and comes back to its
    // start is still no tap.
    if (distance > f.maxScaledDistance) {
        f.maxScaledDistance = distance;
    }
}

void TouchService::ApplyUp(std::size_t fingerSlot, glm::vec2 px)
{
    // The lift position counts as a last move, so a jump on release can also rule out a tap.
    ApplyMove(m_Fingers[fingerSlot], px);
    Finger& f = m_Fingers[fingerSlot];
    f.up = true;
    f.isOverGui = IsOverUi(px);
    // Age was set at the start of the frame, so a press that goes down and up within one frame has
    // age 0. On a screen 1920 pixels high the scale is 0.5, and a stray of 40 pixels just passes
    // the distance limit of 20.
    f.tap = f.age <= tapThresholdSeconds && f.maxScaledDistance <= tapThresholdDistance;
    if (f.tap) {
        const double now = m_Engine.GetClock().unscaledTime;
        // Time runs from the previous tap's lift to this one's, distance from that lift position
        // to this start. With nearby taps lifted at 1.0, 1.3 and 1.8 seconds, tapCount is 1, 2 and
        // then 1 again.
        const bool inSeries = now - m_LastTapTime <= multiTapSeconds
            && glm::length((f.startScreenPosition - m_LastTapPosition) * f.scale) <= tapThresholdDistance;
        f.tapCount = inSeries ? m_LastTapCount + 1 : 1;
        m_LastTapTime = now;
        m_LastTapPosition = f.screenPosition;
        m_LastTapCount = f.tapCount;
    }
    OnFingerUpdate.Raise(m_Fingers[fingerSlot]);
    OnFingerUp.Raise(m_Fingers[fingerSlot]);
    if (m_Fingers[fingerSlot].tap) {
        OnFingerTap.Raise(m_Fingers[fingerSlot]);
    }
}

} // namespace engine
