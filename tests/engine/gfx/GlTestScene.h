/*
 * Gives drawing tests a scene with one tagged camera, and the means to place bricks, draw a frame
 * and read colours back by window pixel or by world position. SetUp makes the camera, the test
 * adds its objects, and Draw fills m_Pixels, m_Width and m_Height. Pixel and PixelAt read that
 * stored frame, so they need a Draw before them and show nothing of later changes.
 */
#pragma once
// Small scenes for the drawing tests, on the hidden window the suite shares.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../GlTestWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Screen.h"

namespace gfxtest {

class GlScene : public gltest::GlTestWindow {
protected:
    void SetUp() override
    {
        GlTestWindow::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked about here before m_Engine is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto& camObject = m_Engine->GetScene().CreateObject("Main Camera");
        camObject.SetTag("MainCamera");
        m_Camera = &camObject.AddComponent<engine::Camera>();
        LookFrom(glm::vec3(0.0f, 7.0f, -12.0f), glm::vec3(0.0f, 0.6f, 0.0f));
    }
    void LookFrom(const glm::vec3& eye, const glm::vec3& target)
    {
        m_Camera->transform().SetPosition(eye);
        m_Camera->transform().SetRotation(engine::Camera::LookRotation(target - eye));
    }

    engine::MeshRenderer& AddBrick(int sx, int sz, const glm::vec3& position, const engine::MaterialPtr& material)
    {
        auto& o = m_Engine->GetScene().CreateObject("Brick");
        o.transform().SetPosition(position);
        return o.AddComponent<engine::MeshRenderer>(engine::MeshFactory::Brick(sx, sz), material);
    }

    // Draws one frame and reads it back.
    void Draw()
    {
        m_Engine->Step(1.0 / 60.0);
        ASSERT_TRUE(m_Renderer->ReadPixels(m_Pixels, m_Width, m_Height));
    }
    glm::ivec3 Pixel(glm::vec2 px) const
    {
        const int x = std::clamp(static_cast<int>(px.x), 0, m_Width - 1);
        const int y = std::clamp(static_cast<int>(px.y), 0, m_Height - 1);
        // Four bytes per pixel, row after row: at width 540, pixel (2, 1) starts at (540 + 2) * 4
        // = 2168. The fourth byte is left out.
        const std::size_t i = (static_cast<std::size_t>(y) * m_Width + x) * 4;
        return { m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2] };
    }
    glm::ivec3 PixelAt(const glm::vec3& world) const { return Pixel(glm::vec2(m_Camera->WorldToScreenPoint(world))); }

    engine::Camera* m_Camera = nullptr;
    std::vector<std::uint8_t> m_Pixels;
    int m_Width = 0;
    int m_Height = 0;
};

} // namespace gfxtest
