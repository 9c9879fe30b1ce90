#pragma once
// The OpenGL 3.3 core (or OpenGL ES 3.0) renderer. It needs a current GL context when it is
// created and for every frame; GlSurface makes one. Install it as the Renderer service:
//   engine.InstallService<Renderer>(std::make_unique<GlRenderer>(engine));
//
// Look: one directional light, hemisphere ambient, a soft specular highlight, a vertical
// background gradient from the main camera's two colours. The scene is drawn into an
// offscreen multisampled framebuffer, resolved, then copied to the window; Screenshot and
// ReadPixels read the resolved copy, so they work at any time after a frame. With
// Options::drawToWindow a frame without multisampling is drawn into the window itself, and
// they read the window's back buffer: right after a frame, before the window is swapped.

#include <memory>

#include "engine/gfx/Renderer.h"

namespace engine {

class GlRenderer : public Renderer {
public:
    struct Options {
        // Samples per pixel: 0 or 1 no multisampling, 2, 4, ...; AUTO_MSAA chooses from the
        // GL renderer's name (AutoMsaaSamples).
        int msaaSamples = AUTO_MSAA;
        // Without multisampling, draw straight into the window's framebuffer: no offscreen
        // frame and no copy of it to the window (on a software renderer a pass over every
        // pixel; in a browser about a third of a frame), but nothing kept for ReadPixels and
        // Screenshot once the window is swapped.
        bool drawToWindow = false;
    };
    static constexpr int AUTO_MSAA = -1;
    // The automatic choice: 4 on a GPU; none on a software rasteriser (llvmpipe, softpipe,
    // SwiftShader, ...), which pays for every sample on the CPU (llvmpipe runs 2x as 4x, at
    // about twice the cost of a frame without).
    static constexpr int GPU_MSAA = 4;
    static constexpr int SOFTWARE_MSAA = 0;
    static int AutoMsaaSamples(const char* glRenderer);
    // True for a renderer that draws on the CPU, by its GL_RENDERER name (in a browser, the
    // unmasked name: WebGL's own says only "WebKit WebGL").
    static bool IsSoftwareRenderer(const char* glRenderer);

    explicit GlRenderer(Engine& engine);
    GlRenderer(Engine& engine, Options options);
    ~GlRenderer() override;

    void RenderFrame() override;
    bool IsDrawing() const override { return true; }
    bool Screenshot(const std::string& pngPath) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    // Blocks until the GPU has finished everything submitted (for timing).
    void Finish();
    // Samples per pixel of the scene framebuffer (0: none); known once the renderer exists.
    int Samples() const;

    // Light of the scene: direction the light travels (world), colour and strength.
    void SetLight(const glm::vec3& direction, const glm::vec3& color, float intensity);

private:
    struct State;
    std::unique_ptr<State> m_State;
};

} // namespace engine
