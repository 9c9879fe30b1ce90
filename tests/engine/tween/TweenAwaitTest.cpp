// Routines that wait on callbacks: a tween's completion (Await) and any one-shot callback
// (WhenCalled) resume the routine at the moment a plain callback would run, and the tweens a
// routine waits on end with it.

#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenAwait.h"

using namespace engine;

namespace {

class Waiter : public Component {
public:
    std::vector<std::string> log;

    Routine TwoMoves(Transform& t, float seconds)
    {
        co_await Await(Tweens::MoveX(t, 1.0f, seconds));
        log.push_back("first " + std::to_string(Time::FrameCount()));
        co_await Await(Tweens::MoveX(t, 2.0f, seconds));
        log.push_back("second " + std::to_string(Time::FrameCount()));
    }
    Routine Call(std::function<void(Resume)> start)
    {
        co_await WhenCalled(std::move(start));
        log.push_back("called " + std::to_string(Time::FrameCount()));
    }
};

} // namespace

// The routine goes on in the tween step of the frame the tween completes in, right where its
// OnComplete would have run; a tween it starts from there first moves in the next frame, as
// one started from a callback does.
TEST_F(TweenFixture, AwaitedTweenResumesWhereItsCallbackWouldRun)
{
    Transform& plain = MakeTransform("plain");
    std::vector<std::string> callbacks;
    Tweens::MoveX(plain, 1.0f, 0.1f).OnComplete([&] {
        callbacks.push_back("first " + std::to_string(Time::FrameCount()));
        Tweens::MoveX(plain, 2.0f, 0.1f).OnComplete([&] {
            callbacks.push_back("second " + std::to_string(Time::FrameCount()));
        });
    });
    Waiter& w = Make("waiter").AddComponent<Waiter>();
    Transform& awaited = MakeTransform("awaited");
    w.StartRoutine(w.TwoMoves(awaited, 0.1f));
    Frames(20);
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(w.log, callbacks);
    EXPECT_EQ(awaited.Position().x, 2.0f);
}

TEST_F(TweenFixture, WhenCalledGoesOnAtOnceOrWhenTheCallbackComes)
{
    Waiter& w = Make("waiter").AddComponent<Waiter>();
    // Called before start returns: the routine does not suspend at all.
    EXPECT_EQ(w.StartRoutine(w.Call([](Resume done) { done(); })), 0u);
    EXPECT_EQ(w.log, std::vector<std::string> { "called 0" });

    // Called later, twice: it goes on at the first call, inside it, once.
    Resume later;
    w.StartRoutine(w.Call([&](Resume done) { later = std::move(done); }));
    Frames(3);
    EXPECT_EQ(w.log.size(), 1u);
    later();
    EXPECT_EQ(w.log.back(), "called 3");
    later();
    EXPECT_EQ(w.log.size(), 2u);
}

// A routine whose owner dies takes the tween it waits on with it; a tween killed under a
// routine ends the routine, which never goes on.
TEST_F(TweenFixture, AwaitedTweensEndWithTheRoutineAndKilledOnesEndIt)
{
    Transform& t = MakeTransform("moved");
    GameObject& owner = Make("owner");
    Waiter& w = owner.AddComponent<Waiter>();
    w.StartRoutine(w.TwoMoves(t, 0.5f));
    Frames(6);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    engine.GetScene().Destroy(owner);
    Frames(3);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    const float stopped = t.Position().x;
    EXPECT_LT(stopped, 1.0f);

    Waiter& other = Make("other").AddComponent<Waiter>();
    Transform& u = MakeTransform("killed");
    other.StartRoutine(other.TwoMoves(u, 0.5f));
    Frames(2);
    Tweens::KillTarget(u, false);
    Frames(40);
    EXPECT_TRUE(other.log.empty());
    EXPECT_EQ(engine.Routines().Count(), 0u);
}
