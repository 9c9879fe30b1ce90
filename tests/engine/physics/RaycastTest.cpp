/*
 * These tests cast rays at box colliders and check which one is hit, at what distance, at which
 * point and with which normal. Boxes are created in the fixture's engine and the static Physics
 * functions find them there, so no collider list is passed around. Further cases cover layer
 * masks, turned and scaled boxes, colliders that are switched off or destroyed, the order kept by
 * the registry, degenerate input, and rays made from screen points by a camera. The layer names
 * are tested at the end without an engine.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderRegistry.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace {

using engine::BoxCollider;
using engine::LayerMask;
using engine::Physics;
using engine::Ray;

// Compares by component with a small tolerance, since rotations and normalizing leave rounding
// errors that an exact comparison would reject.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class RaycastTest : public ::testing::Test {
protected:
    // The collider keeps its default size, a unit cube centred on the object, so a box at z 5 has
    // its near face at 4.5. The layer is set before the collider is added.
    BoxCollider& Box(const std::string& name, glm::vec3 position, int layer = 0)
    {
        engine::GameObject& o = m_Engine.GetScene().CreateObject(name);
        o.transform().SetPosition(position);
        o.SetLayer(layer);
        return o.AddComponent<BoxCollider>();
    }
    // Gives a miss a name of its own, so that hits and misses can be compared in one expression
    // and a failure prints what was hit instead.
    static std::string NameOf(const std::optional<engine::RaycastHit>& hit)
    {
        return hit ? hit->collider->gameObject().Name() : std::string("nothing");
    }

    engine::Engine m_Engine;
};

TEST_F(RaycastTest, TheNearestColliderOnTheMaskedLayersIsHit)
{
    const int tap = LayerMask::NameToLayer("Tap");
    ASSERT_GE(tap, 0);
    // Enabled far to near, so the nearest is not simply the first or the last.
    Box("middle", { 0, 0, 10 }, tap);
    Box("far", { 0, 0, 15 }, tap);
    Box("near", { 0, 0, 5 }, 0);
    const Ray ray({ 0, 0, 0 }, { 0, 0, 1 });

    const auto hit = Physics::Raycast(ray);
    ASSERT_EQ(NameOf(hit), "near");
    EXPECT_FLOAT_EQ(hit->distance, 4.5f);
    ExpectVec(hit->point, { 0, 0, 4.5f });
    ExpectVec(hit->normal, { 0, 0, -1 });

    // "near" is on layer 0 and closer, but the mask has to leave it out before the nearest is
    // chosen, not after.
    EXPECT_EQ(NameOf(Physics::Raycast(ray, Physics::INFINITE_DISTANCE, LayerMask::Of(tap))), "middle");
    EXPECT_EQ(NameOf(Physics::Raycast(ray, Physics::INFINITE_DISTANCE, LayerMask::GetMask({ "Tap" }))), "middle");
    EXPECT_EQ(NameOf(Physics::Raycast(ray, Physics::INFINITE_DISTANCE, LayerMask::NONE)), "nothing");
    // Every layer except the two in use: a mask that is not empty but matches none of the boxes.
    EXPECT_EQ(
        NameOf(Physics::Raycast(ray, Physics::INFINITE_DISTANCE, ~LayerMask::Of(0) & ~LayerMask::Of(tap))), "nothing");

    // The results come sorted by distance, although the boxes were created in the order middle,
    // far, near.
    const auto all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().Name(), "near");
    EXPECT_EQ(all[1].collider->gameObject().Name(), "middle");
    EXPECT_EQ(all[2].collider->gameObject().Name(), "far");

    // The nearest face is within reach exactly at its distance.
    EXPECT_EQ(NameOf(Physics::Raycast(ray, 4.5f)), "near");
    // The distance limit includes its end: 4.5 reaches the face at 4.5 and 4.49 does not.
    EXPECT_EQ(NameOf(Physics::Raycast(ray, 4.49f)), "nothing");
    EXPECT_EQ(NameOf(Physics::Raycast(Ray({ 0, 0, 0 }, { 0, 0, -1 }))), "nothing") << "behind the origin";
}

TEST_F(RaycastTest, BoxesTurnAndScaleWithTheirObject)
{
    // 4 x 1 x 1 along local x, turned a quarter about y: it lies along world z.
    BoxCollider& box = Box("beam", { 0, 0, 0 });
    box.transform().SetLocalScale({ 4, 1, 1 });
    // After the turn the beam covers -2 to 2 in z and -0.5 to 0.5 in x and y.
    box.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // A child collider offset and sized in its own units, under a scaled parent.
    engine::GameObject& parent = m_Engine.GetScene().CreateObject("parent");
    parent.transform().SetPosition({ 0, 10, 0 });
    parent.transform().SetLocalScale({ 2, 2, 2 });
    engine::GameObject& child = m_Engine.GetScene().CreateObject("child", &parent.transform());
    BoxCollider& offset = child.AddComponent<BoxCollider>();
    offset.center = { 1, 0, 0 }; // world x 2
    // The parent's scale of 2 applies to both centre and size, so in the world the box covers x 1
    // to 3, y 9.5 to 10.5 and z -1 to 1.
    offset.size = { 1, 0.5f, 1 }; // world 2 x 1 x 2

    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        const char* hit;
        float distance;
        glm::vec3 normal;
    };
    // The distances follow from the world extents: from x 10 to the beam's side at 0.5 is 9.5,
    // from z 10 to its end at 2 is 8, and from x -10 to the child's side at 1 is 11. The slanted
    // ray drops 4.5 in y, and its distance is that times the length of its direction, because
    // distance is measured in world units even when the direction given is not of unit length.
    const Case cases[] = {
        { "side of the beam", { 10, 0, 1.5f }, { -1, 0, 0 }, "beam", 9.5f, { 1, 0, 0 } },
        { "past the beam's end", { 10, 0, 2.5f }, { -1, 0, 0 }, "nothing", 0, {} },
        { "end of the beam", { 0, 0, 10 }, { 0, 0, -1 }, "beam", 8.0f, { 0, 0, 1 } },
        { "slanted onto the top", { 0, 5, 0.5f }, { 0, -1, 0.1f }, "beam", 4.5f * glm::length(glm::vec3(0, -1, 0.1f)),
            { 0, 1, 0 } },
        { "offset child from above", { 2.5f, 20, 0 }, { 0, -1, 0 }, "child", 9.5f, { 0, 1, 0 } },
        { "where the child would be without its centre", { -0.8f, 20, 0 }, { 0, -1, 0 }, "nothing", 0, {} },
        { "child's scaled side", { -10, 10, 0.9f }, { 1, 0, 0 }, "child", 11.0f, { -1, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = Physics::Raycast(Ray(c.origin, c.direction));
        ASSERT_EQ(NameOf(hit), c.hit);
        // Cases that expect "nothing" have no hit to look into.
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
            ExpectVec(hit->normal, c.normal);
            ExpectVec(hit->point, c.origin + glm::normalize(c.direction) * c.distance);
        }
    }
}

TEST_F(RaycastTest, OnlyActiveEnabledLiveCollidersAreHit)
{
    BoxCollider& near = Box("near", { 0, 0, 5 });
    Box("far", { 0, 0, 10 });
    const Ray ray({ 0, 0, 0 }, { 0, 0, 1 });

    near.gameObject().SetActive(false);
    EXPECT_EQ(NameOf(Physics::Raycast(ray)), "far");
    near.gameObject().SetActive(true);
    EXPECT_EQ(NameOf(Physics::Raycast(ray)), "near");
    near.SetEnabled(false);
    EXPECT_EQ(NameOf(Physics::Raycast(ray)), "far");
    near.SetEnabled(true);

    // An inactive parent hides its children's colliders too.
    engine::GameObject& parent = m_Engine.GetScene().CreateObject("parent");
    // The parent stands at the origin with no turn or scale, so the box stays in the ray's path
    // and only the parent's active state can change the outcome.
    near.transform().SetParent(&parent.transform());
    parent.SetActive(false);
    EXPECT_EQ(NameOf(Physics::Raycast(ray)), "far");
    parent.SetActive(true);

    engine::Destroy(near.gameObject());
    // One frame is run after Destroy before the ray is cast again; near is not used from here on.
    m_Engine.Step(1.0 / 60.0);
    EXPECT_EQ(NameOf(Physics::Raycast(ray)), "far");
}

TEST_F(RaycastTest, TheRegistryKeepsEnableOrderWhenCollidersLeaveAndComeBackBetweenReads)
{
    BoxCollider& a = Box("a", { 0, 0, 5 });
    BoxCollider& b = Box("b", { 0, 0, 6 });
    BoxCollider& c = Box("c", { 0, 0, 7 });
    auto& registry = m_Engine.Service<engine::ColliderRegistry>();
    // Joins the names in registry order. Each call is one read of the list, so what happens
    // between two calls is what the registry must settle in one go.
    auto names = [&] {
        std::string out;
        for (BoxCollider* collider : registry.Colliders()) {
            out += collider->gameObject().Name();
        }
        return out;
    };
    EXPECT_EQ(names(), "abc");
    // Left and back again before the list is read: it joins at the end, once.
    a.SetEnabled(false);
    b.SetEnabled(false);
    a.SetEnabled(true);
    // a and b both left and only a returned, so it stands behind c, which never left.
    EXPECT_EQ(names(), "ca");
    b.SetEnabled(true);
    c.SetEnabled(false);
    // Disabling a second time must change nothing. b has come back behind a, and c is gone.
    c.SetEnabled(false);
    EXPECT_EQ(names(), "ab");
}

TEST_F(RaycastTest, ARayFromInsideABoxHitsOnlyWhatLiesBeyond)
{
    Box("around", { 0, 0, 0 });
    Box("beyond", { 0, 0, 5 });
    // The ray leaves "around" through its far face at z 0.5, but that exit does not count as a
    // hit.
    EXPECT_EQ(NameOf(Physics::Raycast(Ray({ 0, 0, 0 }, { 0, 0, 1 }))), "beyond");
}

TEST_F(RaycastTest, AFlattenedBoxOrBadRayHitsNothing)
{
    BoxCollider& box = Box("flat", { 0, 0, 5 });
    // A scale of 0 in y leaves the box no thickness, and such a box is passed over even though the
    // ray runs through its plane.
    box.transform().SetLocalScale({ 1, 0, 1 });
    EXPECT_EQ(NameOf(Physics::Raycast(Ray({ 0, 0, 0 }, { 0, 0, 1 }))), "nothing");
    // The box is made whole again, so the misses below are down to the ray and the distance alone.
    box.transform().SetLocalScale({ 1, 1, 1 });
    Ray zero;
    zero.direction = glm::vec3(0.0f);
    EXPECT_EQ(NameOf(Physics::Raycast(zero)), "nothing");
    EXPECT_EQ(NameOf(Physics::Raycast(Ray({ 0, 0, 0 }, { 0, 0, 1 }), -1.0f)), "nothing");
}

TEST_F(RaycastTest, AScreenPointThroughTheCameraHitsTheBoxDrawnThere)
{
    // The centre of a 540 x 960 screen is (270, 480), which is the point used for the first ray.
    engine::Screen::SetSize(540, 960);
    engine::GameObject& cam = m_Engine.GetScene().CreateObject("camera");
    cam.transform().SetPosition({ 0, 0, -10 }); // looking along +z
    engine::Camera& camera = cam.AddComponent<engine::Camera>();
    Box("centre", { 0, 0, 0 });
    Box("upper right", { 1.5f, 2.5f, 0 });

    EXPECT_EQ(NameOf(Physics::Raycast(camera.ScreenPointToRay({ 270, 480 }))), "centre");
    // A point on the box's front face, half a unit nearer to the camera than its centre, is
    // projected to the screen and then turned back into a ray, which must meet the same box.
    const glm::vec3 screen = camera.WorldToScreenPoint({ 1.5f, 2.5f, -0.5f });
    EXPECT_GT(screen.x, 270.0f);
    EXPECT_LT(screen.y, 480.0f) << "screen y runs down";
    EXPECT_EQ(NameOf(Physics::Raycast(camera.ScreenPointToRay({ screen.x, screen.y }))), "upper right");
    EXPECT_EQ(NameOf(Physics::Raycast(camera.ScreenPointToRay({ 10, 950 }))), "nothing");
}

TEST(LayerMaskTest, NamesAndMasks)
{
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::LayerToName(LayerMask::NameToLayer("Tap")), "Tap");
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::Of(31), 0x80000000u);
    // A mask has 32 bits, for layers 0 to 31. A layer outside that range gives the empty mask
    // instead of a shift by an invalid amount.
    EXPECT_EQ(LayerMask::Of(32), LayerMask::NONE);
    EXPECT_EQ(LayerMask::Of(-1), LayerMask::NONE);

    engine::Log::SetPrinting(false);
    // Counts messages above or below Info alike. The subscription starts after the lookup of
    // "Nope" above, so that lookup has no part in the count.
    int problems = 0;
    auto sub = engine::Log::OnMessage().Subscribe(
        [&](engine::LogLevel level, const std::string&) { problems += level != engine::LogLevel::Info ? 1 : 0; });
    LayerMask::SetLayerName(9, "Boxes");
    // An unknown name is reported and adds no bit; the names that are known still make up the
    // mask.
    EXPECT_EQ(LayerMask::GetMask({ "Boxes", "Default", "Nope" }), LayerMask::Of(9) | LayerMask::Of(0));
    LayerMask::SetLayerName(40, "Out of range");
    engine::Log::SetPrinting(true);
    EXPECT_EQ(problems, 2) << "the unknown name and the bad layer are reported";
    EXPECT_EQ(LayerMask::NameToLayer("Out of range"), -1);
}

} // namespace
