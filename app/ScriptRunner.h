#pragma once
// Plays a parsed script against the running game, one step before each frame, so the same
// script drives a headless run and a window alike.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/Script.h"

// What a script needs from the running game.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual std::optional<glm::vec2> BrickScreenPoint(int brickId) = 0;
    virtual glm::vec2 ScreenCentre() = 0;
    virtual void FingerDown(int finger, glm::vec2 px) = 0;
    virtual void FingerMove(int finger, glm::vec2 px) = 0;
    virtual void FingerUp(int finger, glm::vec2 px) = 0;
    // False with a message when there is no such control (or it cannot be used now).
    virtual bool ClickButton(const std::string& name, std::string& error) = 0;
    virtual bool SetSlider(const std::string& name, float value, std::string& error) = 0;
    virtual void StartAutoplay() = 0;
    virtual bool AutoplayFinished() = 0;
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
    // The screen's size and safe area as a phone or a window would change them.
    virtual void Resize(int width, int height) { (void)width, (void)height; }
    virtual void SetSafeArea(float left, float top, float right, float bottom)
    {
        (void)left, (void)top, (void)right, (void)bottom;
    }
};

class ScriptRunner {
public:
    ScriptRunner(std::vector<ScriptCommand> commands, ScriptHost& host, std::string sourceName);

    // Called once before every frame with that frame's length in seconds.
    void BeforeFrame(double frameSeconds);
    bool Finished() const { return m_Index >= m_Commands.size(); }
    // Commands that could not be carried out (each also logged as an error).
    const std::vector<std::string>& Errors() const { return m_Errors; }

private:
    // Runs the current command's step for this frame; true when the command has ended and
    // the next one may start in the same frame (it used no frame).
    bool Step(double frameSeconds);
    void Next();
    // Where the finger of a tap, hold or drag goes down: the brick's screen point, the given
    // point, or the screen centre. False (and a failure) when the brick is not on the screen.
    bool ResolveStart(const ScriptCommand& c);
    void Fail(const std::string& message);

    std::vector<ScriptCommand> m_Commands;
    ScriptHost& m_Host;
    std::string m_Source;
    std::size_t m_Index = 0;
    int m_Phase = 0;
    double m_Elapsed = 0.0;
    int m_FramesDone = 0;
    glm::vec2 m_Start { 0.0f };
    // The finger of 'press', down until 'release', and where it is now.
    bool m_Pressed = false;
    glm::vec2 m_PressedAt { 0.0f };
    std::vector<std::string> m_Errors;
};
