/*
 * Checks mesh renderers, their materials and the registry that lists them, on an engine whose
 * renderer draws nothing. The fixture builds objects in its engine's scene and the tests compare
 * what the renderers report: which material a slot holds, which colour wins, which renderers are
 * listed and what box they fill. Materials and the non-drawing renderer are then tested without
 * the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderRegistry.h"
#include "engine/gfx/Renderer.h"

using namespace engine;

namespace {

class Renderers : public ::testing::Test {
protected:
    // The default argument is evaluated anew at each call, so renderers added without a material
    // do not share one.
    MeshRenderer& Add(const std::string& name, MaterialPtr material = Material::Create("M", { 1, 0, 0, 1 }))
    {
        return m_Engine.GetScene().CreateObject(name).AddComponent<MeshRenderer>(MeshFactory::Brick(2, 3), material);
    }
    bool Listed(const MeshRenderer& r)
    {
        // Compares addresses, so it finds this very renderer and not one that merely looks the
        // same.
        const auto& all = m_Engine.Service<RenderRegistry>().Renderers();
        return std::find(all.begin(), all.end(), &r) != all.end();
    }
    Engine m_Engine;
};

TEST_F(Renderers, GetMaterialGivesEachRendererItsOwnCopyOnce)
{
    auto shared = Material::Create("Shared", { 0, 1, 0, 1 });
    MeshRenderer& a = Add("A", shared);
    MeshRenderer& b = Add("B", shared);
    MaterialPtr own = a.GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.GetMaterial(), own);
    // The copy takes the slot over, so even SharedMaterial now returns it instead of the material
    // that was assigned.
    EXPECT_EQ(a.SharedMaterial(), own);
    // Turning the copy blue must leave the shared material green; otherwise b, which still uses
    // it, would change colour too.
    own->SetColor({ 0, 0, 1, 1 });
    EXPECT_EQ(shared->Color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(b.SharedMaterial(), shared);
    // There is one slot, so index 3 is out of range and yields null.
    EXPECT_EQ(a.GetMaterial(3), nullptr);
    // Assigning shared materials again drops the copy; the next access copies anew.
    a.SetSharedMaterials({ shared });
    EXPECT_NE(a.GetMaterial(), shared);
}

// Each slot, the first and those past the 64th alike, is copied on its own first access and
// shared again when put back; a slot shared anew leaves the copies of the others.
TEST_F(Renderers, EverySlotIsCopiedOnceAndSharedAgainOnItsOwn)
{
    auto shared = Material::Create("Shared");
    MeshRenderer& r = Add("R", shared);
    r.SetSharedMaterials(std::vector<MaterialPtr>(70, shared));
    // Slots 0 and 63 are the ends of the first 64, 64 is the first beyond them and 69 the last of
    // the 70. Each must still be unowned when its turn comes, so copying one slot may not mark a
    // later one.
    for (const std::size_t slot : { 0u, 63u, 64u, 69u }) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(r.OwnsMaterial(slot));
        const MaterialPtr own = r.GetMaterial(slot);
        EXPECT_NE(own, shared);
        EXPECT_TRUE(r.OwnsMaterial(slot));
        EXPECT_EQ(r.GetMaterial(slot), own);
    }
    // Slot 1 was never accessed, and 70 is one past the last slot, which is answered with false.
    EXPECT_FALSE(r.OwnsMaterial(1));
    EXPECT_FALSE(r.OwnsMaterial(70));
    r.ShareMaterial(64, shared);
    EXPECT_FALSE(r.OwnsMaterial(64));
    EXPECT_TRUE(r.OwnsMaterial(63));
    EXPECT_TRUE(r.OwnsMaterial(69));
    EXPECT_NE(r.GetMaterial(64), shared) << "copied again on its next access";
    r.ShareMaterial(70, shared);
    EXPECT_EQ(r.MaterialCount(), 70u) << "no slot is added";
}

TEST_F(Renderers, EffectiveColourLayersSlotOverRendererOverMaterial)
{
    MeshRenderer& r = Add("R");
    r.SetSharedMaterials({ Material::Create("S0", { 1, 0, 0, 1 }), Material::Create("S1", { 0, 1, 0, 1 }) });
    EXPECT_EQ(r.GetEffectiveColor(1), glm::vec4(0, 1, 0, 1));
    // Without a slot index the colour covers the whole renderer, so both slots turn blue over
    // their red and green materials.
    r.SetPropertyColor(glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(r.GetEffectiveColor(0), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(r.GetEffectiveColor(1), glm::vec4(0, 0, 1, 1));
    // A colour set for one slot beats the renderer's: slot 1 turns yellow while slot 0 stays blue.
    r.SetPropertyColor(1, glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(r.GetEffectiveColor(1), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(r.GetEffectiveColor(0), glm::vec4(0, 0, 1, 1));
    MaterialPropertyBlock block;
    r.GetPropertyBlock(block, 1);
    EXPECT_EQ(block.GetColor("_Color"), glm::vec4(1, 1, 0, 1));
    EXPECT_TRUE(r.HasPropertyOverride());
    // Clears both layers at once, the renderer's and the slot's, so slot 0 shows its material's
    // red again.
    r.ClearPropertyOverrides();
    EXPECT_FALSE(r.HasPropertyOverride());
    EXPECT_EQ(r.GetEffectiveColor(0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(r.GetEffectiveColor(7), glm::vec4(1.0f)); // no such slot
}

TEST_F(Renderers, RegistryListsExactlyTheActiveEnabledRenderers)
{
    MeshRenderer& a = Add("A");
    MeshRenderer& b = Add("B");
    MeshRenderer& c = Add("C");
    EXPECT_TRUE(Listed(a) && Listed(b) && Listed(c));
    a.SetEnabled(false);
    // One renderer is switched off itself and the other through its object; either is enough to
    // take it off the list.
    b.gameObject().SetActive(false);
    EXPECT_FALSE(Listed(a));
    EXPECT_FALSE(Listed(b));
    EXPECT_TRUE(Listed(c));
    EXPECT_FALSE(b.IsVisible());
    b.gameObject().SetActive(true);
    a.SetEnabled(true);
    EXPECT_TRUE(Listed(a) && Listed(b));
    Destroy(c.gameObject());
    // The step gives Destroy a frame to take effect. Of the three renderers a and b remain, hence
    // the exact count of 2.
    m_Engine.Step(1.0 / 60.0);
    EXPECT_EQ(m_Engine.Service<RenderRegistry>().Renderers().size(), 2u);
    // A parent switched off hides its children's renderers.
    b.transform().SetParent(&a.transform());
    // Only a's object is switched off, yet b must go as well because it now hangs below it.
    a.gameObject().SetActive(false);
    EXPECT_TRUE(m_Engine.Service<RenderRegistry>().Renderers().empty());
}

TEST_F(Renderers, WorldBoundsFollowTheTransform)
{
    MeshRenderer& r = Add("R");
    r.transform().SetPosition({ 10, 1.2f, 0 });
    r.transform().SetLocalEulerAngles({ 0, 90, 0 });
    const Bounds b = r.WorldBounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
    // The brick's base lies at local y = 0, so the bottom of the box is the object's own height.
    EXPECT_NEAR(b.min().y, 1.2f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-4f); // the 2 x 3 footprint turned a quarter
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
    // Without a mesh the box shrinks to zero size but stays at the object, not at the world
    // origin.
    r.SetMesh(nullptr);
    EXPECT_EQ(r.WorldBounds().extents, glm::vec3(0.0f));
    EXPECT_NEAR(r.WorldBounds().center.x, 10.0f, 1e-4f);
}

// The one-walk bounds of a subtree give the very box the renderers' own WorldBounds give,
// taken in GetComponentsInChildren's order: turned, scaled and moved parents several levels
// deep, a renderer without a mesh, and one under an inactive object (left out).
TEST_F(Renderers, SubtreeBoundsAreTheRenderersOwnToTheBit)
{
    Scene& scene = m_Engine.GetScene();
    // Stands above the root and outside the measured subtree, so the walk has to start from the
    // root's world transform and not from its local one.
    GameObject& world = scene.CreateObject("World");
    world.transform().SetLocalPosition({ 0.3f, -2.0f, 7.1f });
    world.transform().SetLocalEulerAngles({ 10, 33, -4 });
    GameObject& root = scene.CreateObject("Root", &world.transform());
    root.transform().SetLocalScale({ 1.1f, 0.9f, 1.3f });
    root.transform().SetLocalPosition({ -1.7f, 0.2f, 0.05f });
    // Moves down one level per round, so L0 to L4 form a chain below the root, each with a side
    // object S of its own.
    GameObject* parent = &root;
    for (int depth = 0; depth < 5; ++depth) {
        GameObject& level = scene.CreateObject("L" + std::to_string(depth), &parent->transform());
        level.transform().SetLocalPosition({ 0.37f * static_cast<float>(depth), 0.1f, -0.21f });
        level.transform().SetLocalEulerAngles({ 0, 17.0f * static_cast<float>(depth), 3 });
        level.AddComponent<MeshRenderer>(MeshFactory::Brick(1 + depth % 2, 2), Material::Create("M"));
        GameObject& side = scene.CreateObject("S" + std::to_string(depth), &level.transform());
        side.transform().SetLocalPosition({ 0.5f, 0.0f, 0.25f * static_cast<float>(depth) });
        side.AddComponent<MeshRenderer>(MeshFactory::Cube(), Material::Create("M"));
        parent = &level;
    }
    // L4 already has a renderer with a mesh, so this puts a second, meshless one on the same
    // object.
    parent->AddComponent<MeshRenderer>(nullptr, Material::Create("M"));
    GameObject& hidden = scene.CreateObject("Hidden", &root.transform());
    // Far from the rest, so that counting it by mistake would swell the box.
    hidden.transform().SetLocalPosition({ 50, 50, 50 });
    hidden.AddComponent<MeshRenderer>(MeshFactory::Cube(), Material::Create("M"));
    hidden.SetActive(false);

    std::optional<Bounds> expected;
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        const Bounds b = r->WorldBounds();
        // The first renderer's box starts the sum; starting from an empty box at the origin would
        // pull the origin into the result.
        if (expected) {
            expected->Encapsulate(b);
        } else {
            expected = b;
        }
    }
    const std::optional<Bounds> walked = MeshRenderer::SubtreeWorldBounds(root);
    ASSERT_TRUE(expected && walked);
    // Compared with == and not within a tolerance: joining the boxes in another order could round
    // differently, so the walk has to keep the order of the loop above.
    EXPECT_EQ(walked->center, expected->center);
    EXPECT_EQ(walked->extents, expected->extents);
    EXPECT_LT(walked->max().x, 40.0f) << "the inactive renderer is left out";

    root.SetActive(false);
    // With nothing active to measure the result is empty, not a box of zero size.
    EXPECT_FALSE(MeshRenderer::SubtreeWorldBounds(root));
    EXPECT_FALSE(MeshRenderer::SubtreeWorldBounds(hidden));
}

TEST(Materials, PropertiesStateAndCopies)
{
    auto m = Material::Create("Base", { 0.5f, 0.5f, 0.5f, 1 });
    // Both names share one id, so the colour set below as "_BaseColor" is read back by Color().
    EXPECT_EQ(Material::PropertyToID("_BaseColor"), Material::PropertyToID("_Color"));
    EXPECT_EQ(Material::PropertyToID("_Glossiness"), Material::PropertyToID("_Glossiness"));
    m->SetColor("_BaseColor", { 1, 0, 0, 1 });
    EXPECT_EQ(m->Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(m->HasProperty("_Mode"));
    m->SetInt("_SrcBlend", 5);
    EXPECT_FLOAT_EQ(m->GetFloat("_SrcBlend"), 5.0f);
    // A property that was never set reads as 0.
    EXPECT_EQ(m->GetInt("_Missing"), 0);
    EXPECT_EQ(m->RenderQueue(), Material::QUEUE_OPAQUE);
    // One call changes three things: transparency, depth writing and the render queue.
    m->SetRenderMode(Material::RenderMode::Transparent);
    EXPECT_TRUE(m->IsTransparent());
    EXPECT_FALSE(m->DepthWrite());
    EXPECT_EQ(m->RenderQueue(), Material::QUEUE_TRANSPARENT);
    m->EnableKeyword("_ALPHABLEND_ON");
    m->SetOverrideTag("RenderType", "Transparent");

    auto copy = m->Clone();
    EXPECT_TRUE(copy->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(copy->GetTag("RenderType"), "Transparent");
    EXPECT_EQ(copy->GetInt("_SrcBlend"), 5);
    // Recolouring the clone must leave the original red, which shows that they do not share their
    // properties.
    copy->SetColor({ 0, 1, 0, 1 });
    EXPECT_EQ(m->Color(), glm::vec4(1, 0, 0, 1));

    auto other = Material::Create("Other", { 0, 0, 1, 1 }, Material::ShadingKind::Unlit);
    // Takes over the colour and the shading kind, here from Unlit to Lit, but keeps its own name.
    other->CopyPropertiesFrom(*m);
    EXPECT_EQ(other->Name(), "Other");
    EXPECT_EQ(other->Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(other->Shading(), Material::ShadingKind::Lit);
    // A queue in the transparent range counts as transparent whatever the mode says.
    auto queued = Material::Create("Q");
    queued->SetRenderQueue(3000);
    EXPECT_TRUE(queued->IsTransparent());
}

TEST(NullRenderer, AcceptsEverythingAndDrawsNothing)
{
    Engine engine;
    Renderer& r = engine.Service<Renderer>();
    EXPECT_FALSE(r.IsDrawing());
    BillboardInstance b[3];
    // Three billboards are handed over, yet the step after it still counts no draw call.
    r.SubmitBillboards(b);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(r.Stats().drawCalls, 0);
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    // Reading back reports failure, so a caller can tell "nothing was drawn" from an empty
    // picture.
    EXPECT_FALSE(r.ReadPixels(pixels, w, h));
    EXPECT_FALSE(r.Screenshot("/nonexistent/shot.png"));
}

} // namespace
