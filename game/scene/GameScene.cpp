#include "game/scene/GameScene.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <future>
#include <map>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/ContentPath.h"
#include "engine/core/GameObject.h"
#include "engine/core/LateContent.h"
#include "engine/core/Log.h"
#include "engine/core/Parallel.h"
#include "engine/gfx/Camera.h"
#include "engine/particles/ParticleTemplate.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/common/LevelFile.h"
#include "game/core/CoreSystems.h"
#include "game/core/LoggerManager.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/SocialSdkInit.h"
#include "game/input/SwipeRotateCameraRelative.h"
#include "game/levels/LevelCatalogue.h"
#include "game/levels/LevelManager.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/UIManager.h"
#include "game/scene/BoxesSetup.h"
#include "game/scene/ComfortsSetup.h"
#include "game/scene/FigureSetup.h"
#include "game/scene/GameAssets.h"
#include "game/scene/HudSetup.h"
#include "game/scene/OnboardingSetup.h"
#include "game/scene/SceneContext.h"
#include "game/scene/Tuning.h"

namespace {

// What the game plays: content/levels/catalogue.json, or the one level named by --level FILE
// (isFile, a one-level catalogue made from a level file), or an index into the catalogue.
struct CatalogueSource {
    std::string key;
    bool isFile = false;
    int overrideIndex = -1;
};

CatalogueSource SourceOf(const std::string& contentDir, const std::string& level)
{
    CatalogueSource source;
    const bool isIndex = !level.empty() && level.find_first_not_of("0123456789") == std::string::npos;
    if (isIndex) {
        // Past INT_MAX (the command line refuses it) it stays out of the catalogue.
        if (std::from_chars(level.data(), level.data() + level.size(), source.overrideIndex).ec != std::errc()) {
            source.overrideIndex = INT_MAX;
        }
    }
    source.isFile = !level.empty() && !isIndex && level != "all";
    source.key = source.isFile ? "file:" + level : "catalogue:" + contentDir;
    return source;
}

// Reads the levels and words their messages; logs nothing, so it may run on a thread.
LevelCatalogue ReadCatalogue(bool isFile, const std::string& contentDir, const std::string& level)
{
    LevelCatalogue catalogue;
    if (isFile) {
        LevelFileResult r = LoadLevelFile(level);
        if (r.level) {
            catalogue.levels.push_back({ std::filesystem::path(level).filename().string(), *r.level });
        } else {
            catalogue.errors.push_back(r.error);
        }
    } else {
        catalogue = LoadLevelCatalogue(contentDir + "/levels/catalogue.json");
    }
    return catalogue;
}

// Catalogues being read beside the caller (PrepareGameCatalogue), by key.
std::map<std::string, std::future<LevelCatalogue>>& PreparedCatalogues()
{
    static std::map<std::string, std::future<LevelCatalogue>> prepared;
    return prepared;
}

std::map<std::string, std::shared_ptr<LevelCatalogueReader>>& CatalogueCache()
{
    static std::map<std::string, std::shared_ptr<LevelCatalogueReader>> cache;
    return cache;
}

// The catalogue the game plays, one per run (every reload of the scene reuses it): a prepared
// one whole, else read as far as the game asks (LevelManager logs the messages as they come).
// isFile tells a one-level catalogue made from a level file.
std::shared_ptr<LevelCatalogueReader> Catalogue(const GameSceneSetup& setup, int& overrideIndex, bool& isFile)
{
    const CatalogueSource source = SourceOf(setup.contentDir, setup.levelOverride);
    overrideIndex = source.overrideIndex;
    isFile = source.isFile;
    auto& cache = CatalogueCache();
    auto it = cache.find(source.key);
    if (it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<LevelCatalogueReader> catalogue;
    auto prepared = PreparedCatalogues().find(source.key);
    if (prepared != PreparedCatalogues().end()) {
        catalogue = std::make_shared<LevelCatalogueReader>(prepared->second.get());
        PreparedCatalogues().erase(prepared);
    } else if (source.isFile) {
        catalogue = std::make_shared<LevelCatalogueReader>(ReadCatalogue(true, setup.contentDir, setup.levelOverride));
    } else {
        catalogue = std::make_shared<LevelCatalogueReader>(setup.contentDir + "/levels/catalogue.json");
    }
    return cache.emplace(source.key, std::move(catalogue)).first->second;
}

// The game manager and the level catalogue live on one object kept across loads. Every
// reload brings a new copy of it, which destroys itself in its creation step.
void BuildFlow(SceneContext& ctx)
{
    engine::GameObject& root = ctx.scene.CreateObject("GameManager");
    auto& levels = root.AddComponent<LevelManager>();
    auto& manager = root.AddComponent<GameManager>();
    manager.SetOnLevelReset(&ctx.assets.resetLevel);
    manager.SetOnNextLevel(&ctx.assets.nextLevel);
    manager.SetLevelManager(&levels);
    manager.SetSaveDataID(ctx.tuning.Get<int>("saveDataId", 1));
    // The game manager and the catalogue that play this scene: those kept from an earlier load,
    // else this copy (on the first load it is the one that stays). Only the scene function
    // asks for the kept one; it hands the later parts, and the kept pair each new registry.
    GameManager* kept = GameManager::Instance();
    ctx.gameManager = kept ? kept : &manager;
    ctx.levelManager = kept ? kept->GetLevelManager() : &levels;

    int overrideIndex = -1;
    bool levelFile = false;
    std::shared_ptr<LevelCatalogueReader> catalogue = Catalogue(ctx.setup, overrideIndex, levelFile);
    // A later load's copy destroys itself in its creation step: it gets no catalogue.
    if (!kept) {
        levels.SetCatalogue(catalogue);
    }
    // A level file is played outside the catalogue: its win must not move the player's saved
    // progress (its one-level catalogue would bring the stored index to 0).
    manager.SetProgressInStore(!levelFile);
    // Read as far as the level the override names, or the first (the catalogue's own messages
    // are logged here); the saved progress may ask for more once the game manager has read it.
    LevelManager& playing = ctx.levelManager ? *ctx.levelManager : levels;
    if (playing.HasLevel(std::max(overrideIndex, 0))) {
        if (overrideIndex >= 0) {
            levels.SetOverride(true, overrideIndex);
        }
    } else if (overrideIndex >= 0) {
        const int count = playing.GetLevelCount();
        engine::Log::Error("--level " + ctx.setup.levelOverride + ": the catalogue has " + std::to_string(count)
            + " levels (0 to " + std::to_string(count - 1) + ")");
    }

    ctx.scene.CreateObject("SocialSdkInit").AddComponent<SocialSdkInit>();
}

void BuildCamera(SceneContext& ctx)
{
    engine::GameObject& cam = ctx.scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<engine::Camera>();
    const auto position = ctx.tuning.GetFloats<3>("camera/position", { 0.0f, 9.0f, -26.0f });
    const auto euler = ctx.tuning.GetFloats<3>("camera/rotation", { 16.0f, 0.0f, 0.0f });
    camera.fieldOfView = ctx.tuning.Get("camera/fieldOfView", camera.fieldOfView, 1.0f, 179.0f);
    cam.transform().SetPosition({ position[0], position[1], position[2] });
    cam.transform().SetEulerAngles({ euler[0], euler[1], euler[2] });
    ctx.camera = &camera;
}

// Clips are read once per run (a missing one is reported once): the scene is rebuilt on every
// reload, the files do not change.
std::shared_ptr<engine::AudioClip> LoadClipOnce(const std::string& path)
{
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        it = cache.emplace(path, engine::AudioClip::Load(path)).first;
    }
    return it->second;
}

std::vector<Sound> LoadSoundTable(const SceneContext& ctx)
{
    std::vector<Sound> table;
    const nlohmann::json* sounds = ctx.tuning.Find("sounds");
    if (!sounds || !sounds->is_object()) {
        engine::Log::Warning("tuning has no 'sounds' table: the game is silent");
        return table;
    }
    const std::filesystem::path dir = std::filesystem::path(ctx.setup.contentDir) / "sounds";
    // The browser build may still be downloading the sounds: such a clip is read when it arrives.
    const engine::LateContent* late = engine::Engine::Get().FindService<engine::LateContent>();
    for (auto it = sounds->begin(); it != sounds->end(); ++it) {
        auto type = SoundTypeFromString(it.key());
        if (!type) {
            engine::Log::Warning("tuning 'sounds': unknown sound type '" + it.key() + "'");
            continue;
        }
        // Each key falls back alone: a bad volume keeps the clips, a bad clip list the volume.
        const std::string at = "sounds/" + it.key() + "/";
        const Tuning& t = ctx.tuning;
        Sound s;
        s.soundType = *type;
        for (const auto& name : t.Get(at + "clips", std::vector<std::string> {})) {
            std::string refused;
            const std::optional<std::filesystem::path> file = engine::ResolveContentPath(dir, name, refused);
            if (!file) {
                engine::Log::Warning("tuning 'sounds/" + it.key() + "': the clip name '" + name + "' " + refused
                    + "; the clip is left out");
                continue;
            }
            if (late && late->IsComing(file->string())) {
                s.comingClips.push_back(file->string());
            } else if (auto clip = LoadClipOnce(file->string())) {
                s.Clips.push_back(clip);
            }
        }
        s.ChooseFromMultiple = s.Clips.size() > 1;
        if (!s.Clips.empty()) {
            s.clip = s.Clips.front();
        }
        s.volume = t.Get(at + "volume", 1.0f, 0.0f, 1.0f);
        s.pitch = t.Get(at + "pitch", 1.0f, 0.1f, 4.0f);
        s.loop = t.Get(at + "loop", false);
        s.allowMultiple = t.Get(at + "allowMultiple", false);
        s.pitchVariance = t.Get(at + "pitchVariance", 0.05f, 0.0f, 1.0f);
        s.pitchStackStep = t.Get(at + "pitchStackStep", 0.02f, 0.0f, 1.0f);
        if (t.Find(at + "randomPitchVariance")) {
            const auto r = t.GetFloats<2>(at + "randomPitchVariance", { 0.0f, 0.0f });
            s.EnableRandomPitchVariance = r[0] != 0.0f || r[1] != 0.0f;
            s.RandomPitchVariance = { r[0], r[1] };
        }
        table.push_back(std::move(s));
    }
    return table;
}

std::vector<ParticleManager::ParticleEntry> LoadParticleTemplates(const SceneContext& ctx)
{
    // Templates are read once per run: the scene is rebuilt on every reload.
    static std::map<std::string, std::shared_ptr<const engine::ParticleTemplate>> cache;
    std::vector<ParticleManager::ParticleEntry> entries;
    for (const char* key : { "BlockRemove", "BoxCompleted" }) {
        const std::string path = ctx.setup.contentDir + "/particles/" + key + ".json";
        auto it = cache.find(path);
        if (it == cache.end()) {
            it = cache.emplace(path, engine::ParticleTemplate::Load(path)).first;
        }
        entries.push_back({ key, it->second });
    }
    return entries;
}

void BuildCoreSystems(SceneContext& ctx)
{
    engine::GameObject& root = ctx.scene.CreateObject("CoreSystems");
    ctx.coreSystems = &root.AddComponent<CoreSystems>();

    auto& ui = AddCoreManagerObject(ctx, "UIManager").AddComponent<UIManager>();
    ctx.uiManager = &ui;
    auto& audio = AddCoreManagerObject(ctx, "AudioManager").AddComponent<AudioManager>();
    audio.sounds = LoadSoundTable(ctx);
    ctx.audioManager = &audio;
    auto& particles = AddCoreManagerObject(ctx, "ParticleManager").AddComponent<ParticleManager>();
    particles.particleTemplates = LoadParticleTemplates(ctx);
    ctx.particleManager = &particles;
    ctx.onboardingManager = &AddCoreManagerObject(ctx, "OnboardingManager").AddComponent<OnboardingManager>();
    AddCoreManagerObject(ctx, "LoggerManager").AddComponent<LoggerManager>();
    // The game manager outlives every registry: each build hands it the new one.
    ctx.gameManager->SetCoreSystems(ctx.coreSystems);
}

void BuildGameplay(SceneContext& ctx)
{
    auto& gameplay = ctx.scene.CreateObject("GameplayManager").AddComponent<GameplayManager>();
    gameplay.m_InputEvents = &ctx.assets.inputEvents;
    gameplay.m_CoreSystems = RequireCollaborator(ctx.coreSystems, "GameplayManager", "CoreSystems");
    gameplay.m_GameManager = RequireCollaborator(ctx.gameManager, "GameplayManager", "GameManager");
    gameplay.m_BlockSorter = RequireCollaborator(ctx.blockSorter, "GameplayManager", "BlockSorter");
    gameplay.m_CompletionArea = RequireCollaborator(ctx.completionArea, "GameplayManager", "CompletionArea");
    gameplay.m_FigureInitializer
        = RequireCollaborator(ctx.figureInitializer, "GameplayManager", "BlockFigureInitializer");
    gameplay.m_SwipeController = RequireCollaborator(ctx.swipeRotate, "GameplayManager", "SwipeRotateCameraRelative");
    ctx.gameplayManager = &gameplay;
}

} // namespace

void ReportMissingCollaborator(const char* who, const char* what)
{
    engine::Log::Error(std::string("scene: ") + who + " needs a " + what + ", and the scene has none");
}

engine::GameObject& AddCoreManagerObject(SceneContext& ctx, const std::string& name)
{
    engine::GameObject& object = ctx.scene.CreateObject(name, &ctx.coreSystems->transform());
    auto list = ctx.coreSystems->ManagerTransforms();
    list.push_back(&object);
    ctx.coreSystems->SetManagerTransforms(std::move(list));
    return object;
}

void PrepareGameCatalogue(const std::string& contentDir, const std::string& levelOverride)
{
    const CatalogueSource source = SourceOf(contentDir, levelOverride);
    if (CatalogueCache().contains(source.key) || PreparedCatalogues().contains(source.key)) {
        return;
    }
    PreparedCatalogues().emplace(
        source.key, std::async(engine::BACKGROUND_LAUNCH, ReadCatalogue, source.isFile, contentDir, levelOverride));
}

void RegisterGameScene(engine::SceneManager& scenes, const GameSceneSetup& setup)
{
    scenes.Register(GAME_SCENE_NAME, [&setup](engine::Scene& scene) { BuildGameScene(scene, setup); });
}

void BuildGameScene(engine::Scene& scene, const GameSceneSetup& setup)
{
    SceneContext ctx { scene, setup, *setup.assets, *setup.tuning };
    BuildFlow(ctx);
    BuildCamera(ctx);
    BuildCoreSystems(ctx);
    BuildFigureArea(ctx);
    BuildBoxesArea(ctx);
    BuildGameplay(ctx);
    BuildHud(ctx);
    BuildComforts(ctx);
    BuildOnboarding(ctx);
}
