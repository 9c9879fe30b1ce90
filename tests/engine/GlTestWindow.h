#pragma once
// A hidden GL window shared by a suite of drawing tests, and an engine that draws into it with
// the GL renderer, without multisampling so that the checks see exact pixels.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/Screen.h"

namespace gltest {

class GlTestWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine::GlSurface::Options o;
        o.hidden = true;
        o.vsync = 0;
        s_Surface = engine::GlSurface::Create(o, &s_Error);
    }
    static void TearDownTestSuite() { s_Surface.reset(); }

    // A fresh engine drawing with the GL renderer on a 540 x 960 screen; the test is skipped
    // where no GL context can be had.
    void SetUp() override
    {
        if (!s_Surface) {
            GTEST_SKIP() << "no GL context in this environment: " << s_Error;
        }
        s_Surface->MakeCurrent();
        engine::Screen::SetSize(540, 960);
        m_Engine = std::make_unique<engine::Engine>();
        engine::GlRenderer::Options options;
        options.msaaSamples = 0; // exact pixels for the checks
        m_Renderer
            = &m_Engine->InstallService<engine::Renderer>(std::make_unique<engine::GlRenderer>(*m_Engine, options));
        ASSERT_TRUE(m_Renderer->IsDrawing());
    }
    void TearDown() override { m_Engine.reset(); }

    static inline std::unique_ptr<engine::GlSurface> s_Surface;
    static inline std::string s_Error;
    std::unique_ptr<engine::Engine> m_Engine;
    engine::Renderer* m_Renderer = nullptr;
};

} // namespace gltest
