// Routines that start further routines while they run, at their start and on later frames:
// the running routine must survive the scheduler growing under it.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Time.h"

using namespace coretest;
using engine::Routine;

namespace {
class Spawner : public engine::Component {
public:
    Routine Child()
    {
        co_await engine::Wait(0.1);
        ++childrenDone;
    }
    Routine Parent(int childrenPerStep)
    {
        for (int step = 0; step < 2; ++step) {
            for (int i = 0; i < childrenPerStep; ++i) {
                StartRoutine(Child());
            }
            ++parentSteps;
            co_await engine::NextFrame();
        }
    }

    int parentSteps = 0;
    int childrenDone = 0;
};

using RoutineReentry = CoreTest;
} // namespace

TEST_F(RoutineReentry, ARoutineMayStartManyOthersWhileItRuns)
{
    auto& spawner = scene().CreateObject("spawner").AddComponent<Spawner>();
    spawner.StartRoutine(spawner.Parent(64));
    EXPECT_EQ(spawner.parentSteps, 1);
    Frames(1);
    EXPECT_EQ(spawner.parentSteps, 2);
    Frames(10);
    EXPECT_EQ(spawner.childrenDone, 128);
    EXPECT_TRUE(errors.empty());
}
