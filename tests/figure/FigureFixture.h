/*
 * Load turns brick records into a level template, builds the scene on its first call and starts
 * the level; Frames then moves time on, and the tests read the outcome through figure, Block and
 * the two counters. Load has to come first, because the scene context and the level manager are
 * null until then. Later calls in the same test reuse the scene, so captured events and messages
 * add up unless the test clears them. Trace capture and log printing are global switches, set in
 * the constructor and put back in the destructor.
 */
#pragma once
// A real engine with the figure part of the game scene (colour manager, input, zoom, figure
// initializer) under a core-systems registry with audio and particle managers, and a level
// catalogue whose levels are made in code from brick records. Frames run at 1/60 s.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/common/LevelFile.h"
#include "game/core/CoreSystems.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/LegoBlock.h"
#include "game/figure/MaterialColorManager.h"
#include "game/levels/LevelManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/scene/FigureSetup.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneContext.h"
#include "game/scene/Tuning.h"

// Only the blockers are given here; Load derives the opposite direction, the dependents, from
// them.
inline BrickRecord Brick(
    int id, ColorType color, Vector2Int size, glm::ivec3 position, std::vector<int> blockedBy = {}, int rotation = 0)
{
    BrickRecord r;
    r.id = id;
    r.color = color;
    r.size = size;
    r.position = position;
    r.rotation = rotation;
    r.blockedBy = std::move(blockedBy);
    return r;
}

// n free 1x1 bricks of one colour in a row along x.
inline std::vector<BrickRecord> Row(int n, ColorType color = ColorType::Color_1)
{
    // Ids equal the x position, so the highest id is at the far end of the row.
    std::vector<BrickRecord> bricks;
    for (int i = 0; i < n; ++i) {
        bricks.push_back(Brick(i, color, { 1, 1 }, { i, 0, 0 }));
    }
    return bricks;
}

class FigureFixture : public ::testing::Test {
protected:
    static constexpr double STEP = 1.0 / 60.0;

    FigureFixture()
    {
        engine::Log::SetPrinting(false);
        engine::Trace::SetCapture(true);
        // Events captured by an earlier test would otherwise be counted in this one.
        engine::Trace::ClearCaptured();
        // Sorts messages into three lists by level; whatever is neither an error nor a warning
        // lands in infos.
        m_LogSub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            (level == engine::LogLevel::Error            ? errors
                    : level == engine::LogLevel::Warning ? warnings
                                                         : infos)
                .push_back(text);
        });
        // A hold must last 0.4 s, which is 24 frames, before bricks turn see-through; the hold
        // test picks its frame counts around this.
        tuning = Tuning(nlohmann::json { { "secondsHeldDownUntilTransparent", 0.4 } });
        setup.assets = &assets;
        setup.tuning = &tuning;
    }
    ~FigureFixture() override
    {
        engine::Trace::SetCapture(false);
        engine::Log::SetPrinting(true);
    }

    // Builds the scene once (before the first level) and loads a level made of bricks.
    void Load(std::vector<BrickRecord> bricks, BoxTypes boxType = BoxTypes::_3x3,
        const std::function<void(LevelObject&)>& editTemplate = {})
    {
        auto data = std::make_shared<LevelFileData>();
        data->name = "Fixture";
        data->boxType = boxType;
        // The palette is stored twice, as parallel key and value lists and as a map, and both must
        // be filled alike.
        for (const auto& [color, value] : DefaultPalette()) {
            data->paletteKeys.push_back(color);
            data->paletteValues.push_back(value);
            data->palette.insert_or_assign(color, value);
        }
        data->bricks = std::move(bricks);
        // Needs the complete brick list, as it fills in who depends on whom from the blockers of
        // the others.
        DeriveDependents(data->bricks);
        // Must run before the template is made, because it sets the level manager whose transform
        // becomes the template's parent.
        if (!ctx) {
            BuildScene();
        }
        LevelObject& level = LevelObject::CreateTemplate(scene(), &levels->transform(), data);
        // The last chance to change the level: the edit has to happen before LoadLevel makes its
        // copy from the template.
        if (editTemplate) {
            editTemplate(level);
        }
        // The catalogue is replaced by this one level, so index 0 is the newest one however often
        // Load is called.
        levels->SetLevelObjects({ level });
        levels->LoadLevel(0);
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(STEP);
        }
    }

    engine::Scene& scene() { return eng.GetScene(); }
    BlockFigureInitializer& figure() { return *ctx->figureInitializer; }
    LegoBlock& Block(int id)
    {
        // Bricks that have left the figure can still be found here, which the colour completion
        // test relies on. An unknown id throws, so the test fails with the id in its message.
        for (const auto& b : figure().Blocks()) {
            if (b->BlockID() == id) {
                return *b;
            }
        }
        throw std::out_of_range("no brick " + std::to_string(id));
    }
    // With an empty field every event of that name counts. Otherwise the field must hold a string
    // where it exists: the JSON library throws when it is asked for a number as text.
    int CountTrace(const std::string& ev, const std::string& field = {}, const std::string& value = {}) const
    {
        int n = 0;
        for (const auto& e : engine::Trace::Captured()) {
            if (e.value("ev", "") == ev && (field.empty() || e.value(field, "") == value)) {
                ++n;
            }
        }
        return n;
    }
    int CountLog(const std::vector<std::string>& list, const std::string& text) const
    {
        return static_cast<int>(std::count(list.begin(), list.end(), text));
    }

    // Members are destroyed in reverse order, so the engine outlives the context and the assets
    // and tuning outlive the setup that points at them.
    engine::Engine eng;
    GameAssets assets;
    Tuning tuning;
    GameSceneSetup setup;
    std::unique_ptr<SceneContext> ctx;
    LevelManager* levels = nullptr;
    std::vector<std::string> errors, warnings, infos;

private:
    void BuildScene()
    {
        ctx = std::make_unique<SceneContext>(SceneContext { scene(), setup, assets, tuning });
        scene().Batch([&] {
            levels = &scene().CreateObject("Levels").AddComponent<LevelManager>();
            ctx->levelManager = levels;

            engine::GameObject& cam = scene().CreateObject("Main Camera");
            cam.SetTag("MainCamera");
            cam.transform().SetPosition({ 0.0f, 9.0f, -26.0f });
            cam.transform().SetEulerAngles({ 16.0f, 0.0f, 0.0f });
            ctx->camera = &cam.AddComponent<engine::Camera>();

            engine::GameObject& registry = scene().CreateObject("CoreSystems");
            ctx->coreSystems = &registry.AddComponent<CoreSystems>();
            engine::GameObject& audioObject = scene().CreateObject("AudioManager", &registry.transform());
            auto& audio = audioObject.AddComponent<AudioManager>();
            // 80 zero samples at 8000 a second make 0.01 s of silence, shared by the three sounds.
            auto clip = engine::AudioClip::Create("tick", 1, 8000, std::vector<std::int16_t>(80, 0));
            for (SoundType type : { SoundType::BlockRemove, SoundType::CantRemoveBlock, SoundType::BlockWobble }) {
                Sound s;
                s.soundType = type;
                s.clip = clip;
                s.allowMultiple = true;
                audio.sounds.push_back(s);
            }
            engine::GameObject& particleObject = scene().CreateObject("ParticleManager", &registry.transform());
            // Left without particles on purpose of the counts: each request then shows up as a
            // warning.
            particleObject.AddComponent<ParticleManager>();
            ctx->coreSystems->SetManagerTransforms({ audioObject, particleObject });

            // Comes last, when the context already holds the level manager, camera and core
            // systems; figure() can be used only after it.
            BuildFigureArea(*ctx);
        });
    }

    // Declared last and so destroyed first, while the message lists its callback writes to still
    // exist.
    engine::Subscription m_LogSub;
};
