#include "app/GameHost.h"

#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"

std::optional<glm::vec2> GameHost::BrickScreenPoint(int brickId)
{
    (void)brickId;
    return std::nullopt;
}

glm::vec2 GameHost::ScreenCentre()
{
    return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
}

void GameHost::FingerDown(int finger, glm::vec2 px) { engine::TouchService::Get().InjectDown(finger, px); }
void GameHost::FingerMove(int finger, glm::vec2 px) { engine::TouchService::Get().InjectMove(finger, px); }
void GameHost::FingerUp(int finger, glm::vec2 px) { engine::TouchService::Get().InjectUp(finger, px); }

bool GameHost::ClickButton(const std::string& name, std::string& error)
{
    error = "there is no button named '" + name + "'";
    return false;
}

bool GameHost::SetSlider(const std::string& name, float value, std::string& error)
{
    (void)value;
    error = "there is no slider named '" + name + "'";
    return false;
}

void GameHost::StartAutoplay() {}
bool GameHost::AutoplayFinished() { return true; }

bool GameHost::Screenshot(const std::string& path, std::string& error)
{
    if (!screenshotHandler) {
        error = "'screenshot " + path + "' needs the window mode (--screenshot)";
        return false;
    }
    return screenshotHandler(path, error);
}
