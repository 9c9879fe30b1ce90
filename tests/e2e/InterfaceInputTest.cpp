// Fingers on the interface belong to the interface: a tap on a button or the slider takes no
// brick behind it, a drag that starts there turns no figure, and neither counts as a screen
// tap for the tutorial; nor does a tap that took a brick.

#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "ScriptedPlay.h"
#include "app/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/input/TouchService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/figure/LegoBlock.h"
#include "game/input/ObjectZoomer.h"
#include "game/input/SwipeRotateCameraRelative.h"
#include "game/input/TapNotifier.h"
#include "game/onboarding/ClickHereStep.h"
#include "game/onboarding/OnboardingManager.h"

namespace {
using Json = nlohmann::json;

constexpr int FINGER = 3;

// The wide bus, zoomed all the way in: its bricks stand behind the round buttons on the right
// and the zoom slider on the left.
struct ZoomedIn {
    LivePlay play { { .level = "wide-bus.json", .script = "wait 0.3\nslider zoom 1\nwait 1\n" } };

    ZoomedIn() { play.Finish(); }

    engine::UiInput& Ui() { return play.Session().GetEngine().Service<engine::UiInput>(); }
    engine::TouchService& Touch() { return play.Session().GetEngine().Service<engine::TouchService>(); }

    // A point of the named control with a tappable brick right behind it.
    std::optional<glm::vec2> PointOverBrick(const char* control)
    {
        engine::GameObject* object = nullptr;
        if (engine::Button* b = Ui().FindButton(control)) {
            object = &b->gameObject();
        } else if (engine::Slider* s = Ui().FindSlider(control)) {
            object = &s->gameObject();
        }
        const TapNotifier* taps = play.Scene().FindObjectOfType<TapNotifier>();
        const auto frame = object ? engine::UiRect::ResolveFrame(*object) : std::nullopt;
        if (!taps || !frame) {
            return std::nullopt;
        }
        const engine::PixelRect r = frame->ScreenBounds();
        for (float y = r.min.y + 2.0f; y < r.max.y; y += 4.0f) {
            for (float x = r.min.x + 2.0f; x < r.max.x; x += 4.0f) {
                if (Ui().HitTest({ x, y }) == object && taps->FindReceiver({ x, y })) {
                    return glm::vec2(x, y);
                }
            }
        }
        return std::nullopt;
    }

    void Tap(glm::vec2 p)
    {
        Touch().InjectDown(FINGER, p);
        play.Frames(1);
        Touch().InjectUp(FINGER, p);
        play.Frames(2);
    }

    // Down at p, moved by d over 30 frames, up; returns how far the figure turned (degrees).
    float DragAndMeasureTurn(glm::vec2 p, glm::vec2 d)
    {
        engine::Transform& figure = *play.Scene().FindObjectOfType<SwipeRotateCameraRelative>()->RotationTarget();
        const glm::quat before = figure.Rotation();
        Touch().InjectDown(FINGER, p);
        play.Frames(1);
        for (int i = 1; i <= 30; ++i) {
            Touch().InjectMove(FINGER, p + d * (static_cast<float>(i) / 30.0f));
            play.Frames(1);
        }
        Touch().InjectUp(FINGER, p + d);
        play.Frames(60);
        const float dot = std::min(1.0f, std::abs(glm::dot(before, figure.Rotation())));
        return glm::degrees(2.0f * std::acos(dot));
    }
};

TEST(InterfaceInput, TapOnAButtonOrTheSliderTakesNoBrickBehindIt)
{
    for (const char* control : { "reset-view", "zoom" }) {
        SCOPED_TRACE(control);
        ZoomedIn w;
        const std::optional<glm::vec2> p = w.PointOverBrick(control);
        ASSERT_TRUE(p) << "no brick stands behind the " << control << " control";
        w.Tap(*p);
        const TraceLog t = w.play.Trace();
        EXPECT_FALSE(t.Has("brick_tapped")) << t.Story();
        EXPECT_FALSE(t.Has("tap_dropped")) << t.Story();
    }
}

TEST(InterfaceInput, DragStartingOnTheSliderTurnsNoFigure)
{
    ZoomedIn w;
    const std::optional<glm::vec2> p = w.PointOverBrick("zoom");
    ASSERT_TRUE(p);
    engine::Slider* slider = w.Ui().FindSlider("zoom");
    const float value = slider->Value();
    EXPECT_LT(w.DragAndMeasureTurn(*p, { 0.0f, 160.0f }), 0.01f);
    EXPECT_LT(slider->Value(), value) << "the drag works the slider";

    // The same drag from the figure's middle turns it.
    EXPECT_GT(w.DragAndMeasureTurn({ 270.0f, 420.0f }, { 160.0f, 0.0f }), 5.0f);
}

// The slider shows the figure's real start value (the framing's, not 0.5), and after a
// reload a move to the value the slider had before the reload moves the figure there.
TEST(InterfaceInput, ZoomSliderAndFigureAgreeFromTheStartAndAfterAReload)
{
    LivePlay play({ .level = "turn-3x3.json",
        .script = "wait 0.3\nslider zoom 0.8\nwait 0.5\nbutton reset-level\nwait 0.5\nslider zoom 0.8\nwait 0.5\n" });
    auto zoomer = [&] { return play.Scene().FindObjectOfType<ObjectZoomer>(); };
    auto slider = [&] { return play.Session().GetEngine().Service<engine::UiInput>().FindSlider("zoom"); };
    auto figureAt = [&](float t) {
        const ObjectZoomer* z = zoomer();
        const glm::vec3 a = z->m_MinPoint->transform().Position();
        const glm::vec3 b = z->m_MaxPoint->transform().Position();
        return glm::distance(z->gameObject()
                                 .GetScene()
                                 .FindObjectOfType<SwipeRotateCameraRelative>()
                                 ->RotationTarget()
                                 ->Position(),
                   a + t * (b - a))
            < 1e-3f;
    };

    play.Frames(1);
    ASSERT_TRUE(zoomer() && slider());
    const float start = zoomer()->CurrentT();
    EXPECT_NE(start, 0.5f) << "the framing sets this level's start value";
    EXPECT_FLOAT_EQ(slider()->Value(), start);

    play.Frames(40); // the first move to 0.8 has ended
    EXPECT_FLOAT_EQ(zoomer()->CurrentT(), 0.8f);
    play.Frames(20); // the reload has come
    ASSERT_EQ(play.Trace().Count("level_loaded"), 2);
    EXPECT_FLOAT_EQ(zoomer()->CurrentT(), start);
    EXPECT_FLOAT_EQ(slider()->Value(), start);

    play.Finish();
    EXPECT_FLOAT_EQ(zoomer()->CurrentT(), 0.8f);
    EXPECT_TRUE(figureAt(0.8f));
}

// The teaching level's tutorial: steps 2 (hold) and 3 (drag) wait for their own moments, so
// a brick taken meanwhile is no screen tap and draws no out-of-order warning; the last step
// ends on a tap on the empty screen, not on a brick.
TEST(InterfaceInput, TapsThatTookABrickAreNoScreenTaps)
{
    PlayOutcome play = RunPlay({ .script = "wait 1.2\ntap brick 24\nwait 1.0\n"
                                           "tap brick 18\nwait 0.5\nhold 1.0\nwait 1.0\n"
                                           "tap brick 20\nwait 0.5\ndrag 200 0 0.5\nwait 1.0\n"
                                           "tap brick 21\nwait 0.5\n" });
    ASSERT_EQ(play.exitStatus, 0);
    const TraceLog& t = play.trace;
    ASSERT_TRUE(t.Has("level_loaded", { { "name", "First Steps" } })) << t.Story();
    for (int brick : { 18, 20, 21 }) {
        EXPECT_TRUE(t.Has("brick_removed", { { "brick", brick } })) << t.Story();
    }
    for (const Json& e : t.All("log")) {
        EXPECT_EQ(e.value("text", "").find("ScreenClicked"), std::string::npos) << e.dump();
    }
    // Steps 1 to 4 have shown; the brick taken during step 4 has not ended it.
    EXPECT_EQ(t.Count("tutorial_step"), 4) << t.Story();
    EXPECT_FALSE(t.Has("panel", { { "panel", "None" } }));

    PlayOutcome ended
        = RunPlay({ .script = "wait 1.2\ntap brick 24\nwait 1.0\nhold 1.0\nwait 1.0\n"
                              "drag 200 0 0.5\nwait 1.0\ntap brick 21\nwait 0.5\ntap 270 880\nwait 0.5\n" });
    ASSERT_EQ(ended.exitStatus, 0);
    EXPECT_EQ(ended.trace.Count("tutorial_step"), 4) << ended.trace.Story();
}

} // namespace

namespace {
// The teaching level's first brick taken during the tutorial's first wait: when the first
// step shows, the hand points at another removable brick still on the figure, not at the box
// the first one went into.
TEST(InterfaceInput, TutorialHandPointsAtABrickStillOnTheFigure)
{
    LivePlay play({ .script = "wait 0.2\ntap brick 24\nwait 1.5\n" });
    play.Finish();
    const TraceLog t = play.Trace();
    ASSERT_TRUE(t.Has("brick_removed", { { "brick", 24 } })) << t.Story();
    ASSERT_TRUE(t.Has("tutorial_step", { { "index", 0 } })) << t.Story();
    const OnboardingManager* manager = play.Scene().FindObjectOfType<OnboardingManager>();
    const OnboardingStep* shown = manager ? manager->CurrentStep() : nullptr;
    const auto* step = shown ? dynamic_cast<const ClickHereStep*>(shown->Step.get()) : nullptr;
    ASSERT_TRUE(step);
    const engine::GameObject* target = step->Data().TargetPos.Get();
    ASSERT_TRUE(target && target->transform().Parent());
    const LegoBlock* brick = target->transform().Parent()->gameObject().GetComponent<LegoBlock>();
    ASSERT_TRUE(brick) << "the hand points at " << target->Name();
    EXPECT_NE(brick->BlockID(), 24);
    EXPECT_FALSE(brick->WasRemoved());
    EXPECT_TRUE(brick->CanBeRemoved());
}
} // namespace
