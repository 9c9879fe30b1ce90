/*
 * Checks that played haptic presets reach both the trace and the OnPlay subscribers, and that
 * switching haptics off silences both. The fixture captures the trace around each test, and
 * HapticPresetsTraced picks the preset names out of it in the order played.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/haptics/Haptics.h"

namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capture is static and outlives a test. The engine member is built before SetUp, so
        // clearing here also drops anything traced during its construction.
        engine::Trace::ClearCaptured();
        engine::Trace::SetCapture(true);
    }
    void TearDown() override
    {
        engine::Trace::SetCapture(false);
        engine::Trace::ClearCaptured();
    }

    std::vector<std::string> HapticPresetsTraced() const
    {
        std::vector<std::string> out;
        for (const auto& e : engine::Trace::Captured()) {
            // Other events may be captured as well, so the preset is read only once the kind
            // matches.
            if (e.at("ev") == "haptic") {
                out.push_back(e.at("preset").get<std::string>());
            }
        }
        return out;
    }

    engine::Engine m_Engine;
};

TEST_F(HapticsTest, EachPresetIsTracedByItsName)
{
    auto& haptics = engine::Haptics::Get();
    haptics.Play(engine::HapticPreset::Selection);
    haptics.Play(engine::HapticPreset::Success);
    haptics.Play(engine::HapticPreset::RigidImpact);
    EXPECT_EQ(HapticPresetsTraced(), (std::vector<std::string> { "Selection", "Success", "RigidImpact" }));
}

TEST_F(HapticsTest, NothingPlaysWhileSwitchedOffAndPlayingResumesWhenOn)
{
    auto& haptics = engine::Haptics::Get();
    // A platform's own vibration hears exactly what the trace sees.
    std::vector<engine::HapticPreset> played;
    auto sub = haptics.OnPlay.Subscribe([&](engine::HapticPreset p) { played.push_back(p); });
    haptics.SetEnabled(false);
    haptics.Play(engine::HapticPreset::Success);
    EXPECT_TRUE(HapticPresetsTraced().empty());
    EXPECT_TRUE(played.empty());
    haptics.SetEnabled(true);
    haptics.Play(engine::HapticPreset::RigidImpact);
    EXPECT_EQ(HapticPresetsTraced(), (std::vector<std::string> { "RigidImpact" }));
    EXPECT_EQ(played, (std::vector<engine::HapticPreset> { engine::HapticPreset::RigidImpact }));
}

} // namespace
