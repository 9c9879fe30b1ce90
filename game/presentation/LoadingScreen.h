#pragma once
// The panel shown while the scene reloads. Its content is laid out in the scene.

#include "game/presentation/BaseUIScreen.h"

class LoadingScreen : public BaseUIScreen {
public:
    void Init(const std::any&) override { }
    void UpdateScreen(const std::any&) override { }
};
