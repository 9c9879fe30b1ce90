#include "app/GameHost.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "game/flow/AutoPlayer.h"
#include "game/flow/CasualPlayer.h"
#include "game/flow/GameplayManager.h"
#include "game/scene/GameQueries.h"

std::optional<glm::vec2> GameHost::BrickScreenPoint(int brickId)
{
    return ::BrickScreenPoint(brickId);
}

glm::vec2 GameHost::ScreenCentre()
{
    return { engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f };
}

void GameHost::FingerDown(int finger, glm::vec2 px)
{
    engine::TouchService::Get().InjectDown(finger, px);
}
void GameHost::FingerMove(int finger, glm::vec2 px)
{
    engine::TouchService::Get().InjectMove(finger, px);
}
void GameHost::FingerUp(int finger, glm::vec2 px)
{
    engine::TouchService::Get().InjectUp(finger, px);
}

bool GameHost::ClickButton(const std::string& name, std::string& error)
{
    auto& ui = engine::Engine::Get().Service<engine::UiInput>();
    engine::Button* button = ui.FindButton(name);
    if (!button) {
        error = "there is no button named '" + name + "' on the screen";
        return false;
    }
    if (!ui.Click(*button)) {
        error = "the button '" + name + "' cannot be clicked now";
        return false;
    }
    return true;
}

bool GameHost::SetSlider(const std::string& name, float value, std::string& error)
{
    auto& ui = engine::Engine::Get().Service<engine::UiInput>();
    engine::Slider* slider = ui.FindSlider(name);
    if (!slider) {
        error = "there is no slider named '" + name + "' on the screen";
        return false;
    }
    if (!ui.Drag(*slider, value)) {
        error = "the slider '" + name + "' cannot be moved now";
        return false;
    }
    return true;
}

void GameHost::StartAutoplay()
{
    engine::Scene& scene = engine::Engine::Get().GetScene();
    GameplayManager* gameplay = scene.FindObjectOfType<GameplayManager>();
    if (!gameplay) {
        return;
    }
    if (playerKind == PlayerKind::Casual) {
        auto& player = scene.CreateObject("CasualPlayer").AddComponent<CasualPlayer>();
        player.m_Gameplay = gameplay;
        m_Casual = &player;
    } else {
        auto& player = scene.CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        player.m_Gameplay = gameplay;
        m_Player = &player;
    }
}

bool GameHost::AutoplayFinished()
{
    const AutoPlayer::Result* result = PlayerResult();
    // Gone (the scene was reloaded) or never started: nothing left to wait for.
    return !result || result->finished;
}

const AutoPlayer::Result* GameHost::PlayerResult() const
{
    if (const CasualPlayer* casual = m_Casual.Get()) {
        return &casual->GetResult();
    }
    if (const AutoPlayer* careful = m_Player.Get()) {
        return &careful->GetResult();
    }
    return nullptr;
}

void GameHost::Resize(int width, int height)
{
    if (resizeHandler) {
        resizeHandler(width, height);
    } else {
        engine::Screen::SetSize(width, height, engine::Screen::Dpi());
    }
}

void GameHost::SetSafeArea(float left, float top, float right, float bottom)
{
    engine::Screen::SetSafeArea({ left, top, right, bottom });
}

bool GameHost::Screenshot(const std::string& path, std::string& error)
{
    if (!screenshotHandler) {
        error = "'screenshot " + path + "' needs the window mode (--screenshot)";
        return false;
    }
    return screenshotHandler(path, error);
}
