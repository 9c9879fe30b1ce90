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

// Starts reading the catalogue that a setup with this content folder and level override will
// play, beside the caller (threads natively, when first asked for in the browser), so it
// overlaps other start-up work such as opening the window. The scene takes it when first
// built; its messages are logged then, as without it.
void PrepareGameCatalogue(const std::string& contentDir, const std::string& levelOverride);
// Registers the game scene under GAME_SCENE_NAME; setup must outlive the scene manager.
void RegisterGameScene(engine::SceneManager& scenes, const GameSceneSetup& setup);
void BuildGameScene(engine::Scene& scene, const GameSceneSetup& setup);
