/*
 * Runs the tutorial in an engine whose time moves only when a test steps it, and lets the test
 * read back what happened. The constructor starts the captures, fills the store, loads the scene
 * and then triggers the onboarding check, so the manager finds the stored step in place. Steps and
 * their times are read from trace events, problems from the log, and the guides from pointers
 * taken while the scene is built. Printing and trace capture are switched for the whole process,
 * so worlds should live one after another, not side by side.
 */
#pragma once
// A scene with what the tutorial touches, wired by the game's own onboarding scene part: a
// camera, the registry with the onboarding manager, the swipe orbit with a stand-in for the
// gameplay manager (it switches the orbit on in its start step, as the real one does), three
// target objects in front of the camera, and the tutorial canvas, relay and script.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/input/TouchService.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/CoreSystems.h"
#include "game/input/SwipeRotateCameraRelative.h"
#include "game/onboarding/OnboardingHandPointer.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/onboarding/OnboardingMessageHandler.h"
#include "game/onboarding/ZezodOdudovuOnboarding.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/OnboardingSetup.h"
#include "game/scene/SceneContext.h"
#include "game/scene/Tuning.h"

namespace tutorial_test {

// Length of one simulated frame in seconds. Waits are rounded to whole frames, and time checks
// allow one frame of slack.
constexpr double FRAME = 1.0 / 60.0;

// Switching the orbit on in Start means that a tutorial lock holds only if it comes later; a lock
// set before this runs would be undone here.
class OrbitSwitcher : public engine::Component {
public:
    engine::Ref<SwipeRotateCameraRelative> orbit;

protected:
    void Start() override
    {
        if (orbit) {
            orbit->SetIsEnabled(true);
        }
    }
};

// The defaults describe a first launch: nothing stored, no file behind the store, and the tutorial
// in the level.
struct WorldOptions {
    int storedIndex = -1; // -1: leave the store as it is
    // Seconds from the onboarding check to the first step. Tests that wait 1.1 s rely on this
    // default.
    float displayDelay = 1.0f;
    bool fromBeginning = false;
    std::filesystem::path storeDir; // empty: the store stays in memory
    bool withScript = true; // false: a level without the tutorial
};

// The display delay and withScript keep their defaults; a test that needs others sets them on the
// result.
inline WorldOptions Options(int storedIndex, bool fromBeginning = false, std::filesystem::path storeDir = {})
{
    WorldOptions o;
    o.storedIndex = storedIndex;
    o.fromBeginning = fromBeginning;
    o.storeDir = std::move(storeDir);
    return o;
}

// A scene whose level carries no tutorial: the guides stay free for a test to drive.
inline WorldOptions NoScript()
{
    WorldOptions o;
    o.withScript = false;
    return o;
}

class TutorialWorld {
public:
    // The tuning values are read from m_Options, not from the parameter, which has been moved from
    // by then. This works because m_Options is declared before m_Tuning and members are
    // initialised in the order of their declaration.
    explicit TutorialWorld(WorldOptions options = {})
        : m_Options(std::move(options))
        , m_Tuning(nlohmann::json { { "onboardingDisplayDelay", m_Options.displayDelay },
              { "onboardingFromBeginning", m_Options.fromBeginning } })
    {
        engine::Log::SetPrinting(false);
        engine::Trace::SetCapture(true);
        // Events captured by an earlier world would otherwise be listed by StepsShown and
        // StepTimes as steps of this one.
        engine::Trace::ClearCaptured();
        // Subscribed before the scene is built, so problems during the setup are kept as well.
        // Everything above or below Info lands in the same list, warnings and errors alike.
        m_LogSub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            if (level != engine::LogLevel::Info) {
                problems.push_back(text);
            }
        });
        // The store is opened before the index is set, so the index is saved to that directory,
        // and both happen before the scene loads.
        if (!m_Options.storeDir.empty()) {
            Store().Open(m_Options.storeDir / engine::Store::FILE_NAME);
        }
        // 0 is a real index and is written; only a negative one leaves the store untouched.
        if (m_Options.storedIndex >= 0) {
            Store().SetInt(OnboardingManager::OB_SAVE_NAME, m_Options.storedIndex);
            Store().Save();
        }
        m_Setup.assets = &assets;
        m_Setup.tuning = &m_Tuning;
        // Points away from the game's own content; nothing here creates this folder.
        m_Setup.contentDir = (std::filesystem::temp_directory_path() / "zezod-onboarding-no-content").string();
        // The builder captures this, so a world has to stay where it was constructed and must not
        // be copied or moved.
        eng.Scenes().Register("Tutorial", [this](engine::Scene& scene) { Build(scene); });
        eng.Scenes().LoadSceneNow("Tutorial");
        // What the game manager does once the scene has loaded.
        Manager().TriggerOnBoardingCheck();
        // No frame has been stepped since the check was triggered, so this is the exact start of
        // the display delay.
        m_CheckTime = engine::Time::Now();
    }
    // Puts the process-wide switches back for the tests that follow, also when an ASSERT leaves a
    // test early.
    ~TutorialWorld()
    {
        engine::Trace::SetCapture(false);
        engine::Log::SetPrinting(true);
    }

    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(FRAME);
        }
    }
    // Rounds to the nearest frame: 1.1 s is 66 frames. The added 0.5 keeps a quotient that falls a
    // hair below 66 from being cut to 65.
    void Seconds(double s) { Frames(static_cast<int>(s / FRAME + 0.5)); }

    engine::Store& Store() { return eng.Service<engine::Store>(); }
    int Stored() { return Store().GetInt(OnboardingManager::OB_SAVE_NAME, -1); }
    OnboardingManager& Manager() { return *CoreSystems::Instance().GetManager<OnboardingManager>(); }
    OnboardingHandPointer& Pointer() { return *Manager().HandPointer(); }
    OnboardingMessageHandler& Message() { return *Manager().MessageHandler(); }
    ZezodOdudovuOnboarding& Script() { return *m_Script; }

    // Asks for the state in the hierarchy, so a hand that is active itself but sits under an
    // inactive parent counts as hidden.
    bool HandShown() const { return m_Hand && m_Hand->ActiveInHierarchy(); }
    bool HintShown() const { return m_Hint && m_Hint->ActiveInHierarchy(); }
    bool MessageShown() { return Message().IsShown(); }
    std::string MessageText() const { return m_Text ? m_Text->text : std::string(); }

    // The tutorial_step indices written so far, and the game time of each.
    std::vector<int> StepsShown() const
    {
        std::vector<int> out;
        for (const auto& e : engine::Trace::Captured()) {
            // An event without an "ev" key falls back to an empty string and is passed over, while
            // a tutorial_step event without an index throws.
            if (e.value("ev", "") == "tutorial_step") {
                out.push_back(e.at("index").get<int>());
            }
        }
        return out;
    }
    // Filters in the same order as StepsShown, so entry i here is the time of entry i there.
    std::vector<double> StepTimes() const
    {
        std::vector<double> out;
        for (const auto& e : engine::Trace::Captured()) {
            if (e.value("ev", "") == "tutorial_step") {
                out.push_back(e.at("t").get<double>());
            }
        }
        return out;
    }
    double CheckTime() const { return m_CheckTime; }
    // Counts messages, not occurrences: one that contains the part twice adds 1. Clearing problems
    // starts the count again.
    int Warnings(const std::string& part) const
    {
        int n = 0;
        for (const auto& p : problems) {
            n += p.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // A tap at the centre of the screen, through the touch service and the relay.
    void TapScreen()
    {
        // Down and up come at the same point with no frame between them, so the touch is neither a
        // drag nor a hold. The single frame that follows handles it, which also moves the game
        // time on by 1/60 s.
        auto& touch = engine::TouchService::Get();
        touch.InjectDown(1, { 270.0f, 480.0f });
        touch.InjectUp(1, { 270.0f, 480.0f });
        Frames(1);
    }

    engine::Engine eng;
    GameAssets assets;
    std::vector<std::string> problems;
    engine::Camera* camera = nullptr;
    SwipeRotateCameraRelative* orbit = nullptr;
    engine::GameObject* brickTarget = nullptr;
    engine::GameObject* centreTarget = nullptr;

private:
    void Build(engine::Scene& scene)
    {
        SceneContext ctx { scene, m_Setup, assets, m_Tuning };
        engine::GameObject& cam = scene.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<engine::Camera>();
        cam.transform().SetPosition({ 0.0f, 0.0f, -10.0f });
        ctx.camera = camera;

        engine::GameObject& registry = scene.CreateObject("CoreSystems");
        // The registry goes into the context before the manager object is added through that same
        // context.
        ctx.coreSystems = &registry.AddComponent<CoreSystems>();
        ctx.onboardingManager = &AddCoreManagerObject(ctx, "OnboardingManager").AddComponent<OnboardingManager>();

        orbit = &scene.CreateObject("SwipeRotateCamera").AddComponent<SwipeRotateCameraRelative>();
        ctx.swipeRotate = orbit;
        scene.CreateObject("Gameplay").AddComponent<OrbitSwitcher>().orbit = orbit;

        brickTarget = &scene.CreateObject("Brick");
        brickTarget->transform().SetPosition({ 1.5f, 1.0f, 0.0f });
        centreTarget = &scene.CreateObject("Centre");

        // The camera, registry, manager and orbit have to be in the context by now. The script and
        // the guides looked up below exist only after this call.
        BuildOnboarding(ctx);

        m_Script = scene.FindObjectOfType<ZezodOdudovuOnboarding>(true);
        // The targets replace whatever the setup assigned. One object at the origin serves as both
        // the block centre and the rotation centre, while the brick has its own so that it can be
        // moved alone.
        m_Script->m_FirstClickableBlock = brickTarget;
        m_Script->m_BlockCenter = centreTarget;
        m_Script->m_RotateCenter = centreTarget;
        // The script is found and wired in either case and only then switched off, so Script() can
        // be used in a world without the tutorial too.
        m_Script->gameObject().SetActive(m_Options.withScript);
        OnboardingHandPointer& pointer = *ctx.onboardingManager->m_HandPointer;
        m_Hand = pointer.m_HandPointerImg.Get();
        m_Hint = pointer.m_RotateHereImg.Get();
        m_Text = ctx.onboardingManager->m_MessageHandler->m_OnboardingMessage.Get();
    }

    WorldOptions m_Options;
    Tuning m_Tuning;
    GameSceneSetup m_Setup;
    ZezodOdudovuOnboarding* m_Script = nullptr;
    engine::GameObject* m_Hand = nullptr;
    engine::GameObject* m_Hint = nullptr;
    engine::Text* m_Text = nullptr;
    double m_CheckTime = 0.0;
    // Declared last and therefore destroyed first, before problems, the list its handler writes
    // to.
    engine::Subscription m_LogSub;
};

} // namespace tutorial_test
