// The colour manager, the render-state switches, and the layout utilities.

#include <array>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/MaterialPropertyBlock.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/figure/GridPositioner.h"
#include "game/figure/MaterialColorManager.h"
#include "game/figure/MaterialExtensions.h"
#include "game/figure/TransformExtensions.h"

namespace {
// Fixture for the tests here: an engine whose scene holds a colour manager with a general
// material, plus a log listener that sorts messages into two lists. Messages of a level other than
// Warning land in infos, so a test that expects a warning can compare the whole warnings list.
class MaterialsAndLayoutTest : public ::testing::Test {
protected:
    MaterialsAndLayoutTest()
    {
        // Silences the console only. The listener below still receives the messages, and the tests
        // depend on that.
        engine::Log::SetPrinting(false);
        m_Sub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            (level == engine::LogLevel::Warning ? warnings : infos).push_back(text);
        });
        // The component belongs to the scene, so this pointer is good for as long as eng lives.
        colors = &eng.GetScene().CreateObject("Colors").AddComponent<MaterialColorManager>();
        colors->m_GeneralMat = engine::Material::Create("General");
        // A recognisable value: finding 0.5 on another material later shows that it was copied
        // from this one.
        colors->m_GeneralMat->SetFloat("_Glossiness", 0.5f);
    }
    // The printing switch is shared by the whole process, so it is turned back on for tests that
    // run afterwards.
    ~MaterialsAndLayoutTest() override { engine::Log::SetPrinting(true); }

    // Makes a new object with its own renderer on each call. The slots get separate materials,
    // Slot0, Slot1 and so on, so a test can tell by pointer which slot was replaced.
    engine::MeshRenderer& Renderer(int slots)
    {
        auto& r = eng.GetScene().CreateObject("R").AddComponent<engine::MeshRenderer>();
        std::vector<engine::MaterialPtr> list;
        for (int i = 0; i < slots; ++i) {
            list.push_back(engine::Material::Create("Slot" + std::to_string(i)));
        }
        r.SetSharedMaterials(list);
        return r;
    }

    engine::Engine eng;
    MaterialColorManager* colors = nullptr;
    std::vector<std::string> warnings, infos;

private:
    // Declared last and so destroyed first, before the lists that its callback writes to.
    engine::Subscription m_Sub;
};
} // namespace

// Applying a colour needs a renderer, a general material and a palette entry. The table takes away
// one of them at a time, and the part after the loop runs with all three present.
TEST_F(MaterialsAndLayoutTest, ApplyColorToFirstMaterialWarnsAndChangesNothing)
{
    struct Case {
        const char* name;
        bool renderer;
        bool general;
        bool paletteEntry;
        const char* warning;
    };
    const Case cases[] = {
        { "no renderer", false, true, true, "Renderer is null — cannot apply color." },
        { "no general material", true, false, true, "General material is not assigned in MaterialColorManager." },
        { "no palette entry", true, true, false, "No color found for Color_3 in MaterialColorManager." },
    };
    // Keeps the general material alive and at hand, since one case sets the manager's own pointer
    // to null.
    const engine::MaterialPtr general = colors->m_GeneralMat;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        // Starts each case from the full palette, so an erased entry does not carry over into the
        // next one.
        colors->colors = DefaultBlockColors();
        if (!c.paletteEntry) {
            colors->colors.erase(ColorType::Color_3);
        }
        colors->m_GeneralMat = c.general ? general : nullptr;
        engine::MeshRenderer& r = Renderer(1);
        const engine::MaterialPtr before = r.SharedMaterial();
        colors->ApplyColorToFirstMaterial(c.renderer ? &r : nullptr, ColorType::Color_3);
        // Comparing the whole list also proves that no second warning follows the first.
        EXPECT_EQ(warnings, std::vector<std::string> { c.warning });
        EXPECT_EQ(r.SharedMaterial(), before);
    }

    // The last case erased Color_3, so the palette has to be refilled before the successful run.
    colors->colors = DefaultBlockColors();
    colors->m_GeneralMat = general;
    engine::MeshRenderer& r = Renderer(2);
    const engine::MaterialPtr second = r.SharedMaterials()[1];
    colors->ApplyColorToFirstMaterial(&r, ColorType::Color_3);
    EXPECT_EQ(r.SharedMaterial()->Color(), glm::vec4(0.2f, 0.8f, 0.4f, 1.0f));
    // The shininess comes from the general material while the colour comes from the palette: slot
    // 0 now holds a tinted copy.
    EXPECT_EQ(r.SharedMaterial()->GetFloat("_Glossiness"), 0.5f);
    EXPECT_NE(r.SharedMaterial(), general);
    EXPECT_EQ(r.SharedMaterials()[1], second);
    // The template itself must stay white, or each later copy would start from the wrong colour.
    EXPECT_EQ(general->Color(), glm::vec4(1.0f));
}

// Tinting here goes through property blocks, not materials. With indices the colour lands in the
// blocks of those slots; with an empty list it covers the whole renderer.
TEST_F(MaterialsAndLayoutTest, ApplyColorToRendererTintsValidSlotsOrTheWholeRenderer)
{
    const glm::vec4 blue = colors->GetColor(ColorType::Color_2);
    engine::MeshRenderer& slots = Renderer(2);
    // With two slots only index 0 is valid. Both -1 and 5 must be skipped without disturbing the
    // valid one.
    const std::array<int, 3> indices { -1, 0, 5 };
    colors->ApplyColorToRenderer(&slots, ColorType::Color_2, indices);
    engine::MaterialPropertyBlock block;
    slots.GetPropertyBlock(block, 0);
    EXPECT_EQ(block.GetColor("_Color", glm::vec4(0.0f)), blue);
    // The block still holds blue from slot 0, so this also checks that reading a slot without
    // overrides clears what was there.
    slots.GetPropertyBlock(block, 1);
    EXPECT_FALSE(block.HasColor("_Color"));
    // Without an index this reads the block of the whole renderer, which a tint by slot must leave
    // empty.
    slots.GetPropertyBlock(block);
    EXPECT_FALSE(block.HasColor("_Color"));
    EXPECT_EQ(slots.SharedMaterials()[0]->Color(), glm::vec4(1.0f)) << "materials stay untouched";

    engine::MeshRenderer& whole = Renderer(2);
    colors->ApplyColorToRenderer(&whole, ColorType::Color_2, {});
    EXPECT_EQ(whole.GetEffectiveColor(0), blue);
    EXPECT_EQ(whole.GetEffectiveColor(1), blue);
    // A null renderer is accepted here; the test passes if the call simply returns.
    colors->ApplyColorToRenderer(nullptr, ColorType::Color_2);
}

// Color_1 has a display name and a palette colour, while Color_6 has neither, so each lookup is
// seen both succeeding and falling back.
TEST_F(MaterialsAndLayoutTest, DisplayNamesAndMaterialUpdates)
{
    colors->m_ColorTypeToNameDict.insert(ColorType::Color_1, "Red");
    colors->colors.erase(ColorType::Color_6);
    std::string name;
    glm::vec4 color;
    EXPECT_TRUE(colors->TryGetColorDisplayName(ColorType::Color_1, name, color));
    EXPECT_EQ(name, "Red");
    EXPECT_EQ(color, glm::vec4(0.9f, 0.2f, 0.2f, 1.0f));
    // Missing entries do not make this call fail: it falls back to the enumerator's name and to
    // white, and still returns true.
    EXPECT_TRUE(colors->TryGetColorDisplayName(ColorType::Color_6, name, color));
    EXPECT_EQ(name, "Color_6");
    EXPECT_EQ(color, glm::vec4(1.0f));
    // GetColor is strict where the display lookup is lenient: a type without a palette entry
    // throws.
    EXPECT_THROW(colors->GetColor(ColorType::Color_6), std::out_of_range);
    EXPECT_EQ(colors->GetMaterial(ColorType::Color_1), nullptr);

    // Both materials start at all zeros, so any colour written by the update will show.
    colors->materials.insert(ColorType::Color_1, engine::Material::Create("M1", glm::vec4(0.0f)));
    colors->materials.insert(ColorType::Color_6, engine::Material::Create("M6", glm::vec4(0.0f)));
    infos.clear();
    colors->UpdateAllMaterials();
    // A single message proves that Color_6 was passed over: it has a material but no palette
    // colour, so M6 keeps its zeros.
    EXPECT_EQ(infos, std::vector<std::string> { "Updated M1 with Color_1 color RGBA(0.900, 0.200, 0.200, 1.000)" });
    EXPECT_EQ(colors->GetMaterial(ColorType::Color_1)->Color(), glm::vec4(0.9f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(colors->GetMaterial(ColorType::Color_6)->Color(), glm::vec4(0.0f));
}

// SetOpaque does not undo all that SetTransparent does. The same material goes through both in
// turn, so what the first call leaves behind is visible after the second.
TEST_F(MaterialsAndLayoutTest, RenderStateSwitchesAreNotMirrorImages)
{
    engine::MaterialPtr m = engine::Material::Create("M");
    // SetTransparent writes this property only if the material already has it. Setting it here
    // makes the change from 0 to 1 observable, while _Mode and _Blend stay absent.
    m->SetFloat("_Surface", 0.0f);
    MaterialExtensions::SetTransparent(m.get());
    EXPECT_TRUE(m->IsTransparent());
    EXPECT_FALSE(m->DepthWrite());
    EXPECT_EQ(m->RenderQueue(), 3000);
    EXPECT_EQ(m->GetInt("_SrcBlend"), 5);
    EXPECT_EQ(m->GetInt("_DstBlend"), 10);
    EXPECT_EQ(m->GetFloat("_Surface"), 1.0f);
    EXPECT_FALSE(m->HasProperty("_Mode")) << "only written where present";
    EXPECT_FALSE(m->HasProperty("_Blend"));
    EXPECT_TRUE(m->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m->GetTag("RenderType"), "Transparent");

    MaterialExtensions::SetOpaque(m.get());
    EXPECT_FALSE(m->IsTransparent());
    EXPECT_TRUE(m->DepthWrite());
    EXPECT_EQ(m->RenderQueue(), 2000);
    // Unlike SetTransparent, SetOpaque writes _Mode even on a material that lacked it.
    EXPECT_TRUE(m->HasProperty("_Mode"));
    EXPECT_FALSE(m->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_TRUE(m->IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT")) << "the second family is left as it was";
    // The surface value stays at 1 after the switch back, so it cannot be used to tell whether a
    // material is opaque.
    EXPECT_EQ(m->GetFloat("_Surface"), 1.0f);
    EXPECT_EQ(m->GetTag("RenderType"), "Opaque");

    // Null is ignored by one switch and rejected with an exception by the other.
    MaterialExtensions::SetTransparent(nullptr);
    EXPECT_THROW(MaterialExtensions::SetOpaque(nullptr), std::invalid_argument);
}

// A slot is given as column, then row. The column runs along x and the row along z, each with its
// own sign, and saved positions go row by row.
TEST_F(MaterialsAndLayoutTest, GridPositionerSlots)
{
    using Dir = GridPositioner::AxisDirection;
    struct Case {
        int rows, columns, extra;
        Dir x, y;
        Vector2Int slot;
        glm::vec3 local;
        int size;
        glm::vec3 lastTwo[2];
    };
    // In the first case the size is 3 * 4 + 2 = 14. Index 12 is row 12 / 4 = 3, column 0, so the
    // two extra slots open a fourth row at z = 3. In the second, index 11 is row 2, column 3, and
    // the negative x direction makes that -3.
    const Case cases[] = {
        { 3, 4, 2, Dir::Positive, Dir::Positive, { 2, 1 }, { 2, 0, 1 }, 14, { { 0, 0, 3 }, { 1, 0, 3 } } },
        { 3, 4, 0, Dir::Negative, Dir::Positive, { 2, 0 }, { -2, 0, 0 }, 12, { { -2, 0, 2 }, { -3, 0, 2 } } },
        { 2, 2, 0, Dir::Positive, Dir::Negative, { 1, 1 }, { 1, 0, -1 }, 4, { { 0, 0, -1 }, { 1, 0, -1 } } },
    };
    for (const Case& c : cases) {
        auto& grid = eng.GetScene().CreateObject("Grid").AddComponent<GridPositioner>();
        grid.SetRows(c.rows);
        grid.SetColumns(c.columns);
        grid.SetExtraExpansion(c.extra);
        grid.SetDirections(c.x, c.y);
        EXPECT_EQ(grid.GetGridSize(), c.size);
        // The dimension is rows first, the reverse of the column-first order used for slots.
        EXPECT_EQ(grid.GetGridDimension(), (Vector2Int { c.rows, c.columns }));
        EXPECT_EQ(grid.GetLocalPos(c.slot), c.local);
        grid.SavePositions();
        // Must stop the test on a mismatch, because the next lines index from the end of the list.
        ASSERT_EQ(grid.SavedPositions().size(), static_cast<std::size_t>(c.size));
        EXPECT_EQ(grid.SavedPositions()[c.size - 2], c.lastTwo[0]);
        EXPECT_EQ(grid.SavedPositions()[c.size - 1], c.lastTwo[1]);
    }

    // World and holder spaces, and placing under the holder.
    auto& grid = eng.GetScene().CreateObject("Grid").AddComponent<GridPositioner>();
    grid.transform().SetPosition({ 10, 0, 0 });
    grid.transform().SetEulerAngles({ 0, 90, 0 });
    // Slot (1, 0) is now 2 units along the grid's x axis. The yaw of 90 degrees turns that to -z,
    // giving the world point (10, 0, -2).
    grid.SetSpacing(2.0f, 1.0f);
    // Positions relative to a holder need SetHolder first.
    EXPECT_THROW(grid.GetLocalPosRelativeToHolder({ 1, 0 }), std::logic_error);
    engine::GameObject& holder = eng.GetScene().CreateObject("Holder");
    holder.transform().SetPosition({ 10, 5, 0 });
    grid.SetHolder(holder);
    grid.SetCustomYRotation({ 0, 45, 0 });
    const glm::vec3 world = grid.GetWorldPosition({ 1, 0 });
    EXPECT_NEAR(world.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world.z, -2.0f, 1e-5f);
    const glm::vec3 local = grid.GetLocalPosRelativeToHolder({ 1, 0 });
    // The holder stands unrotated at (10, 5, 0), so the world point (10, 0, -2) becomes (0, -5,
    // -2) in its space.
    EXPECT_NEAR(glm::distance(local, glm::vec3(0, -5, -2)), 0.0f, 1e-5f);
    EXPECT_EQ(&grid.GetHolderParent(), &grid.transform());
    engine::GameObject& placed = eng.GetScene().CreateObject("Placed");
    // The position is taken as local to the holder, not as a slot, so spacing and the grid's yaw
    // play no part in it.
    grid.SetInPos(placed, { 1, 2, 3 });
    EXPECT_EQ(placed.transform().Parent(), &holder.transform());
    EXPECT_EQ(placed.transform().LocalPosition(), glm::vec3(1, 2, 3));
    // The 45 degrees come from SetCustomYRotation above.
    EXPECT_NEAR(placed.transform().LocalEulerAngles().y, 45.0f, 1e-3f);
}

// Recentering moves the parent to the centre of its renderers' bounds and shifts the children
// back, so nothing visible moves in the world.
TEST_F(MaterialsAndLayoutTest, RecenteringMovesTheOriginOnly)
{
    engine::Scene& scene = eng.GetScene();
    engine::GameObject& parent = scene.CreateObject("Parent");
    parent.transform().SetPosition({ 1, 2, 3 });
    // The turn makes local and world offsets differ, so adding a world offset to local positions
    // unconverted would be caught.
    parent.transform().SetEulerAngles({ 0, 30, 0 });
    // Without children the centre is the parent's own position.
    EXPECT_EQ(TransformExtensions::GetChildrenCenter(parent.transform()), parent.transform().Position());

    engine::GameObject& a = scene.CreateObject("A", &parent.transform());
    a.transform().SetLocalPosition({ 4, 0, 0 });
    // B hangs under A, not under the parent, so bounds must look deeper than the direct children
    // to find it.
    engine::GameObject& b = scene.CreateObject("B", &a.transform());
    b.transform().SetLocalPosition({ 0, 2, 0 });
    auto& hidden = scene.CreateObject("Hidden", &parent.transform());
    // Far enough away to drag the bounds visibly if this object were counted.
    hidden.transform().SetLocalPosition({ -50, 0, 0 });
    hidden.AddComponent<engine::MeshRenderer>(engine::MeshFactory::Cube(), engine::Material::Create("M"));

    // Only an inactive renderer: nothing moves.
    hidden.SetActive(false);
    const glm::vec3 start = parent.transform().Position();
    TransformExtensions::RecenterToChildren(parent.transform());
    EXPECT_EQ(parent.transform().Position(), start);
    EXPECT_EQ(TransformExtensions::GetBoundsOfChildren(parent.transform()).size(), glm::vec3(0.0f));

    a.AddComponent<engine::MeshRenderer>(engine::MeshFactory::Cube(), engine::Material::Create("M"));
    b.AddComponent<engine::MeshRenderer>(engine::MeshFactory::Cube(), engine::Material::Create("M"));
    const glm::vec3 aWorld = a.transform().Position();
    const glm::vec3 bWorld = b.transform().Position();
    // Taken before the move, as the expected place for the parent.
    const engine::Bounds bounds = TransformExtensions::GetBoundsOfChildren(parent.transform());
    TransformExtensions::RecenterToChildren(parent.transform());
    EXPECT_NEAR(glm::distance(parent.transform().Position(), bounds.center), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(a.transform().Position(), aWorld), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(b.transform().Position(), bWorld), 0.0f, 1e-4f);
    // This centre is the mean of the direct children's positions: A and Hidden count, even though
    // Hidden is inactive, and B does not.
    EXPECT_NEAR(glm::distance(TransformExtensions::GetChildrenCenter(parent.transform()),
                    0.5f * (aWorld + hidden.transform().Position())),
        0.0f, 1e-4f);
}
