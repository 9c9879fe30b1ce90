/*
 * Plays the command list as a state machine driven by the frame loop. BeforeFrame runs Step on the
 * current command; false means a frame must pass first, true lets Next clear the per-command state
 * and go on. Commands that span frames keep their place in m_Phase, m_Elapsed and m_FramesDone,
 * while m_Pressed and m_PressedAt outlast a command so that move and release can follow a press. A
 * command that fails is recorded and ended, and the script continues.
 */
#include "app/ScriptRunner.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace {
// Fixed-step sums are not exact; a wait this close to its end has ended.
constexpr double TIME_EPSILON = 1e-6;
constexpr int SCRIPT_FINGER = 9;
} // namespace

// The host is held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptHost& host, std::string sourceName)
    : m_Commands(std::move(commands))
    , m_Host(host)
    , m_Source(std::move(sourceName))
{ }

// Reads the current command's line, so it must run before Next and not once the script has
// finished.
void ScriptRunner::Fail(const std::string& message)
{
    std::string text = m_Source + ":" + std::to_string(m_Commands[m_Index].line) + ": " + message;
    engine::Log::Error(text);
    m_Errors.push_back(text);
}

void ScriptRunner::Next()
{
    ++m_Index;
    m_Phase = 0;
    m_Elapsed = 0.0;
    m_FramesDone = 0;
}

// A brick is looked up when its command starts, and the point is kept in m_Start: a tap lifts at
// the same pixel even if the brick has moved since. A brick id wins over a point.
bool ScriptRunner::ResolveStart(const ScriptCommand& c)
{
    if (c.brick >= 0) {
        auto p = m_Host.BrickScreenPoint(c.brick);
        if (!p) {
            Fail("no brick with id " + std::to_string(c.brick) + " is on the screen");
            return false;
        }
        m_Start = *p;
    } else {
        m_Start = c.hasPoint ? glm::vec2(c.x, c.y) : m_Host.ScreenCentre();
    }
    return true;
}

void ScriptRunner::BeforeFrame(double frameSeconds)
{
    // Commands that take no frame run back to back; the first one that needs frames stops.
    while (!Finished()) {
        if (!Step(frameSeconds)) {
            return;
        }
        Next();
    }
}

bool ScriptRunner::Step(double dt)
{
    using K = ScriptCommand::Kind;
    const ScriptCommand& c = m_Commands[m_Index];
    switch (c.kind) {
    case K::Wait:
        // This frame is part of the wait; the wait has ended once enough frames have run.
        if (m_Elapsed + TIME_EPSILON >= c.seconds) {
            return true;
        }
        // With 0.02 s frames, 'wait 0.05' lets three frames pass (0.02, 0.04, 0.06) and ends on
        // the fourth call. 'wait 0' takes no frame.
        m_Elapsed += dt;
        return false;
    case K::Frames:
        if (m_FramesDone >= c.frames) {
            return true;
        }
        ++m_FramesDone;
        return false;
    case K::TapBrick:
    case K::TapPoint: {
        if (m_Phase == 0) {
            if (!ResolveStart(c)) {
                return true;
            }
            m_Host.FingerDown(SCRIPT_FINGER, m_Start);
            m_Phase = 1;
            return false;
        }
        // The finger goes up one call after it went down, so a frame runs with it down. Another
        // frame follows the lift before the command ends.
        if (m_Phase == 1) {
            m_Host.FingerUp(SCRIPT_FINGER, m_Start);
            m_Phase = 2;
            return false;
        }
        return true;
    }
    case K::Hold:
    case K::Drag: {
        if (m_Phase == 0) {
            if (!ResolveStart(c)) {
                return true;
            }
            m_Host.FingerDown(SCRIPT_FINGER, m_Start);
            m_Phase = 1;
            m_Elapsed = 0.0;
            return false;
        }
        if (m_Phase == 1) {
            m_Elapsed += dt;
            // Zero seconds would divide by zero, so t is 1 at once; min stops a long last frame
            // from overshooting.
            double t = c.seconds > 0.0 ? std::min(1.0, m_Elapsed / c.seconds) : 1.0;
            glm::vec2 p = m_Start + glm::vec2(c.dx, c.dy) * static_cast<float>(t);
            if (m_Elapsed + TIME_EPSILON >= c.seconds) {
                // Lifts at the exact goal, as t can be just under 1 within TIME_EPSILON. A hold
                // has zero dx and dy, so it lifts where it went down.
                m_Host.FingerUp(SCRIPT_FINGER, m_Start + glm::vec2(c.dx, c.dy));
                m_Phase = 2;
            } else if (c.kind == K::Drag) {
                m_Host.FingerMove(SCRIPT_FINGER, p);
            }
            return false;
        }
        return true;
    }
    // press and release take one frame each, as the two halves of a tap do.
    case K::Press:
        // Tested before m_Pressed, which this press has itself set by its second call; the other
        // order would report a failure.
        if (m_Phase == 1) {
            return true;
        }
        if (m_Pressed) {
            Fail("'press' while a finger is already pressed: 'release' it first");
            return true;
        }
        if (!ResolveStart(c)) {
            return true;
        }
        m_Host.FingerDown(SCRIPT_FINGER, m_Start);
        m_Pressed = true;
        m_PressedAt = m_Start;
        m_Phase = 1;
        return false;
    case K::Move: {
        if (m_Phase == 2) {
            return true;
        }
        if (!m_Pressed) {
            Fail("'move' needs a pressed finger: 'press' first");
            return true;
        }
        if (m_Phase == 0) {
            // The base stays fixed while m_PressedAt changes each frame; adding to m_PressedAt
            // would count earlier steps again.
            m_Start = m_PressedAt;
            m_Phase = 1;
            m_Elapsed = 0.0;
        }
        // The move takes the frames of its seconds (at least one) and ends at its goal.
        m_Elapsed += dt;
        const double t = c.seconds > 0.0 ? std::min(1.0, m_Elapsed / c.seconds) : 1.0;
        m_PressedAt = m_Start + glm::vec2(c.dx, c.dy) * static_cast<float>(t);
        m_Host.FingerMove(SCRIPT_FINGER, m_PressedAt);
        if (m_Elapsed + TIME_EPSILON >= c.seconds) {
            m_Phase = 2;
        }
        return false;
    }
    case K::Release:
        // Comes first because m_Pressed is already false on the second call.
        if (m_Phase == 1) {
            return true;
        }
        if (!m_Pressed) {
            Fail("'release' needs a pressed finger: 'press' first");
            return true;
        }
        m_Host.FingerUp(SCRIPT_FINGER, m_PressedAt);
        m_Pressed = false;
        m_Phase = 1;
        return false;
    case K::Button: {
        std::string error;
        if (!m_Host.ClickButton(c.name, error)) {
            Fail(error);
        }
        return true;
    }
    case K::Slider: {
        std::string error;
        if (!m_Host.SetSlider(c.name, c.value, error)) {
            Fail(error);
        }
        return true;
    }
    case K::Resize:
        m_Host.Resize(c.width, c.height);
        return true;
    case K::SafeArea:
        m_Host.SetSafeArea(c.insets[0], c.insets[1], c.insets[2], c.insets[3]);
        return true;
    case K::Screenshot: {
        std::string error;
        if (!m_Host.Screenshot(c.name, error)) {
            Fail(error);
        }
        return true;
    }
    case K::Autoplay:
        if (m_Phase == 0) {
            m_Host.StartAutoplay();
            m_Phase = 1;
            return false;
        }
        // Asked from the second call on, so at least one frame runs after the start.
        return m_Host.AutoplayFinished();
    }
    return true;
}
