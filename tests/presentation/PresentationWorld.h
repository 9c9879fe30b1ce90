#pragma once
// Shared pieces of the presentation tests: a headless engine with the trace and the log
// captured, and the game's display built by BuildHud over a UIManager, as the game scene has it.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "game/presentation/ColorSymbols.h"
#include "game/presentation/UIManager.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/HudSetup.h"
#include "game/scene/SceneContext.h"
#include "game/scene/Tuning.h"

// Trace events and log lines of one test, and the engine they come from.
class Captured {
public:
    Captured()
    {
        engine::AudioDevice::UseNullDevice(true);
        engine::Screen::SetSize(540, 960);
        engine::Trace::ClearCaptured();
        engine::Trace::SetCapture(true);
        engine::Log::SetPrinting(false);
        m_Log = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            (level == engine::LogLevel::Info ? infos : warnings).push_back(text);
        });
    }
    ~Captured()
    {
        ColorSymbols::SetEnabled(false);
        engine::Trace::SetCapture(false);
        engine::Trace::ClearCaptured();
        engine::Log::SetPrinting(true);
    }

    // The values of one field of every captured event named ev, in order.
    std::vector<std::string> Events(const std::string& ev, const std::string& field) const
    {
        std::vector<std::string> out;
        for (const auto& e : engine::Trace::Captured()) {
            if (e.value("ev", "") == ev) {
                out.push_back(e.value(field, ""));
            }
        }
        return out;
    }
    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0 / 60.0);
        }
    }
    // Advances whole frames until at least seconds of game time have passed.
    void Advance(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    engine::Engine eng;
    std::vector<std::string> infos;
    std::vector<std::string> warnings; // warnings and errors

private:
    engine::Subscription m_Log;
};

// The display as the game scene builds it, with its UIManager initialised.
class HudWorld : public Captured {
public:
    explicit HudWorld(
        nlohmann::json tuning = nlohmann::json::object(), const std::function<void(engine::Engine&)>& beforeBuild = {})
        : m_Tuning(std::move(tuning))
    {
        if (beforeBuild) {
            beforeBuild(eng);
        }
        m_Setup.assets = &assets;
        m_Setup.tuning = &m_Tuning;
        engine::Scene& scene = eng.GetScene();
        scene.Batch([&] {
            SceneContext ctx { scene, m_Setup, assets, m_Tuning };
            ui = &scene.CreateObject("UIManager").AddComponent<UIManager>();
            ctx.uiManager = ui;
            BuildHud(ctx);
        });
        ui->Init();
        Frames();
    }

    engine::UiInput& Input() { return eng.Service<engine::UiInput>(); }
    engine::Button* FindButton(const std::string& name) { return Input().FindButton(name); }
    // Clicks as a script would; false when the button is missing or cannot respond now.
    bool Click(const std::string& name)
    {
        engine::Button* b = FindButton(name);
        return b && Input().Click(*b);
    }
    template <class T> T* Find(const std::string& objectName)
    {
        engine::GameObject* o = eng.GetScene().Find(objectName);
        return o ? o->GetComponent<T>() : nullptr;
    }

    GameAssets assets;
    UIManager* ui = nullptr;

private:
    Tuning m_Tuning;
    GameSceneSetup m_Setup;
};
