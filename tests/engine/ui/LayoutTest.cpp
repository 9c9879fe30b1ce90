#include <cmath>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace

TEST_F(UiFixture, CanvasScaleFollowsScreenSizeAndMatchFactor)
{
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    const Case cases[] = {
        { 1080, 1920, 0.5f, 1.0f },
        { 540, 960, 0.5f, 0.5f },
        { 2160, 3840, 0.0f, 2.0f },
        { 1080, 2400, 0.0f, 1.0f }, // width followed: tall phones keep the width
        { 1080, 2400, 1.0f, 1.25f }, // height followed
        { 1080, 2400, 0.5f, std::sqrt(1.25f) }, // geometric mean of the two ratios
        { 1920, 1080, 0.5f, 1.0f }, // landscape: the ratios cancel
        { 750, 1334, 0.0f, 750.0f / 1080.0f },
        { 1, 1, 0.5f, std::sqrt(1.0f / 1080.0f / 1920.0f) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        engine::Screen::SetSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        ExpectNear(canvas->Size(), glm::vec2(c.width, c.height) / c.scale, 0.05f);
        const glm::vec2 px(c.width * 0.25f, c.height * 0.75f);
        ExpectNear(canvas->CanvasToScreen(canvas->ScreenToCanvas(px)), px);
    }
}

TEST_F(UiFixture, RectsResolveThroughAnchorsParentsAndScale)
{
    // Panel with margins 40 / 100 (canvas units) = 20 / 50 px at scale 0.5.
    engine::GameObject& panel = engine.GetScene().CreateObject("Panel", &canvasObject->transform());
    panel.AddComponent<engine::UiRect>().SetStretched(40, 100, 40, 100);
    // A plain grouping object passes the panel's rectangle through.
    engine::GameObject& group = engine.GetScene().CreateObject("Group", &panel.transform());
    engine::GameObject& corner = engine.GetScene().CreateObject("Corner", &group.transform());
    auto& rect = corner.AddComponent<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = { 1.0f, 0.0f };
    rect.sizeDelta = { 200, 100 };
    rect.anchoredPosition = { -20, 20 };

    const engine::PixelRect p = panel.GetComponent<engine::UiRect>()->ScreenRect();
    ExpectNear(p.min, { 20, 50 });
    ExpectNear(p.max, { 520, 910 });
    engine::PixelRect r = rect.ScreenRect();
    ExpectNear(r.min, { 410, 60 });
    ExpectNear(r.max, { 510, 110 });

    // The transform's scale grows the element about its pivot (the top-right corner here).
    corner.transform().SetLocalScale({ 2, 2, 1 });
    r = rect.ScreenRect();
    ExpectNear(r.min, { 310, 60 });
    ExpectNear(r.max, { 510, 160 });

    // A quarter turn counter-clockwise about the pivot: the part that lay to the left of the
    // pivot now lies below it, the part below it to its right.
    corner.transform().SetLocalScale({ 1, 1, 1 });
    corner.transform().SetLocalEulerAngles({ 0, 0, 90 });
    r = rect.ScreenRect();
    ExpectNear(r.min, { 510, 60 }, 0.01f);
    ExpectNear(r.max, { 560, 160 }, 0.01f);

    // The canvas's own local space has its origin at the screen centre, in canvas units: a
    // guide anchored at the centre is placed by the point that ScreenToLocal gives.
    auto& canvasRect = canvasObject->AddComponent<engine::UiRect>();
    ExpectNear(canvasRect.ScreenToLocal({ 270, 480 }), { 0, 0 });
    ExpectNear(canvasRect.ScreenToLocal({ 0, 0 }), { -540, -960 });
    engine::GameObject& guide = Element("Guide", { 100, 100 });
    guide.GetComponent<engine::UiRect>()->anchoredPosition = canvasRect.ScreenToLocal({ 100, 700 });
    ExpectNear(guide.GetComponent<engine::UiRect>()->ScreenRect().Center(), { 100, 700 });
}

TEST_F(UiFixture, RectOutsideAnyCanvasLaysOutAgainstTheScreen)
{
    engine::GameObject& loose = engine.GetScene().CreateObject("Loose");
    auto& rect = loose.AddComponent<engine::UiRect>();
    rect.SetCentered({ 0.5f, 0.5f }, { 100, 50 });
    EXPECT_FALSE(engine::UiRect::ResolveFrame(loose).has_value());
    ExpectNear(rect.ScreenRect().min, { 220, 455 });
}
