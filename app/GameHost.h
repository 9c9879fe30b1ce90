#pragma once
// The running game as a script sees it: fingers go through the touch service, buttons and
// sliders through the UI toolkit, bricks are found through the game's queries.

#include <functional>

#include "app/ScriptRunner.h"
#include "engine/core/Object.h"

class AutoPlayer;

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

    // The built-in player started by StartAutoplay, while its scene lives.
    const AutoPlayer* Player() const;

    std::function<bool(const std::string&, std::string&)> screenshotHandler;

private:
    engine::Ref<AutoPlayer> m_Player;
};
