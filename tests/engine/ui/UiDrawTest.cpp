// The UI drawn with the GL renderer: a shadow has the look of its blended layers; what cannot
// be seen costs no triangles, and what reaches into sight (a shadow, a row cut by its
// viewport's edge) is still drawn.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../GlTestWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ShadowProfile.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRenderer.h"

namespace {

const glm::vec4 PAPER { 1.0f, 1.0f, 1.0f, 1.0f };
const glm::vec4 INK { 0.1f, 0.3f, 0.9f, 1.0f };

// A hidden window, a 540 x 960 screen (canvas scale 0.5), a canvas over a white backdrop.
class UiDraw : public gltest::GlTestWindow {
protected:
    void SetUp() override
    {
        GlTestWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_CanvasObject = &m_Engine->GetScene().CreateObject("Canvas");
        m_CanvasObject->AddComponent<engine::Canvas>();
        engine::GameObject& backdrop = Element("Backdrop", nullptr);
        backdrop.GetComponent<engine::UiRect>()->SetStretched(0, 0, 0, 0);
        Paint(backdrop, PAPER);
        m_Ui = &m_Engine->Service<engine::UiRenderer>();
        ASSERT_TRUE(m_Ui->IsDrawing());
    }
    engine::GameObject& Element(const std::string& name, engine::GameObject* parent)
    {
        engine::GameObject& o
            = m_Engine->GetScene().CreateObject(name, &(parent ? *parent : *m_CanvasObject).transform());
        o.AddComponent<engine::UiRect>();
        return o;
    }
    static engine::Image& Paint(engine::GameObject& o, glm::vec4 color)
    {
        auto& image = o.AddComponent<engine::Image>();
        image.shape = engine::UiShape::Rect;
        image.color = color;
        return image;
    }

    // Draws a frame; returns its pixels (RGBA rows, top first).
    std::vector<std::uint8_t> Draw()
    {
        m_Engine->Step(1.0 / 60.0);
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(m_Renderer->ReadPixels(rgba, w, h));
        EXPECT_EQ(w, 540);
        return rgba;
    }
    static int Red(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        return rgba[(static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4];
    }

    engine::GameObject* m_CanvasObject = nullptr;
    engine::UiRenderer* m_Ui = nullptr;
};

// A viewport of 400 x 400 px in a 540 x 960 screen over a list of 40 rows of 50 px (a gap of
// 5 px below each), each a rounded box with an outline and a shadow. Rows that lie a row or
// more away from the viewport are left out of a second frame: it is the same picture, drawn
// with the same triangles.
TEST_F(UiDraw, RowsScrolledOutOfTheirViewportCostNothingAndRowsCutByItsEdgeShow)
{
    constexpr int ROWS = 40;
    constexpr float ROW = 110.0f; // canvas units
    engine::GameObject& viewport = Element("List", nullptr);
    viewport.GetComponent<engine::UiRect>()->SetCentered({ 0.5f, 0.5f }, { 800, 800 });
    Paint(viewport, PAPER);
    auto& scroll = viewport.AddComponent<engine::ScrollView>();
    engine::GameObject& content = Element("Content", &viewport);
    auto& contentRect = *content.GetComponent<engine::UiRect>();
    contentRect.anchorMin = { 0.0f, 0.0f };
    contentRect.anchorMax = { 1.0f, 0.0f };
    contentRect.pivot = { 0.5f, 0.0f };
    contentRect.sizeDelta = { 0.0f, ROWS * ROW };
    scroll.content = &contentRect;
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < ROWS; ++i) {
        engine::GameObject& row = Element("Row", &content);
        auto& r = *row.GetComponent<engine::UiRect>();
        r.anchorMin = { 0.0f, 0.0f };
        r.anchorMax = { 1.0f, 0.0f };
        r.pivot = { 0.5f, 0.0f };
        r.sizeDelta = { -40.0f, ROW - 10.0f };
        r.anchoredPosition = { 0.0f, i * ROW };
        engine::Image& box = Paint(row, INK);
        box.shape = engine::UiShape::RoundedRect;
        box.outline = true;
        box.shadow = true;
        rows.push_back(&row);
    }
    // Scrolled into the middle of the list, with a row cut by the viewport's top edge.
    scroll.SetOffset(ROW * 12.5f);
    Draw();
    const engine::PixelRect view = viewport.GetComponent<engine::UiRect>()->ScreenRect();
    const std::vector<std::uint8_t> all = Draw();
    const std::int64_t allTriangles = m_Ui->Triangles();

    int cut = 0;
    int far = 0;
    for (engine::GameObject* row : rows) {
        const engine::PixelRect r = row->GetComponent<engine::UiRect>()->ScreenRect();
        if (r.min.y < view.min.y && r.max.y > view.min.y) {
            ++cut;
        }
        if (r.max.y < view.min.y - 50.0f || r.min.y > view.max.y + 50.0f) {
            row->SetActive(false);
            ++far;
        }
    }
    ASSERT_EQ(cut, 1);
    ASSERT_GE(far, 30);
    const std::vector<std::uint8_t> near = Draw();
    EXPECT_EQ(m_Ui->Triangles(), allTriangles);
    EXPECT_TRUE(near == all);
    // The cut row shows inside the viewport, and nothing of it outside.
    const int x = static_cast<int>(view.Center().x);
    EXPECT_LT(Red(all, x, static_cast<int>(view.min.y) + 3), 60);
    EXPECT_EQ(Red(all, x, static_cast<int>(view.min.y) - 3), 255);
}

// An element just off the screen's top edge casts its shadow onto the screen: it is drawn.
// One wholly off the screen (shadow and all) costs no triangles.
TEST_F(UiDraw, AShapeOffTheScreenIsDrawnOnlyWhileItsShadowReachesIn)
{
    engine::GameObject& box = Element("Box", nullptr);
    auto& rect = *box.GetComponent<engine::UiRect>();
    engine::Image& image = Paint(box, INK);
    image.shadow = true;
    image.shadowOffset = 20.0f; // 10 px down, blurred over 16 px
    image.shadowColor = { 0.0f, 0.0f, 0.0f, 1.0f };
    Draw();
    const std::int64_t backdropOnly = [&] {
        box.SetActive(false);
        Draw();
        box.SetActive(true);
        return m_Ui->Triangles();
    }();

    struct Case {
        float bottomPx; // the box's lower edge, screen pixels from the top (negative: above it)
        bool drawn;
    };
    const Case cases[] = { { -4.0f, true }, { -12.0f, true }, { -40.0f, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottomPx);
        // Anchored at the top centre by its lower edge (y grows down; a canvas unit is 0.5 px).
        rect.anchorMin = rect.anchorMax = { 0.5f, 0.0f };
        rect.pivot = { 0.5f, 1.0f };
        rect.sizeDelta = { 200.0f, 200.0f };
        rect.anchoredPosition = { 0.0f, c.bottomPx * 2.0f };
        const std::vector<std::uint8_t> frame = Draw();
        const engine::PixelRect r = rect.ScreenRect();
        ASSERT_NEAR(r.max.y, c.bottomPx, 0.01f) << "the box is not where the case puts it";
        EXPECT_EQ(m_Ui->Triangles() > backdropOnly, c.drawn);
        if (c.drawn) {
            EXPECT_LT(Red(frame, 270, 0), 250) << "its shadow shows at the top of the screen";
        }
    }
}

// Across its edges (below the box and beside it) a shadow is the blend of its layers, each an
// anti-aliased copy of the box grown by its step: black at 0.28 over white paper. Sizes in
// pixels: a 200 x 100 box, its shadow 10 down and blurred over 16.
TEST_F(UiDraw, AShadowAcrossItsEdgeIsTheBlendOfItsLayers)
{
    engine::GameObject& box = Element("Box", nullptr);
    box.GetComponent<engine::UiRect>()->SetCentered({ 0.5f, 0.5f }, { 400, 200 });
    engine::Image& image = Paint(box, INK);
    image.shape = engine::UiShape::RoundedRect;
    image.cornerRadius = 40.0f;
    image.shadow = true;
    image.shadowOffset = 20.0f;
    image.shadowColor = { 0.0f, 0.0f, 0.0f, 0.28f };
    const std::vector<std::uint8_t> frame = Draw();
    const engine::PixelRect r = box.GetComponent<engine::UiRect>()->ScreenRect();
    const float layerAlpha = std::round(engine::shadow::LayerAlpha(0.28f) * 255.0f) / 255.0f;
    const auto expected = [&](float d) { return 255.0f * (1.0f - engine::shadow::Opacity(d, 16.0f, layerAlpha)); };
    const int x = static_cast<int>(r.Center().x);
    const int y = static_cast<int>(r.Center().y);
    for (int below = 1; below <= 22; ++below) {
        const int row = static_cast<int>(r.max.y) + below;
        SCOPED_TRACE(testing::Message() << below << " px below the box");
        EXPECT_NEAR(Red(frame, x, row), expected(static_cast<float>(row) + 0.5f - (r.max.y + 10.0f)), 4.0f);
    }
    for (int beside = 1; beside <= 12; ++beside) {
        const int column = static_cast<int>(r.max.x) + beside - 1;
        SCOPED_TRACE(testing::Message() << beside << " px right of the box");
        EXPECT_NEAR(Red(frame, column, y), expected(static_cast<float>(column) + 0.5f - r.max.x), 4.0f);
    }
    // Under the opaque box the shadow's inside is left out; under a see-through box it shows.
    image.color.a = 0.5f;
    const std::vector<std::uint8_t> seeThrough = Draw();
    image.shadow = false;
    const std::vector<std::uint8_t> noShadow = Draw();
    EXPECT_LT(Red(seeThrough, x, y) + 10, Red(noShadow, x, y));
}

// An opaque icon's outline is drawn as its strokes alone (they hide the outline's fills): the
// same picture as an all but opaque icon drawn with the fills, with fewer triangles.
TEST_F(UiDraw, AnOpaqueOutlinedIconLooksTheSameWithoutItsOutlineFills)
{
    engine::GameObject& box = Element("Icon", nullptr);
    box.GetComponent<engine::UiRect>()->SetCentered({ 0.5f, 0.5f }, { 300, 300 });
    engine::Image& image = Paint(box, PAPER);
    image.shape = engine::UiShape::Icon;
    image.outline = true;
    image.outlineWidth = 8.0f;
    image.outlineColor = { 0.1f, 0.2f, 0.5f, 0.8f };
    const auto frameWith = [&](float alpha) {
        image.color.a = alpha;
        std::vector<std::uint8_t> frame = Draw();
        return std::make_pair(std::move(frame), m_Ui->Triangles());
    };
    for (engine::UiIcon icon : { engine::UiIcon::Gear, engine::UiIcon::Star, engine::UiIcon::Hand, engine::UiIcon::Play,
             engine::UiIcon::Lock }) {
        SCOPED_TRACE(engine::UiIconName(icon));
        image.icon = icon;
        const auto [opaque, fewer] = frameWith(1.0f);
        const auto [almost, more] = frameWith(254.0f / 255.0f);
        EXPECT_LT(fewer, more);
        int worst = 0;
        for (std::size_t i = 0; i < opaque.size(); ++i) {
            worst = std::max(worst, std::abs(static_cast<int>(opaque[i]) - static_cast<int>(almost[i])));
        }
        EXPECT_LE(worst, 16) << "the largest difference of a colour channel";
    }
}

} // namespace
