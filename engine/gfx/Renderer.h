#pragma once
// The renderer service. Engine::Get().Service<Renderer>() gives the null renderer unless the
// app installed a GL one (GlRenderer): the null renderer accepts every call and draws nothing,
// so headless runs and tests need no GPU.
//
// A frame is drawn in the engine's Render phase: background gradient of the main camera, the
// opaque renderers (instanced by mesh and material state), the transparent ones back to front,
// the billboards submitted during the frame, then OnOverlay (the UI) with the GL context
// current. The caller swaps buffers afterwards (Platform::RunFrame).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"

namespace engine {

// A camera-facing quad (particles). Size is the full width in world units; rotation in
// radians about the view direction; colour is straight (not premultiplied) alpha.
struct BillboardInstance {
    glm::vec3 position { 0.0f };
    float size = 1.0f;
    float rotation = 0.0f;
    glm::vec4 color { 1.0f };
};

struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int visibleRenderers = 0;
};

class Renderer : public EngineService {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    // Draws one frame of the current scene (called by the Render hook).
    virtual void RenderFrame() { }
    // True for renderers that really draw.
    virtual bool IsDrawing() const { return false; }

    // Billboards for the frame being built; they are drawn by the next RenderFrame and then
    // forgotten. Submit again every frame.
    virtual void SubmitBillboards(std::span<const BillboardInstance> billboards);

    // Writes the last drawn frame (UI included) to a PNG file. False, with a warning logged,
    // when nothing was drawn or the file cannot be written.
    virtual bool Screenshot(const std::string& pngPath);
    // The last drawn frame as RGBA8 rows, top row first. False when nothing was drawn.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    // Counts of the last frame drawn.
    const RenderStats& Stats() const { return m_Stats; }

    // Raised after the 3D scene and before the buffer swap, with the GL context current and
    // the frame's framebuffer bound, viewport set to the screen. Not raised by the null renderer.
    Notification<> OnOverlay;

protected:
    Engine& m_Engine;
    RenderStats m_Stats;
    std::vector<BillboardInstance> m_Billboards;

private:
    Subscription m_Hook;
};

using NullRenderer = Renderer;

} // namespace engine
