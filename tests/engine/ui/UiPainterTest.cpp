// The painter's curves: arcs are cut into as few chords as keep them within a quarter of a
// pixel of the true curve on the screen, whatever the element's scale.

#include <cmath>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/ui/UiPainter.h"

TEST(UiPainter, ArcsStayWithinAQuarterPixelOfTheCircleWithFewChords)
{
    ImDrawList list(nullptr); // paths only: nothing is drawn into it
    struct Case {
        float pixelsPerUnit;
        float radiusPx;
        int mostChords; // a whole circle
    };
    const Case cases[] = {
        { 1.0f, 2.0f, 12 }, // tiny: the fewest chords
        { 0.5f, 12.0f, 16 },
        { 2.0f, 40.0f, 30 },
        { 1.0f, 120.0f, 50 },
        { 3.0f, 300.0f, 80 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radiusPx << " px at " << c.pixelsPerUnit << " px a unit");
        glm::mat3 toScreen(1.0f);
        toScreen[0][0] = toScreen[1][1] = c.pixelsPerUnit;
        const engine::UiPainter painter(list, toScreen);
        const float r = c.radiusPx / c.pixelsPerUnit;
        const auto path = painter.ArcPath(glm::vec2(0.0f), glm::vec2(r), 0.0f, 360.0f);
        const int chords = static_cast<int>(path.size()) - 1;
        EXPECT_GE(chords, 12);
        EXPECT_LE(chords, c.mostChords);
        float worst = 0.0f;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            EXPECT_NEAR(glm::length(path[i]) * c.pixelsPerUnit, c.radiusPx, 1e-3f * c.radiusPx);
            const glm::vec2 middle = (path[i] + path[i + 1]) * 0.5f;
            worst = std::max(worst, c.radiusPx - glm::length(middle) * c.pixelsPerUnit);
        }
        EXPECT_LE(worst, 0.25f + 1e-3f);
    }
}

// A point twice in a row leaves the anti-aliased fill an edge without a direction, drawn as a
// bright seam across the shape: the outline of a circle or a capsule (no straight part on some
// sides) holds every point once.
TEST(UiPainter, RoundedOutlinesRepeatNoPointWhereTheirArcsMeet)
{
    ImDrawList list(nullptr);
    const engine::UiPainter painter(list, glm::mat3(1.0f));
    struct Case {
        const char* shape;
        glm::vec2 size;
        float radius;
    };
    const Case cases[] = {
        { "circle", { 80, 80 }, 40 },
        { "wide capsule", { 200, 60 }, 30 },
        { "tall capsule", { 60, 200 }, 100 }, // the radius is cut to half the width
        { "rounded box", { 200, 100 }, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto path = painter.RoundedRectPath({ 10, 10 }, glm::vec2(10, 10) + c.size, c.radius);
        ASSERT_GE(path.size(), 12u);
        for (std::size_t i = 0; i < path.size(); ++i) {
            EXPECT_GT(glm::distance(path[i], path[(i + 1) % path.size()]), 0.01f) << "point " << i;
        }
    }
}
