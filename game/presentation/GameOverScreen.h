#pragma once
// The game-over panel. Its message and its button are laid out in the scene; the button's
// click reaches the game through the UIManager's button lists.

#include "game/presentation/BaseUIScreen.h"

class GameOverScreen : public BaseUIScreen {
public:
    void Init(const std::any&) override { }
    void UpdateScreen(const std::any&) override { }
};
