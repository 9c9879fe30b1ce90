#pragma once
// The running game as a script sees it: fingers go through the touch service, buttons and
// sliders through the UI toolkit, bricks are found through the game's queries.

#include <functional>

#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/core/Object.h"
#include "game/flow/AutoPlayer.h"

class CasualPlayer;

class GameHost : public ScriptHost {
public:
    std::optional<glm::vec2> BrickScreenPoint(int brickId) override;
    glm::vec2 ScreenCentre() override;
    void FingerDown(int finger, glm::vec2 px) override;
    void FingerMove(int finger, glm::vec2 px) override;
    void FingerUp(int finger, glm::vec2 px) override;
    bool ClickButton(const std::string& name, std::string& error) override;
    bool SetSlider(const std::string& name, float value, std::string& error) override;
    void StartAutoplay() override;
    bool AutoplayFinished() override;
    bool Screenshot(const std::string& path, std::string& error) override;
    // Through resizeHandler in a window (the window is resized), else the Screen at once.
    void Resize(int width, int height) override;
    void SetSafeArea(float left, float top, float right, float bottom) override;

    // The record of the built-in player started by StartAutoplay, while its scene lives.
    const AutoPlayer::Result* PlayerResult() const;

    // The player StartAutoplay starts.
    PlayerKind playerKind = PlayerKind::Careful;
    std::function<bool(const std::string&, std::string&)> screenshotHandler;
    std::function<void(int, int)> resizeHandler;

private:
    engine::Ref<AutoPlayer> m_Player;
    engine::Ref<CasualPlayer> m_Casual;
};
