/*
 * Drives buttons and a slider with injected fingers and checks what they report back: clicks,
 * pressed and dragged states, value changes, and whether a pixel counts as covered by the UI.
 * Injected touches take effect through engine steps, so the tests run a frame after each down,
 * move or lift before looking at the result. The button tests share a full-screen panel with one
 * button at its centre, whose subscription counts clicks. Script calls such as Click and SetValue
 * are checked at once, without a frame between.
 */
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

namespace {

// Screen pixels of the fixture (scale 0.5, canvas centre at 270, 480).
constexpr glm::vec2 BUTTON_CENTER { 270, 480 };
constexpr glm::vec2 BUTTON_EDGE { 345, 480 }; // 5 px inside the right edge
// 50 px past the button's right edge at x = 350, but still over the full-screen panel, which has
// no image of its own.
constexpr glm::vec2 OUTSIDE { 400, 480 };

class ButtonFixture : public UiFixture {
protected:
    ButtonFixture()
    {
        panel = &Element("Panel", { 1080, 1920 });
        // 320 x 160 units at scale 0.5 are 160 x 80 px: x 190 to 350, y 440 to 520.
        buttonObject = &Element("retry", { 320, 160 }, { 0, 0 }, panel);
        buttonObject->AddComponent<engine::Image>();
        button = &buttonObject->AddComponent<engine::Button>();
        subscription = button->onClick.Subscribe([this] { ++clicks; });
    }

    engine::GameObject* panel = nullptr;
    engine::GameObject* buttonObject = nullptr;
    engine::Button* button = nullptr;
    // Declared in the derived class, so it is destroyed before the engine held by the base class.
    engine::Subscription subscription;
    int clicks = 0;
};

} // namespace

TEST_F(ButtonFixture, ClickNeedsDownAndUpOverAnActiveInteractableButton)
{
    struct Case {
        const char* name;
        // The first point is the press and the last the lift, so a path needs at least one point.
        std::vector<glm::vec2> path;
        bool panelActive;
        bool interactable;
        int clicks;
    };
    const std::vector<Case> cases = {
        { "down and up inside", { BUTTON_CENTER, BUTTON_CENTER }, true, true, 1 },
        { "slides within the button", { BUTTON_CENTER, BUTTON_EDGE }, true, true, 1 },
        { "slides off and is lifted outside", { BUTTON_CENTER, OUTSIDE }, true, true, 0 },
        { "slides off and comes back", { BUTTON_CENTER, OUTSIDE, BUTTON_EDGE }, true, true, 1 },
        { "down outside, lifted inside", { OUTSIDE, BUTTON_CENTER }, true, true, 0 },
        { "panel hidden", { BUTTON_CENTER, BUTTON_CENTER }, false, true, 0 },
        { "not interactable", { BUTTON_CENTER, BUTTON_CENTER }, true, false, 0 },
    };
    auto& touch = engine::TouchService::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because all cases share one panel and button: the hidden panel
        // of one case must be shown again for the next.
        panel->SetActive(c.panelActive);
        button->interactable = c.interactable;
        clicks = 0;
        touch.InjectDown(0, c.path.front());
        Frames();
        // Checked between the press and the first move, which is why the steps are spelled out
        // here instead of calling Touch.
        EXPECT_EQ(button->IsPressed(),
            c.panelActive && c.interactable
                && button->gameObject().GetComponent<engine::UiRect>()->ScreenRect().Contains(c.path.front()));
        // Only the points between first and last: for the three-point path that is OUTSIDE alone,
        // for two points none.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            touch.InjectMove(0, c.path[i]);
            Frames();
        }
        // The finger reaches its last point a frame before it is lifted there, so the button has
        // seen it arrive.
        touch.InjectMove(0, c.path.back());
        Frames();
        touch.InjectUp(0, c.path.back());
        Frames();
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->IsPressed());
    }
}

TEST_F(ButtonFixture, PressedStateFollowsTheFingerAndTheTopmostElementTakesTheTouch)
{
    auto& touch = engine::TouchService::Get();
    touch.InjectDown(0, BUTTON_CENTER);
    Frames();
    EXPECT_TRUE(button->IsPressed());
    touch.InjectMove(0, OUTSIDE);
    Frames();
    EXPECT_FALSE(button->IsPressed());
    touch.InjectUp(0, OUTSIDE);
    Frames();

    // A raycast image drawn over the button (a later sibling) takes the touch for itself.
    engine::GameObject& cover = Element("Cover", { 1080, 1920 });
    cover.AddComponent<engine::Image>().raycastTarget = true;
    Touch({ BUTTON_CENTER });
    // The count has not been reset, so 0 also shows that the slide-off above gave no click.
    EXPECT_EQ(clicks, 0);
    // An icon inside the button passes its touch up to the button.
    cover.SetActive(false);
    // A child of the button, 50 px wide at its centre, so the touch lands on the icon first.
    engine::GameObject& icon = Element("Icon", { 100, 100 }, { 0, 0 }, buttonObject);
    icon.AddComponent<engine::Image>().raycastTarget = true;
    Touch({ BUTTON_CENTER });
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, OverUiCountsTouchableElementsOnly)
{
    engine::GameObject& label = Element("Label", { 600, 120 }, { 0, -600 });
    label.AddComponent<engine::Text>().text = "Level 3";
    label.AddComponent<engine::Image>(); // a backdrop that takes no touches
    auto& touch = engine::TouchService::Get();
    // The label's centre: 600 units above the canvas centre are 300 px, and 480 - 300 = 180.
    const glm::vec2 labelPx { 270, 180 };

    EXPECT_TRUE(touch.IsOverUi(BUTTON_CENTER));
    EXPECT_FALSE(touch.IsOverUi(labelPx));
    EXPECT_FALSE(touch.IsOverUi(OUTSIDE));
    button->interactable = false; // still covers the game below it
    EXPECT_TRUE(touch.IsOverUi(BUTTON_CENTER));
    // The group sits on the panel, yet it decides for the button beneath it as well.
    auto& group = panel->AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_FALSE(touch.IsOverUi(BUTTON_CENTER));
    group.blocksRaycasts = true;
    panel->SetActive(false);
    EXPECT_FALSE(touch.IsOverUi(BUTTON_CENTER));

    // The finger that went down over the UI is flagged for the game's input.
    panel->SetActive(true);
    bool startedOverGui = false;
    auto sub = touch.OnFingerDown.Subscribe([&](const engine::Finger& f) { startedOverGui = f.startedOverGui; });
    touch.InjectDown(3, BUTTON_CENTER);
    Frames();
    EXPECT_TRUE(startedOverGui);
    touch.InjectUp(3, BUTTON_CENTER);
    Frames();
}

TEST_F(ButtonFixture, ScriptClicksFindButtonsByNameAndRespectVisibility)
{
    auto& ui = engine.Service<engine::UiInput>();
    EXPECT_EQ(ui.FindButton("retry"), button);
    EXPECT_EQ(ui.FindButton("missing"), nullptr);
    EXPECT_TRUE(ui.Click(*button));
    EXPECT_EQ(clicks, 1);

    // Two buttons with one name: the one that can respond wins.
    engine::GameObject& other = Element("retry", { 100, 100 }, { 0, 500 });
    auto& second = other.AddComponent<engine::Button>();
    panel->SetActive(false);
    EXPECT_EQ(ui.FindButton("retry"), &second);
    panel->SetActive(true);
    // With both buttons able to respond, the lookup returns the one in the panel, which was
    // created first.
    EXPECT_EQ(ui.FindButton("retry"), button);

    // Silences the expected warning in the output; subscribers to the log still receive it.
    engine::Log::SetPrinting(false);
    bool warned = false;
    auto sub = engine::Log::OnMessage().Subscribe([&](engine::LogLevel level, const std::string& text) {
        warned = warned || (level == engine::LogLevel::Warning && text.find("retry") != std::string::npos);
    });
    panel->SetActive(false);
    EXPECT_FALSE(ui.Click(*button));
    // Printing is a static setting that would outlast this test. The EXPECT above does not leave
    // the function on failure, so this line is still reached.
    engine::Log::SetPrinting(true);
    EXPECT_TRUE(warned);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, SliderFollowsADragAndNotifiesEachChange)
{
    // 800 x 80 canvas units = 400 x 40 px centred: x 70 … 470; the handle radius is 20 px, so
    // the handle's centre travels from 90 to 450.
    engine::GameObject& o = Element("zoom", { 800, 80 });
    auto& slider = o.AddComponent<engine::Slider>();
    std::vector<float> seen;
    auto sub = slider.onValueChanged.Subscribe([&](float v) { seen.push_back(v); });

    auto& touch = engine::TouchService::Get();
    touch.InjectDown(0, { 270, 480 });
    Frames();
    EXPECT_TRUE(slider.IsDragged());
    // Pressing alone sets the value: (270 - 90) / 360 = 0.5. The move to x = 360 gives 270 / 360 =
    // 0.75.
    EXPECT_NEAR(slider.Value(), 0.5f, 1e-4f);
    touch.InjectMove(0, { 360, 470 });
    Frames();
    EXPECT_NEAR(slider.Value(), 0.75f, 1e-4f);
    touch.InjectMove(0, { 360, 600 }); // leaving the slider vertically keeps the drag
    Frames();
    touch.InjectMove(0, { 900, 600 }); // past the end: clamped
    Frames();
    touch.InjectUp(0, { 900, 600 });
    Frames();
    EXPECT_FALSE(slider.IsDragged());
    // Four positions but three notifications, since the vertical move left the value at 0.75.
    // ASSERT stops here on a wrong count, before the elements are read.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-4f);
    EXPECT_NEAR(seen[1], 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(seen[2], 1.0f);

    // Programmatic changes: clamped, notified unless asked not to, never twice for one value.
    seen.clear();
    slider.minValue = 1.0f;
    slider.maxValue = 3.0f;
    slider.SetValue(2.0f);
    slider.SetValue(2.0f);
    slider.SetValue(9.0f);
    slider.SetValue(1.5f, false);
    // The repeated 2 is silent, 9 is clamped to 3, and 1.5 was set with notification off.
    EXPECT_EQ(seen, (std::vector<float> { 2.0f, 3.0f }));
    EXPECT_FLOAT_EQ(slider.Value(), 1.5f);
    // (1.5 - 1) / (3 - 1) = 0.25.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.25f);

    // Not interactable: a drag changes nothing.
    slider.interactable = false;
    // Runs between the two ends of the handle's travel, so a responding slider would end at 3
    // rather than 1.5.
    Touch({ { 90, 480 }, { 450, 480 } });
    EXPECT_FLOAT_EQ(slider.Value(), 1.5f);
}
