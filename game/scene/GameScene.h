#pragma once
// The game scene: the one scene of the game, built by a function as an editor's scene file
// would describe it (objects, components, configured fields and references).

#include <string>

#include "engine/core/Scene.h"

struct GameAssets;
class Tuning;

struct GameSceneSetup {
    GameAssets* assets = nullptr; // lives for the whole run
    const Tuning* tuning = nullptr; // lives for the whole run
    std::string contentDir; // content/ folder
    std::string levelOverride; // empty, a catalogue index, or a level file path
};

inline constexpr const char* GAME_SCENE_NAME = "Game";

// Registers the game scene under GAME_SCENE_NAME; setup must outlive the scene manager.
void RegisterGameScene(engine::SceneManager& scenes, const GameSceneSetup& setup);
void BuildGameScene(engine::Scene& scene, const GameSceneSetup& setup);
