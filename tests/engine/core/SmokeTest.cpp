/*
 * One step of a fresh engine must count exactly one frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

TEST(EngineSmoke, RunsFrames)
{
    engine::Engine e;
    e.Step(1.0 / 60.0);
    EXPECT_EQ(e.GetClock().frameCount, 1u);
}
