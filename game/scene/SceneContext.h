#pragma once
// What the parts of the game scene hand each other while the scene function builds it: the
// inputs, and every component a later part wires a reference to. Raw pointers are fine here:
// the context lives only for the call of BuildGameScene.
//
// Build order (it matters: handlers of the level-loaded notification run in the order their
// components were enabled, and the figure initializer must come before the completion area):
//   persistent game manager + level catalogue -> camera -> core systems (managers) ->
//   input -> figure -> boxes and buffer -> turn logic -> display -> onboarding

#include <string>

#include "engine/core/Scene.h"

struct GameAssets;
struct GameSceneSetup;
class Tuning;

namespace engine {
class Camera;
class GameObject;
} // namespace engine

class AudioManager;
class BlockFigureInitializer;
class BlockSequenceHandler;
class BlockSorter;
class CompletionArea;
class CoreSystems;
class GameManager;
class GameplayManager;
class HoldNotifier;
class LevelManager;
class MaterialColorManager;
class ObjectZoomer;
class OnboardingManager;
class ParticleManager;
class ScreenLayout;
class SwipeRotateCameraRelative;
class TapNotifier;
class UIManager;

struct SceneContext {
    engine::Scene& scene;
    const GameSceneSetup& setup;
    GameAssets& assets;
    const Tuning& tuning;

    engine::Camera* camera = nullptr;
    // The pair kept across loads, not the copies this build brings along.
    GameManager* gameManager = nullptr;
    LevelManager* levelManager = nullptr;
    CoreSystems* coreSystems = nullptr;
    UIManager* uiManager = nullptr;
    AudioManager* audioManager = nullptr;
    ParticleManager* particleManager = nullptr;
    MaterialColorManager* colorManager = nullptr;
    OnboardingManager* onboardingManager = nullptr;
    TapNotifier* tapNotifier = nullptr;
    HoldNotifier* holdNotifier = nullptr;
    SwipeRotateCameraRelative* swipeRotate = nullptr;
    ObjectZoomer* zoomer = nullptr;
    BlockFigureInitializer* figureInitializer = nullptr;
    BlockSequenceHandler* sequenceHandler = nullptr;
    CompletionArea* completionArea = nullptr;
    BlockSorter* blockSorter = nullptr;
    GameplayManager* gameplayManager = nullptr;
    ScreenLayout* screenLayout = nullptr;
};

// Components find their collaborators through configured references that the scene function
// sets; what a component makes during play (bricks, boxes) gets the references its maker was
// given, and the game manager and the catalogue, kept across loads, get each new registry
// from the build. A collaborator the scene lacks is an error of the scene function, reported
// while the scene is built: RequireCollaborator returns component, and logs an error naming
// who needs what when it is nullptr (who then goes without, as its contract says).
void ReportMissingCollaborator(const char* who, const char* what);
template <class T> T* RequireCollaborator(T* component, const char* who, const char* what)
{
    if (!component) {
        ReportMissingCollaborator(who, what);
    }
    return component;
}

// Adds an object under the core-systems registry for one core manager; managers are
// initialised in the order they are added. The caller adds the manager component to it.
engine::GameObject& AddCoreManagerObject(SceneContext& ctx, const std::string& name);
