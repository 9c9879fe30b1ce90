#pragma once
// The shared assets of the game: event channels and shared values that outlive every scene
// load. The app creates one GameAssets for the life of the process and hands it to the scene
// function, which wires each channel into the fields that raise or hear it.

#include "engine/core/EventChannel.h"
#include "game/input/InputGameEvents.h"

struct GameAssets {
    engine::VoidEventChannel brickRemoved { "OnBlockRemoved" };
    engine::IntEventChannel bricksInitialized { "OnBlocksInitialized" }; // bricks in the figure
    engine::IntEventChannel colorCompleted { "OnColorCompleted" }; // a ColorType value
    engine::VoidEventChannel figureSeeThrough { "OnBlockTransparency" };
    engine::VoidEventChannel figureRotated { "OnRotated" };
    engine::VoidEventChannel touchStarted { "OnRotationStarted" };
    engine::VoidEventChannel screenTapped { "OnScreenClicked" };
    engine::IntEventChannel bricksShipped { "OnBlocksShipped" }; // bricks in the shipped box
    engine::VoidEventChannel resetLevel { "OnResetLevel" };
    engine::VoidEventChannel nextLevel { "OnNextLevel" };
    engine::VoidEventChannel resetRotation { "OnResetRotation" };
    engine::FloatVariable zoomValue { "ZoomValue", 0.0f }; // 0 … 1
    InputGameEvents inputEvents;
};
