#include "game/scene/GameScene.h"

#include "engine/core/GameObject.h"
#include "game/scene/GameAssets.h"
#include "game/scene/Tuning.h"

void RegisterGameScene(engine::SceneManager& scenes, const GameSceneSetup& setup)
{
    scenes.Register(GAME_SCENE_NAME, [&setup](engine::Scene& scene) { BuildGameScene(scene, setup); });
}

void BuildGameScene(engine::Scene& scene, const GameSceneSetup& setup)
{
    (void)setup;
    scene.CreateObject("Main Camera").SetTag("MainCamera");
}
