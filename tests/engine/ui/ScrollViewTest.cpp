// A list of buttons in a scroll view, driven by injected fingers: taps click, drags scroll
// without clicking, a released drag glides and stops inside the ends, and rows scrolled out
// of the viewport take no touches.

#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTree.h"

namespace {

// The viewport is 800 x 800 canvas units at the canvas centre: screen pixels 70..470 x
// 280..680 at the fixture's scale 0.5. Twenty rows of 200 units: 4000 units of content.
constexpr int ROWS = 20;
constexpr float ROW = 200.0f;

class ScrollFixture : public UiFixture {
protected:
    ScrollFixture()
    {
        engine::GameObject& viewport = Element("List", { 800, 800 });
        viewport.AddComponent<engine::Image>().raycastTarget = true;
        scroll = &viewport.AddComponent<engine::ScrollView>();
        engine::GameObject& content = engine.GetScene().CreateObject("Content", &viewport.transform());
        auto& rect = content.AddComponent<engine::UiRect>();
        rect.anchorMin = { 0.0f, 0.0f };
        rect.anchorMax = { 1.0f, 0.0f };
        rect.pivot = { 0.5f, 0.0f };
        rect.sizeDelta = { 0.0f, ROWS * ROW };
        scroll->content = &rect;
        for (int i = 0; i < ROWS; ++i) {
            engine::GameObject& row = engine.GetScene().CreateObject("row", &content.transform());
            auto& r = row.AddComponent<engine::UiRect>();
            r.anchorMin = { 0.0f, 0.0f };
            r.anchorMax = { 1.0f, 0.0f };
            r.pivot = { 0.5f, 0.0f };
            r.sizeDelta = { 0.0f, ROW - 10.0f };
            r.anchoredPosition = { 0.0f, i * ROW };
            row.AddComponent<engine::Image>();
            auto& button = row.AddComponent<engine::Button>();
            subscriptions.push_back(button.onClick.Subscribe([this, i] { clicked.push_back(i); }));
        }
        Frames();
    }

    engine::ScrollView* scroll = nullptr;
    std::vector<engine::Subscription> subscriptions;
    std::vector<int> clicked;
};

} // namespace

TEST_F(ScrollFixture, ATapClicksTheRowUnderItAndADragScrollsWithoutAClick)
{
    Touch({ { 270, 300 }, { 272, 303 } }); // row 0, moved 3.6 units: still a tap
    EXPECT_EQ(clicked, std::vector<int> { 0 });
    EXPECT_EQ(scroll->Offset(), 0.0f);

    // Up by 100 px = 200 units, slowly (no glide worth speaking of), starting on row 1.
    clicked.clear();
    Touch({ { 270, 400 }, { 270, 375 }, { 270, 350 }, { 270, 325 }, { 270, 300 }, { 270, 300 }, { 270, 300 },
        { 270, 300 } });
    EXPECT_TRUE(clicked.empty());
    EXPECT_NEAR(scroll->Offset(), 200.0f, 1.0f);
    EXPECT_FALSE(scroll->IsDragging());

    // The row now under the top of the viewport is row 1.
    Touch({ { 270, 300 }, { 270, 300 } });
    EXPECT_EQ(clicked, std::vector<int> { 1 });
}

TEST_F(ScrollFixture, AFlickGlidesOnAndComesToRestWithinTheEnds)
{
    Touch({ { 270, 650 }, { 270, 600 }, { 270, 550 }, { 270, 500 } }); // 50 px a frame: 6000 units/s
    const float released = scroll->Offset();
    Frames(1);
    EXPECT_GT(scroll->Offset(), released);
    EXPECT_TRUE(scroll->IsGliding());
    Frames(600);
    EXPECT_FALSE(scroll->IsGliding());
    EXPECT_GE(scroll->Offset(), 0.0f);
    EXPECT_LE(scroll->Offset(), scroll->MaxOffset());
    EXPECT_FLOAT_EQ(scroll->MaxOffset(), ROWS * ROW - 800.0f);

    // Pulled down past the top, it springs back to 0.
    scroll->SetOffset(0.0f);
    Touch({ { 270, 300 }, { 270, 400 }, { 270, 500 }, { 270, 500 } });
    EXPECT_LT(scroll->Offset(), 0.0f);
    Frames(120);
    EXPECT_EQ(scroll->Offset(), 0.0f);
}

TEST_F(ScrollFixture, RowsOutsideTheViewportAreNeitherTouchedNorDrawnThere)
{
    // Row 4 lies at 800..990 units, just below the viewport: not under a finger at its place.
    engine::UiInput& input = engine.Service<engine::UiInput>();
    EXPECT_EQ(input.HitTest({ 270, 700 }), nullptr);
    EXPECT_NE(input.HitTest({ 270, 650 }), nullptr);

    scroll->CenterOn(10 * ROW, ROW);
    EXPECT_NEAR(scroll->Offset(), 10 * ROW + ROW * 0.5f - 400.0f, 0.01f);
    for (const engine::UiNode& node : engine::UiTree::Collect(engine.GetScene())) {
        if (node.object->Name() == "row") {
            EXPECT_TRUE(node.clipped);
            EXPECT_FLOAT_EQ(node.clip.min.y, 280.0f);
            EXPECT_FLOAT_EQ(node.clip.max.y, 680.0f);
        }
    }
}
