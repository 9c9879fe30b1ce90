/*
 * Checks where HorizontalSpacer puts the children of its object when UpdateSpacing is called. The
 * first test runs a table of layouts, each in its own engine: children start at a marker position,
 * the spacer's fields are set, and after the call x must match the table while y and z are
 * unchanged. The second test covers UI elements, which move by their anchored position, and a row
 * without children.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiRect.h"
#include "game/presentation/HorizontalSpacer.h"

namespace {

struct SpacerCase {
    const char* name;
    float spacing;
    bool centerAlign;
    bool useLocalSpace;
    std::vector<bool> active;
    std::vector<float> expectedX; // per child; an inactive child keeps its start x (99)
};

TEST(HorizontalSpacer, PlacesActiveChildrenInARow)
{
    // A centred row of n active children starts at -(n - 1) * spacing / 2, so three at spacing 2
    // land on -2, 0 and 2. Inactive children take no slot: with the middle one off, the other two
    // land on -1 and 1.
    const SpacerCase cases[] = {
        { "centred", 2.0f, true, true, { true, true, true }, { -2.0f, 0.0f, 2.0f } },
        { "from zero", 2.0f, false, true, { true, true, true }, { 0.0f, 2.0f, 4.0f } },
        { "inactive middle skipped", 2.0f, true, true, { true, false, true }, { -1.0f, 99.0f, 1.0f } },
        { "one child centred", 3.0f, true, true, { true }, { 0.0f } },
        { "negative spacing counts as 0", -1.0f, false, true, { true, true }, { 0.0f, 0.0f } },
        { "world space", 2.0f, false, false, { true, true, true }, { 0.0f, 2.0f, 4.0f } },
        { "all inactive: nothing moves", 2.0f, true, true, { false, false }, { 99.0f, 99.0f } },
    };
    for (const SpacerCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine eng;
        engine::GameObject& row = eng.GetScene().CreateObject("Row");
        // The row is moved, so local and world placement differ.
        row.transform().SetPosition({ 10.0f, 5.0f, 0.0f });
        std::vector<engine::GameObject*> children;
        for (std::size_t i = 0; i < c.active.size(); ++i) {
            engine::GameObject& child = eng.GetScene().CreateObject("Child", &row.transform());
            child.transform().SetLocalPosition({ 99.0f, 1.0f + static_cast<float>(i), 3.0f });
            child.SetActive(c.active[i]);
            children.push_back(&child);
        }
        auto& spacer = row.AddComponent<HorizontalSpacer>();
        spacer.spacing = c.spacing;
        spacer.centerAlign = c.centerAlign;
        spacer.useLocalSpace = c.useLocalSpace;
        // Taken before the call, because a child placed in world space has to keep its world y and
        // z, which the moved row makes different from the local ones.
        const std::vector<glm::vec3> worldBefore = [&] {
            std::vector<glm::vec3> v;
            for (auto* child : children) {
                v.push_back(child->transform().Position());
            }
            return v;
        }();
        spacer.UpdateSpacing();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const engine::Transform& t = children[i]->transform();
            // 99 doubles as the marker for a child that stays put, so no case can use it as a real
            // target. Such a child is compared by its local position even in a world-space case.
            const bool moved = c.expectedX[i] != 99.0f;
            if (c.useLocalSpace || !moved) {
                EXPECT_FLOAT_EQ(t.LocalPosition().x, c.expectedX[i]) << i;
                EXPECT_FLOAT_EQ(t.LocalPosition().y, 1.0f + static_cast<float>(i)) << i;
                EXPECT_FLOAT_EQ(t.LocalPosition().z, 3.0f) << i;
            } else {
                EXPECT_FLOAT_EQ(t.Position().x, c.expectedX[i]) << i;
                EXPECT_FLOAT_EQ(t.Position().y, worldBefore[i].y) << i;
                EXPECT_FLOAT_EQ(t.Position().z, worldBefore[i].z) << i;
            }
        }
    }
}

TEST(HorizontalSpacer, MovesUiElementsByTheirAnchoredPositionAndIgnoresAnEmptyRow)
{
    engine::Engine eng;
    engine::GameObject& row = eng.GetScene().CreateObject("Row");
    auto& spacer = row.AddComponent<HorizontalSpacer>();
    spacer.UpdateSpacing(); // no children: nothing to do

    spacer.spacing = 150.0f;
    spacer.centerAlign = true;
    std::vector<engine::UiRect*> rects;
    for (int i = 0; i < 2; ++i) {
        auto& rect = eng.GetScene().CreateObject("Button", &row.transform()).AddComponent<engine::UiRect>();
        rect.anchoredPosition = { 7.0f, 40.0f };
        rects.push_back(&rect);
    }
    spacer.UpdateSpacing();
    // Two elements at spacing 150 start at -150 / 2 = -75 and end at 75. The old x of 7 is
    // replaced, while y keeps its 40.
    EXPECT_EQ(rects[0]->anchoredPosition, glm::vec2(-75.0f, 40.0f));
    EXPECT_EQ(rects[1]->anchoredPosition, glm::vec2(75.0f, 40.0f));
}

} // namespace
