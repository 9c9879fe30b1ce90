/*
 * Checks that a camera's conversions between world, screen and clip space agree with each other
 * and with its transform. The fixture sets a 540 by 960 screen and a slanted view, so the screen
 * centre is (270, 480) and the view lines up with no world axis. Screen points hold pixels in x
 * and y, with y growing downwards, and depth along the camera's forward in z. The last test covers
 * how the main camera is chosen.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"

using namespace engine;

namespace {

class CameraMath : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen::SetSize(540, 960);
        auto& o = m_Engine.GetScene().CreateObject("Camera");
        m_Camera = &o.AddComponent<Camera>();
        o.transform().SetPosition({ 3.0f, 8.0f, -10.0f });
        o.transform().SetRotation(Camera::LookRotation(glm::vec3(-0.3f, -0.6f, 1.0f)));
    }
    Engine m_Engine;
    Camera* m_Camera = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraMath, WorldToScreenAndBackRoundTrips)
{
    const glm::vec3 points[] = { { 0, 0, 0 }, { 1.5f, 2.4f, -0.5f }, { -4, 0, 6 }, { 2, -1, 3 } };
    for (const glm::vec3& p : points) {
        const glm::vec3 s = m_Camera->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0.0f);
        ExpectNear(m_Camera->ScreenToWorldPoint(s), p, 1e-3f);
        // The screen ray through the point's pixel passes through the point.
        const Ray ray = m_Camera->ScreenPointToRay(glm::vec2(s));
        // The direction has unit length, so this dot is the distance to the ray's closest point to
        // p. If the ray misses p, the comparison below shows by how much.
        const float along = glm::dot(p - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(along), p, 1e-3f);
    }
}

TEST_F(CameraMath, ScreenAxesFollowTheCamera)
{
    const Transform& t = m_Camera->transform();
    const Ray centre = m_Camera->ScreenPointToRay({ 270.0f, 480.0f });
    ExpectNear(centre.direction, t.Forward(), 1e-4f);
    const glm::vec3 ahead = t.Position() + t.Forward() * 10.0f;
    ExpectNear(m_Camera->WorldToScreenPoint(ahead), glm::vec3(270.0f, 480.0f, 10.0f), 1e-3f);
    // Right on screen is the camera's Right(); up on screen (smaller y) is its Up().
    const glm::vec3 right = m_Camera->WorldToScreenPoint(ahead + t.Right());
    const glm::vec3 up = m_Camera->WorldToScreenPoint(ahead + t.Up());
    EXPECT_GT(right.x, 270.0f);
    EXPECT_NEAR(right.y, 480.0f, 1e-3f);
    EXPECT_LT(up.y, 480.0f);
    EXPECT_NEAR(up.x, 270.0f, 1e-3f);
    // The top edge of the screen is half the vertical field of view above the centre.
    const Ray top = m_Camera->ScreenPointToRay({ 270.0f, 0.0f });
    // Pixel row 0 is the top edge, and the angle between two unit vectors is the arc cosine of
    // their dot, in radians until converted.
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, t.Forward()))), m_Camera->fieldOfView * 0.5f, 1e-2f);
}

TEST_F(CameraMath, PointBehindTheCameraHasNegativeDepth)
{
    const Transform& t = m_Camera->transform();
    EXPECT_NEAR(m_Camera->WorldToScreenPoint(t.Position() - t.Forward() * 5.0f).z, -5.0f, 1e-4f);
}

TEST_F(CameraMath, ProjectionMatchesWorldToScreen)
{
    const glm::vec3 p(1.0f, 0.5f, 2.0f);
    const glm::vec4 clip = m_Camera->ViewProjectionMatrix() * glm::vec4(p, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const glm::vec3 s = m_Camera->WorldToScreenPoint(p);
    // Maps -1..1 onto 0..540, so 0 lands on 270. The y line below subtracts instead, because clip
    // space grows upwards and screen rows grow downwards.
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540.0f, s.x, 1e-2f);
    EXPECT_NEAR((0.5f - ndc.y * 0.5f) * 960.0f, s.y, 1e-2f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
}

TEST_F(CameraMath, MainPrefersTheTaggedActiveCamera)
{
    EXPECT_EQ(Camera::Main(), m_Camera);
    auto& tagged = m_Engine.GetScene().CreateObject("Tagged");
    tagged.SetTag("MainCamera");
    auto& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &main);
    // An inactive object loses its claim despite the tag, and the untagged camera takes over.
    // Disabling that component too leaves no candidate, which gives null.
    tagged.SetActive(false);
    EXPECT_EQ(Camera::Main(), m_Camera);
    m_Camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

} // namespace
