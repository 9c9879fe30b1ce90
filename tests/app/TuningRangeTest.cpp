// Tuning values are read key by key: a value of the wrong type, one that its type cannot hold
// or one outside its key's range is named in a warning and the built-in value is used.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/scene/BoxesSetup.h"
#include "game/scene/Tuning.h"

namespace {

// Collects every log message sent while it exists, whatever its level, so a test can compare the
// exact number of warnings. Printing is switched off meanwhile and switched on again at the end,
// regardless of how it was set before.
struct Warnings {
    Warnings()
    {
        engine::Log::SetPrinting(false);
        m_Sub = engine::Log::OnMessage().Subscribe(
            [this](engine::LogLevel, const std::string& text) { texts.push_back(text); });
    }
    ~Warnings() { engine::Log::SetPrinting(true); }
    std::vector<std::string> texts;
    engine::Subscription m_Sub;
};

TEST(TuningRange, CountsOutsideTheirRangeOrTypeGiveTheBuiltInValueAndNameTheKey)
{
    struct Case {
        nlohmann::json value;
        int holds; // what the scene builds
        bool warned;
    };
    // 1 and 12 are the inclusive ends of the range. Values beyond them are not clamped: 13 gives
    // the built-in 6, not 12. 10000000000 does not fit an int, and it is caught because the range
    // is compared as double before any conversion.
    const Case cases[] = {
        { 1, 1, false },
        { 12, 12, false },
        { 0, 6, true },
        { 13, 6, true },
        { -1, 6, true },
        { 2147483647, 6, true },
        { 10000000000, 6, true },
        { 2.5, 6, true },
        { "4", 6, true },
        { nlohmann::json::array({ 4 }), 6, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // A new collector for each case keeps the count at 0 or 1.
        Warnings warnings;
        const Tuning tuning(nlohmann::json { { "holdPositions", c.value } });
        EXPECT_EQ(HoldPositionCount(tuning), c.holds);
        ASSERT_EQ(warnings.texts.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(warnings.texts[0].find("'holdPositions'"), std::string::npos) << warnings.texts[0];
        }
    }
}

TEST(TuningRange, NumbersMustFitTheirTypeAndListsTheirShape)
{
    Warnings warnings;
    // 1e39 is beyond the largest float, and -3000000000 is below the lowest int, -2147483648.
    const Tuning tuning(nlohmann::json { { "speed", 1e39 }, { "count", -3000000000LL }, { "ok", 2.5 },
        { "camera", { { "position", { 1, 2, 1e39 } }, { "rotation", { 1, 2 } }, { "size", { 1, 2, 3 } } } } });
    EXPECT_EQ(tuning.Get("speed", 5.0f), 5.0f);
    EXPECT_EQ(tuning.Get("count", 7), 7);
    EXPECT_EQ(tuning.Get("ok", 1.0f), 2.5f);
    EXPECT_EQ(tuning.Get("ok", 1.0), 2.5);
    // One bad element rejects the whole list, so the result is the fallback and not { 1, 2, 0 }.
    EXPECT_EQ((tuning.GetFloats<3>("camera/position", { 0, 0, 0 })), (std::array<float, 3> { 0, 0, 0 }));
    EXPECT_EQ((tuning.GetFloats<3>("camera/rotation", { 9, 9, 9 })), (std::array<float, 3> { 9, 9, 9 }));
    EXPECT_EQ((tuning.GetFloats<3>("camera/size", { 0, 0, 0 })), (std::array<float, 3> { 1, 2, 3 }));
    // Warnings arrive in the order of the lookups above, and the valid reads of 'ok' and
    // 'camera/size' add none.
    ASSERT_EQ(warnings.texts.size(), 4u);
    EXPECT_NE(warnings.texts[0].find("'speed'"), std::string::npos) << warnings.texts[0];
    EXPECT_NE(warnings.texts[1].find("'count'"), std::string::npos) << warnings.texts[1];
    EXPECT_NE(warnings.texts[2].find("'camera/position'"), std::string::npos) << warnings.texts[2];
    EXPECT_NE(warnings.texts[3].find("'camera/rotation'"), std::string::npos) << warnings.texts[3];
}

} // namespace
