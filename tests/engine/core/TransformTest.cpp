/*
 * Builds small object hierarchies in a live engine scene and checks local and world poses against
 * values worked out by hand. Each test gets its own engine from the fixture, creates objects
 * through Make, and mostly sets a pose by one route, local or world, to read it back by the other.
 * No frame is stepped, so results have to be right straight after each setter. The expected
 * numbers rely on positive yaw turning +z towards +x and +x towards -z.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"

using engine::Transform;

namespace {

constexpr float EPS = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
    EXPECT_NEAR(actual.z, expected.z, EPS) << what;
}

// Same rotation (q and -q are the same).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b)
{
    // For unit quaternions the dot is the cosine of half the angle between them, so EPS lets about
    // 1.6 degrees pass here. The absolute value folds -1, the result for q against -q, onto 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, EPS);
}

glm::quat Yaw(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

class Transforms : public ::testing::Test {
protected:
    // Tests hold the returned reference across later Make calls, so creating objects must not move
    // existing transforms.
    Transform& Make(const char* name, Transform* parent = nullptr)
    {
        return m_Engine.GetScene().CreateObject(name, parent).transform();
    }
    engine::Engine m_Engine;
};

TEST_F(Transforms, WorldPoseComposesParentPositionRotationAndScale)
{
    Transform& parent = Make("P");
    parent.SetLocalPosition({ 1, 2, 3 });
    parent.SetLocalRotation(Yaw(90));
    parent.SetLocalScale(glm::vec3(2));
    Transform& child = Make("C", &parent);
    child.SetLocalPosition({ 1, 0, 0 });
    child.SetLocalRotation(Yaw(90));

    ExpectNear(child.Position(), { 1, 2, 1 }); // +x scaled by 2, turned a quarter to -z
    ExpectSameRotation(child.Rotation(), Yaw(180));
    ExpectNear(child.LossyScale(), glm::vec3(2));
    ExpectNear(child.TransformPoint({ 0, 0, 1 }), child.Position() + glm::vec3(0, 0, -2));
    ExpectNear(parent.InverseTransformPoint(child.Position()), { 1, 0, 0 });

    // Setting the world pose writes the matching local pose.
    child.SetPosition({ 5, 2, 3 });
    // Undoes the parent in reverse order: (5,2,3) less (1,2,3) is (4,0,0), turning back 90 degrees
    // gives (0,0,4), and halving gives (0,0,2).
    ExpectNear(child.LocalPosition(), { 0, 0, 2 });
    ExpectNear(child.Position(), { 5, 2, 3 });
    child.SetRotation(Yaw(0));
    // The parent already turns by 90, so a world yaw of 0 needs -90 locally.
    ExpectSameRotation(child.LocalRotation(), Yaw(-90));
    ExpectNear(child.InverseTransformDirection(child.TransformDirection({ 0.3f, 0.4f, 0.5f })), { 0.3f, 0.4f, 0.5f });
}

TEST_F(Transforms, ReparentingKeepsTheWorldPoseOrTheLocalPoseAsAsked)
{
    Transform& a = Make("A");
    a.SetLocalPosition({ 10, 0, 0 });
    a.SetLocalRotation(Yaw(90));
    a.SetLocalScale(glm::vec3(2));
    Transform& b = Make("B");
    b.SetLocalPosition({ 0, 5, 0 });
    Transform& c = Make("C");
    c.SetPosition({ 1, 2, 3 });
    c.SetRotation(Yaw(30));
    c.SetLocalScale(glm::vec3(4));

    c.SetParent(&a, true);
    ExpectNear(c.Position(), { 1, 2, 3 });
    ExpectSameRotation(c.Rotation(), Yaw(30));
    // The parent doubles sizes, so the local scale has to drop from 4 to 2 for this to hold.
    ExpectNear(c.LossyScale(), glm::vec3(4));
    EXPECT_EQ(c.Parent(), &a);
    ASSERT_EQ(a.ChildCount(), 1u);

    c.SetParent(&b, true); // from one parent to another
    EXPECT_EQ(a.ChildCount(), 0u);
    ExpectNear(c.Position(), { 1, 2, 3 });
    ExpectSameRotation(c.Rotation(), Yaw(30));

    glm::vec3 local = c.LocalPosition();
    // Keeping the local pose moves the object in the world. Under b the local position was
    // (1,-3,3); a doubles it to (2,-6,6), turns it to (6,-6,-2) and shifts it to (16,-6,-2).
    c.SetParent(&a, false);
    ExpectNear(c.LocalPosition(), local);
    ExpectNear(c.Position(), a.TransformPoint(local));

    c.SetParent(nullptr, true);
    ExpectNear(c.Position(), a.TransformPoint(local));
    EXPECT_EQ(c.Root(), &c);
}

TEST_F(Transforms, ReparentingUnderADescendantIsRefused)
{
    Transform& a = Make("A");
    Transform& b = Make("B", &a);
    Transform& c = Make("C", &b);
    EXPECT_THROW(a.SetParent(&c), std::invalid_argument);
    EXPECT_THROW(a.SetParent(&a), std::invalid_argument);
    // A refused call must leave the tree as it was; a loop of parents would have no root.
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(c.Root(), &a);
    EXPECT_TRUE(c.IsChildOf(a));
    EXPECT_FALSE(a.IsChildOf(c));
    EXPECT_EQ(a.Find("B/C"), &c);
    // Each name in a path is matched against direct children, so a grandchild is not found by its
    // bare name.
    EXPECT_EQ(a.Find("C"), nullptr);
}

TEST_F(Transforms, DirectionsFollowTheRotation)
{
    struct Case {
        glm::vec3 euler;
        glm::vec3 right, up, forward;
    };
    const Case cases[] = {
        { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
        { { 0, 90, 0 }, { 0, 0, -1 }, { 0, 1, 0 }, { 1, 0, 0 } },
        { { 0, 180, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, 0, -1 } },
        { { -90, 0, 0 }, { 1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 } },
        { { 0, 0, 90 }, { 0, 1, 0 }, { -1, 0, 0 }, { 0, 0, 1 } },
    };
    Transform& parent = Make("P");
    Transform& t = Make("T", &parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        // Each row turns about one axis at most, so the expected axes do not depend on the order
        // in which Euler angles are combined.
        t.SetLocalEulerAngles(c.euler);
        ExpectNear(t.Right(), c.right, "right");
        ExpectNear(t.Up(), c.up, "up");
        ExpectNear(t.Forward(), c.forward, "forward");
        // A turned parent turns them too.
        parent.SetLocalRotation(Yaw(90));
        ExpectNear(t.Forward(), Yaw(90) * c.forward, "forward under a parent");
        // Without this reset the next row's world axes would carry the parent's 90 degrees.
        parent.SetLocalRotation(Yaw(0));
    }
}

TEST_F(Transforms, RotateAroundMovesAndTurnsAboutAWorldPoint)
{
    struct Case {
        glm::vec3 start, point, axis;
        float degrees;
        glm::vec3 end;
    };
    const Case cases[] = {
        { { 2, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, 90, { 1, 0, -1 } },
        { { 2, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, -90, { 1, 0, 1 } },
        { { 0, 0, 5 }, { 0, 0, 0 }, { 0, 2, 0 }, 180, { 0, 0, -5 } }, // the axis need not be unit length
        { { 3, 3, 3 }, { 3, 3, 3 }, { 1, 0, 0 }, 45, { 3, 3, 3 } },
        { { 1, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, 90, { 1, 0, 0 } }, // no axis: nothing moves
    };
    for (const Case& c : cases) {
        // A new object for each row starts unrotated, so its final rotation is that row's turn
        // alone.
        Transform& t = Make("T");
        t.SetPosition(c.start);
        // In the first row the offset from the point is (1,0,0); 90 degrees of yaw make it
        // (0,0,-1), and adding the point gives (1,0,-1).
        t.RotateAround(c.point, c.axis, c.degrees);
        ExpectNear(t.Position(), c.end);
        // A zero axis cannot be normalized, so that row checks the position only.
        if (glm::length(c.axis) > 0) {
            ExpectSameRotation(t.Rotation(), glm::angleAxis(glm::radians(c.degrees), glm::normalize(c.axis)));
        }
    }

    // Under a turned, scaled parent the world result is the same.
    Transform& parent = Make("P");
    parent.SetLocalPosition({ 4, 0, 0 });
    parent.SetLocalRotation(Yaw(45));
    parent.SetLocalScale(glm::vec3(3));
    Transform& t = Make("T", &parent);
    t.SetPosition({ 2, 0, 0 });
    t.RotateAround({ 1, 0, 0 }, { 0, 1, 0 }, 90);
    ExpectNear(t.Position(), { 1, 0, -1 });
    ExpectSameRotation(t.Rotation(), Yaw(45 + 90)); // it started with the parent's turn
}

TEST_F(Transforms, SiblingIndexOrdersChildren)
{
    Transform& p = Make("P");
    Transform& a = Make("a", &p);
    Transform& b = Make("b", &p);
    Transform& c = Make("c", &p);
    c.SetSiblingIndex(0);
    EXPECT_EQ(p.GetChild(0), &c);
    EXPECT_EQ(p.GetChild(1), &a);
    // An index past the end means last place: c, a, b becomes c, b, a, which leaves b at 1.
    a.SetSiblingIndex(99);
    EXPECT_EQ(p.GetChild(2), &a);
    EXPECT_EQ(b.SiblingIndex(), 1u);
}

} // namespace
