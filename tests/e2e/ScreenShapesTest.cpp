// The game laid out on every screen shape: phones from 9:16 to 9:21, tablets either way up, a
// landscape window, a notch. Each case plays the first level headless at that size and reads
// the `layout` events of the trace.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedPlay.h"
#include "engine/gfx/Screen.h"

namespace {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
};

Rect ToRect(const nlohmann::json& r)
{
    return { r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>() };
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

struct Shape {
    int width, height;
    float top = 0.0f; // safe-area inset at the top (a notch)
    bool phone = false; // a portrait phone: every button meets the touch target
};

std::string Name(const Shape& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height) + (s.top > 0 ? " notch" : "");
}

// The pixels of 48 dp on a portrait phone whose density is not reported: its short side
// counts as 360 dp.
float TouchTarget(const Shape& s)
{
    return 48.0f * static_cast<float>(std::min(s.width, s.height)) / 360.0f;
}

const Shape SHAPES[] = {
    { 360, 640, 0, true },
    { 540, 960, 0, true },
    { 1080, 2340, 0, true },
    { 1440, 3200, 0, true },
    { 1536, 2048 },
    { 2048, 1536 },
    { 1280, 720 },
    { 1080, 2340, 120, true },
    { 600, 800 },
    { 900, 700 },
};

PlayOutcome PlayAt(const Shape& shape, const std::string& script, const std::string& level = "")
{
    PlaySetup setup;
    setup.level = level;
    setup.width = shape.width;
    setup.height = shape.height;
    setup.safeArea[1] = shape.top;
    setup.script = script;
    return RunPlay(setup);
}

} // namespace

TEST(ScreenShapes, EveryElementIsWholeInsideTheSafeAreaAndNothingOverlaps)
{
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(Name(shape));
        // The tutorial's first message shows one second in.
        const PlayOutcome play = PlayAt(shape, "wait 1.6\n");
        ASSERT_EQ(play.exitStatus, 0);
        const auto level = play.trace.First("layout", { { "reason", "level" } });
        ASSERT_TRUE(level.has_value()) << play.trace.Story();
        EXPECT_EQ((*level)["screen"], nlohmann::json({ shape.width, shape.height }));
        EXPECT_EQ((*level)["safe"], nlohmann::json({ 0.0, shape.top, 0.0, 0.0 }));
        EXPECT_EQ((*level)["landscape"].get<bool>(), shape.width > shape.height - shape.top);

        const nlohmann::json& rects = (*level)["rects"];
        for (const char* name : { "topBar", "settings", "counter", "levelLabel", "resetLevel", "resetView", "skipLevel",
                 "zoomSlider", "figure", "hold0", "hold5", "box0", "box2" }) {
            EXPECT_TRUE(rects.contains(name)) << name;
        }
        const float tolerance = 0.5f;
        for (auto it = rects.begin(); it != rects.end(); ++it) {
            const Rect r = ToRect(it.value());
            EXPECT_GT(r.w, 0.0f) << it.key();
            EXPECT_GT(r.h, 0.0f) << it.key();
            EXPECT_GE(r.x, -tolerance) << it.key();
            EXPECT_GE(r.y, shape.top - tolerance) << it.key();
            EXPECT_LE(r.Right(), static_cast<float>(shape.width) + tolerance) << it.key();
            EXPECT_LE(r.Bottom(), static_cast<float>(shape.height) + tolerance) << it.key();
        }

        std::vector<std::string> separate
            = { "topBar", "resetLevel", "resetView", "skipLevel", "zoomSlider", "figure", "box0", "box1", "box2" };
        for (int i = 0; i < 6; ++i) {
            separate.push_back("hold" + std::to_string(i));
        }
        if (rects.contains("hint")) {
            separate.push_back("hint");
        }
        for (std::size_t a = 0; a < separate.size(); ++a) {
            for (std::size_t b = a + 1; b < separate.size(); ++b) {
                EXPECT_FALSE(Overlap(ToRect(rects[separate[a]]), ToRect(rects[separate[b]])))
                    << separate[a] << " and " << separate[b] << ": " << rects[separate[a]] << " " << rects[separate[b]];
            }
        }

        // Inside the top bar: its buttons, the level line and the counter side by side.
        std::vector<std::string> bar = { "settings", "levelLabel", "counter" };
        if (rects.contains("map")) {
            bar.push_back("map");
        }
        for (std::size_t a = 0; a < bar.size(); ++a) {
            for (std::size_t b = a + 1; b < bar.size(); ++b) {
                EXPECT_FALSE(Overlap(ToRect(rects[bar[a]]), ToRect(rects[bar[b]])))
                    << bar[a] << " and " << bar[b] << ": " << rects[bar[a]] << " " << rects[bar[b]];
            }
        }

        if (shape.phone) {
            for (const char* name :
                { "settings", "map", "resetLevel", "resetView", "skipLevel", "hint", "zoomThumb" }) {
                if (!rects.contains(name)) {
                    continue;
                }
                const Rect r = ToRect(rects[name]);
                EXPECT_GE(std::min(r.w, r.h), TouchTarget(shape) - tolerance) << name << " " << rects[name];
            }
        }

        // The message, once it shows, keeps clear of the hand and of the brick it points at.
        const auto message = play.trace.First("layout", { { "reason", "message" } });
        ASSERT_TRUE(message.has_value()) << play.trace.Story();
        const nlohmann::json& shown = (*message)["rects"];
        ASSERT_TRUE(shown.contains("message") && shown.contains("hand")) << shown;
        const Rect text = ToRect(shown["message"]);
        EXPECT_FALSE(Overlap(text, ToRect(shown["hand"]))) << shown["message"] << " " << shown["hand"];
        EXPECT_FALSE(Overlap(text, ToRect(shown["topBar"])));
        EXPECT_GE(text.y, shape.top - tolerance);
        EXPECT_LE(text.Bottom(), static_cast<float>(shape.height) + tolerance);
    }
}

TEST(ScreenShapes, AWideFlatFigureOpensAsWideAsATallOneOfTheSameWidth)
{
    for (const Shape& shape : { Shape { 540, 960 }, Shape { 1080, 2340 }, Shape { 1280, 720 } }) {
        SCOPED_TRACE(Name(shape));
        const auto flat = PlayAt(shape, "frames 2\n", "flat-6x6.json").trace.First("layout");
        const auto wall = PlayAt(shape, "frames 2\n", "wall-6x4.json").trace.First("layout");
        ASSERT_TRUE(flat && wall);
        const Rect f = ToRect((*flat)["rects"]["figure"]);
        const Rect w = ToRect((*wall)["rects"]["figure"]);
        // Both six studs wide: the flat one may be farther back for its near edge, no more.
        EXPECT_GE(f.w, 0.9f * w.w) << (*flat)["rects"]["figure"] << " " << (*wall)["rects"]["figure"];
    }
}

TEST(ScreenShapes, AResizeLaysOutAgainWithoutReloadingTheLevel)
{
    // A brick taken, then the phone is turned and a notch appears: the rows and the display
    // move, the level goes on.
    const PlayOutcome play = PlayAt({ 540, 960 },
        "wait 0.5\n"
        "tap brick 0\n"
        "wait 0.3\n"
        "resize 960 540\n"
        "frames 2\n"
        "safe-area 40 0 40 0\n"
        "frames 2\n"
        "resize 1080 2340\n"
        "wait 1.5\n",
        "flat-6x6.json");
    ASSERT_EQ(play.exitStatus, 0);
    EXPECT_TRUE(play.trace.Has("brick_landed", { { "brick", 0 } })) << play.trace.Story();
    EXPECT_EQ(play.trace.Count("level_loaded"), 1);
    EXPECT_EQ(play.trace.Count("scene_loaded"), 1);
    const auto resizes = play.trace.All("layout", { { "reason", "resize" } });
    ASSERT_EQ(resizes.size(), 3u) << play.trace.Story();
    EXPECT_EQ(resizes[0]["screen"], nlohmann::json({ 960, 540 }));
    EXPECT_TRUE(resizes[0]["landscape"].get<bool>());
    EXPECT_EQ(resizes[1]["safe"], nlohmann::json({ 40.0, 0.0, 40.0, 0.0 }));
    EXPECT_GE(ToRect(resizes[1]["rects"]["zoomSlider"]).x, 40.0f - 0.5f);
    EXPECT_LE(ToRect(resizes[1]["rects"]["resetView"]).Right(), 920.0f + 0.5f);
    EXPECT_EQ(resizes[2]["screen"], nlohmann::json({ 1080, 2340 }));
    EXPECT_FALSE(resizes[2]["landscape"].get<bool>());
    // The boxes spawned at level load sit on their moved slots.
    const Rect box = ToRect(resizes[2]["rects"]["box1"]);
    EXPECT_NEAR(box.x + 0.5f * box.w, 540.0f, 2.0f);
}
