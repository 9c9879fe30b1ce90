/*
 * Plays the tutorial from start to finish, out of order, too early and across launches, and checks
 * which step shows, when it shows and what is stored. A test builds a TutorialWorld, lets the
 * display delay pass, raises a moment through a channel or a tap, and steps frames until the next
 * step accepts moments. The stored number is the index of the step to show next, so it reads 1
 * after the first brick is removed and 4 once all four steps are done. A moment that comes during
 * a wait is dropped without a word, while one that skips a step gives a warning.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TutorialWorld.h"
#include "engine/ui/UiRect.h"

namespace {

using namespace tutorial_test;
namespace fs = std::filesystem;

// Removes what an earlier run left, because a store with a finished tutorial in it would keep
// every step from showing. Worlds that are to share a store must share one result of this call: a
// second call with the same name wipes the first one's files.
fs::path FreshDir(const std::string& name)
{
    const fs::path dir = fs::path(ZEZOD_BINARY_DIR) / "test-onboarding" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Enough for any step's Delay + CheckDelay (at most 0.7 s).
constexpr double SETTLE = 0.8;

TEST(TutorialScript, WalksTheFourStepsInOrderThroughTheChannels)
{
    TutorialWorld world(Options(-1, false, FreshDir("walk")));
    world.Frames(1);
    EXPECT_FALSE(world.orbit->IsEnabled()) << "the tutorial's start step runs after the gameplay manager's";
    EXPECT_TRUE(world.StepsShown().empty());

    world.Seconds(1.0);
    ASSERT_EQ(world.StepsShown(), std::vector<int> { 0 });
    // The 1.0 is the default display delay, counted from the onboarding check. A step can only
    // show on a frame, so it may be off by up to 1/60 s.
    EXPECT_NEAR(world.StepTimes()[0] - world.CheckTime(), 1.0, FRAME + 1e-6);
    EXPECT_EQ(world.Manager().CurrentStates(), OnboardingState::Running);
    EXPECT_TRUE(world.HandShown());
    EXPECT_FALSE(world.HintShown());
    EXPECT_TRUE(world.MessageShown());
    EXPECT_EQ(world.MessageText(), "Tap to remove the block");

    // Step 1 points at the brick and follows it.
    auto anchored = [&] { return world.Pointer().m_HandPointer->anchoredPosition; };
    // Works out where the pointer should be: the world point is projected to the screen, then
    // converted to the local space of the canvas frame, which is the space anchoredPosition is
    // compared in.
    auto expected = [&](glm::vec3 p) {
        const glm::vec3 s = world.camera->WorldToScreenPoint(p);
        return engine::UiRect::ResolveFrame(world.Pointer().m_Canvas->gameObject())->ToLocal({ s.x, s.y });
    };
    EXPECT_NEAR(glm::distance(anchored(), expected(world.brickTarget->transform().Position())), 0.0f, 1e-3f);
    // A check that does not lean on the projection used by expected: the brick at (1.5, 1.0, 0)
    // lies right of and above the camera's axis. The canvas's y grows downwards, hence the
    // negative sign for above.
    EXPECT_GT(anchored().x, 0.0f);
    EXPECT_LT(anchored().y, 0.0f) << "above and right of the screen centre";
    // The brick moves to the other side of the screen, so a pointer that was placed once and never
    // updated would fail after the next frame.
    world.brickTarget->transform().SetPosition({ -1.0f, 2.0f, 0.0f });
    world.Frames(1);
    EXPECT_NEAR(glm::distance(anchored(), expected({ -1.0f, 2.0f, 0.0f })), 0.0f, 1e-3f);

    // What holds after one moment. The stored index and the orbit are compared right after the
    // moment, the steps, message, hand and hint only after the settling time.
    struct Expect {
        const char* what;
        std::vector<int> shown;
        int stored;
        const char* message; // nullptr: the last step is done
        bool hand;
        bool hint;
        bool orbit;
    };
    // The order of the rows matters, as a moment counts only when the one before it has been
    // accepted. The orbit stays locked after the brick is removed and becomes free with the
    // see-through moment, before the step that asks for a rotation shows.
    const std::vector<std::pair<std::function<void()>, Expect>> moments = {
        { [&] { world.assets.brickRemoved.Raise(); },
            { "brick removed", { 0, 1 }, 1, "Hold on the model to see available blocks", true, false, false } },
        { [&] { world.assets.figureSeeThrough.Raise(); },
            { "see-through", { 0, 1, 2 }, 2, "Drag to rotate the view", false, true, true } },
        { [&] { world.assets.figureRotated.Raise(); },
            { "rotated", { 0, 1, 2, 3 }, 3, "Collect all blocks to complete the level", false, false, true } },
        { [&] { world.TapScreen(); }, { "screen tap", { 0, 1, 2, 3 }, 4, nullptr, false, false, true } },
    };
    for (const auto& [raise, e] : moments) {
        SCOPED_TRACE(e.what);
        raise();
        EXPECT_EQ(world.Stored(), e.stored);
        EXPECT_FALSE(world.Store().HasPendingChanges()) << "flushed at once";
        EXPECT_FALSE(world.HandShown());
        EXPECT_FALSE(world.HintShown());
        EXPECT_FALSE(world.MessageShown()) << "guides go at once";
        EXPECT_EQ(world.orbit->IsEnabled(), e.orbit);
        // Lets the next step show and begin to accept moments. Without this wait the next row's
        // moment would be dropped and the stored index would stay behind.
        world.Seconds(SETTLE);
        EXPECT_EQ(world.StepsShown(), e.shown);
        EXPECT_EQ(world.HandShown(), e.hand);
        EXPECT_EQ(world.HintShown(), e.hint);
        EXPECT_EQ(world.MessageShown(), e.message != nullptr);
        if (e.message) {
            EXPECT_EQ(world.MessageText(), e.message);
            EXPECT_EQ(world.Manager().CurrentStates(), OnboardingState::Running);
        }
    }
    // CurrentState and CurrentStates are separate values and differ here. Finishing in this
    // session leaves the second one Idle, whereas a launch with an already finished store sets it
    // to Completed.
    EXPECT_EQ(world.Manager().CurrentState(), OnboardingState::Completed);
    EXPECT_EQ(world.Manager().CurrentStates(), OnboardingState::Idle);
    EXPECT_EQ(world.Warnings("❌"), 0);

    // Nothing moves the finished tutorial any more.
    world.assets.brickRemoved.Raise();
    world.TapScreen();
    world.Manager().TriggerGameState(GameStates::ScreenClicked);
    world.Seconds(SETTLE);
    EXPECT_EQ(world.Stored(), 4);
    EXPECT_EQ(world.StepsShown().size(), 4u);
}

TEST(TutorialScript, StepDelaysAreKeptBetweenSteps)
{
    TutorialWorld world;
    // Passes the 1.0 s display delay with a margin, so step 0 is on screen and takes the first
    // moment.
    world.Seconds(1.1);
    const struct {
        std::function<void()> raise;
        double delay;
    } steps[] = {
        { [&] { world.assets.brickRemoved.Raise(); }, 0.2 },
        { [&] { world.assets.figureSeeThrough.Raise(); }, 0.5 },
        { [&] { world.assets.figureRotated.Raise(); }, 0.5 },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const double at = engine::Time::Now();
        steps[i].raise();
        world.Seconds(SETTLE);
        // Step 0 is in the list before the loop starts, so raising steps[0] makes two entries and
        // its time is at index 1. The assert keeps the next line from reading past the end.
        ASSERT_EQ(world.StepTimes().size(), i + 2);
        EXPECT_NEAR(world.StepTimes()[i + 1] - at, steps[i].delay, FRAME + 1e-6);
    }
}

TEST(TutorialScript, MomentsOutOfOrderWarnAndDoNotAdvance)
{
    TutorialWorld world;
    world.Seconds(1.1);
    struct Case {
        const char* name;
        std::function<void()> raise;
    };
    const std::vector<Case> early = {
        { "TransparencyTriggered", [&] { world.assets.figureSeeThrough.Raise(); } },
        { "FigureRotated", [&] { world.assets.figureRotated.Raise(); } },
        { "ScreenClicked", [&] { world.TapScreen(); } },
    };
    for (const Case& c : early) {
        SCOPED_TRACE(c.name);
        world.problems.clear();
        c.raise();
        // Exactly one message per refused moment; the assert also guards the index below.
        ASSERT_EQ(world.problems.size(), 1u);
        EXPECT_EQ(world.problems[0], std::string("❌ Cannot trigger ") + c.name + " yet! Previous step not completed.");
        EXPECT_FALSE(world.Script().StateTriggeredDict().at(GameStates::TransparencyTriggered));
        EXPECT_EQ(world.Stored(), -1);
        EXPECT_EQ(world.StepsShown().size(), 1u);
    }
    EXPECT_FALSE(world.orbit->IsEnabled()) << "a refused hold does not free the orbit";

    // The refused moments count once their turn has come.
    world.assets.brickRemoved.Raise();
    world.Seconds(SETTLE);
    world.problems.clear();
    world.assets.brickRemoved.Raise(); // a second removal is no news
    EXPECT_TRUE(world.problems.empty());
    world.assets.figureSeeThrough.Raise();
    EXPECT_EQ(world.Stored(), 2);
    EXPECT_TRUE(world.orbit->IsEnabled());
    world.Seconds(SETTLE);
    // The step on screen now waits for the rotation, so a tap is one moment too early: it warns
    // and the stored index stays 2.
    world.TapScreen();
    EXPECT_EQ(world.Warnings("Cannot trigger ScreenClicked yet!"), 1);
    EXPECT_EQ(world.Stored(), 2);
}

TEST(TutorialScript, MomentsDuringTheWaitsAreDroppedNotQueued)
{
    TutorialWorld world;
    world.Frames(1);
    world.assets.brickRemoved.Raise(); // during the initial wait
    world.Seconds(1.0);
    ASSERT_EQ(world.StepsShown().size(), 1u);
    EXPECT_EQ(world.Stored(), -1);
    EXPECT_FALSE(world.Script().StateTriggeredDict().at(GameStates::FirstBlockClicked));

    world.assets.brickRemoved.Raise();
    EXPECT_EQ(world.Stored(), 1);
    world.Seconds(0.3); // step 2 shows after 0.2 s; moments count from 0.4 s
    EXPECT_EQ(world.StepsShown().size(), 2u);
    world.assets.figureSeeThrough.Raise();
    EXPECT_EQ(world.Stored(), 1);
    EXPECT_FALSE(world.orbit->IsEnabled());
    // 0.3 s and 0.2 s make 0.5 s since the removal, past the 0.4 s mark, so the same moment that
    // was dropped above is now taken.
    world.Seconds(0.2);
    world.assets.figureSeeThrough.Raise();
    EXPECT_EQ(world.Stored(), 2);
    // Three moments were raised too early or on time and none left a message: dropping during a
    // wait is silent, unlike refusing a moment out of order.
    EXPECT_TRUE(world.problems.empty());
}

TEST(TutorialScript, AFinishedTutorialIsNotShownOnTheNextLaunch)
{
    const fs::path dir = FreshDir("relaunch");
    {
        // The inner scope destroys this world before the second one opens the same directory, as a
        // real relaunch would, so nothing but the files on disk can carry over.
        TutorialWorld first(Options(-1, false, dir));
        first.Seconds(1.1);
        first.assets.brickRemoved.Raise();
        first.Seconds(SETTLE);
        first.assets.figureSeeThrough.Raise();
        first.Seconds(SETTLE);
        first.assets.figureRotated.Raise();
        first.Seconds(SETTLE);
        first.TapScreen();
        ASSERT_EQ(first.Stored(), 4);
    }
    // An index of -1 writes nothing, so this world starts from what the first one saved.
    TutorialWorld second(Options(-1, false, dir));
    // Twice the display delay, long enough for a step to have shown if one were going to.
    second.Seconds(2.0);
    EXPECT_TRUE(second.StepsShown().empty());
    EXPECT_EQ(second.Manager().CurrentStates(), OnboardingState::Completed);
    EXPECT_TRUE(second.orbit->IsEnabled()) << "no lock once the tutorial is done";
    EXPECT_FALSE(second.HandShown());
    EXPECT_FALSE(second.MessageShown());
    second.assets.brickRemoved.Raise();
    second.TapScreen();
    EXPECT_TRUE(second.problems.empty());
}

TEST(TutorialScript, ResumesWhereThePlayerLeftOrFromTheBeginning)
{
    {
        // A stored 2 means that the brick and the hold are already learned. The rotation is
        // therefore accepted straight away, without the two earlier moments being raised in this
        // session.
        TutorialWorld world(Options(2));
        world.Seconds(1.1);
        EXPECT_EQ(world.StepsShown(), std::vector<int> { 2 });
        EXPECT_TRUE(world.HintShown());
        EXPECT_EQ(world.MessageText(), "Drag to rotate the view");
        EXPECT_TRUE(world.orbit->IsEnabled()) << "press-and-hold was learned before";
        world.assets.figureRotated.Raise();
        EXPECT_EQ(world.Stored(), 3);
        EXPECT_TRUE(world.problems.empty());
    }
    {
        // With 1 stored only the brick is learned, so the orbit is still locked until the hold
        // comes.
        TutorialWorld world(Options(1));
        world.Seconds(1.1);
        EXPECT_EQ(world.StepsShown(), std::vector<int> { 1 });
        EXPECT_FALSE(world.orbit->IsEnabled());
        world.assets.brickRemoved.Raise(); // already learned: no effect, no warning
        world.assets.figureSeeThrough.Raise();
        EXPECT_EQ(world.Stored(), 2);
        EXPECT_TRUE(world.orbit->IsEnabled());
        EXPECT_TRUE(world.problems.empty());
    }
    {
        // Starting from the beginning sets the stored 2 aside: step 0 shows, the rotation is out
        // of order again, and removing the brick takes the stored index from 2 down to 1.
        TutorialWorld world(Options(2, true));
        world.Seconds(1.1);
        EXPECT_EQ(world.StepsShown(), std::vector<int> { 0 });
        EXPECT_EQ(world.MessageText(), "Tap to remove the block");
        EXPECT_FALSE(world.orbit->IsEnabled());
        world.assets.figureRotated.Raise();
        EXPECT_EQ(world.Warnings("Cannot trigger FigureRotated yet!"), 1);
        world.assets.brickRemoved.Raise();
        EXPECT_EQ(world.Stored(), 1);
    }
    {
        // A finished tutorial stays finished even when it would restart from the beginning.
        TutorialWorld world(Options(4, true));
        // Past the display delay, so an empty list means that no step is coming rather than that
        // it is still waiting.
        world.Seconds(1.1);
        EXPECT_TRUE(world.StepsShown().empty());
        EXPECT_TRUE(world.orbit->IsEnabled());
    }
}

} // namespace
