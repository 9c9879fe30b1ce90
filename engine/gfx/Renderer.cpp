/*
 * Ties drawing to the engine's Render phase through a hook that calls the virtual RenderFrame, and
 * supplies base versions of the other calls that store nothing and report failure.
 */
#include "engine/gfx/Renderer.h"

#include "engine/core/Log.h"

namespace engine {

Renderer::Renderer(Engine& engine)
    : m_Engine(engine)
    , m_Hook(engine.AddHook(FramePhase::Render, [this] {
        // Clearing comes after drawing, or this frame's billboards would be lost.
        RenderFrame();
        m_Billboards.clear();
    }))
{ }

Renderer::~Renderer() = default;

void Renderer::SubmitBillboards(std::span<const BillboardInstance> billboards)
{
    // The null renderer keeps nothing: headless particle runs must not grow memory.
    if (IsDrawing()) {
        m_Billboards.insert(m_Billboards.end(), billboards.begin(), billboards.end());
    }
}

bool Renderer::Screenshot(const std::string& pngPath)
{
    Log::Warning("Screenshot " + pngPath + " not written: the renderer does not draw (headless run).");
    return false;
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>&, int&, int&)
{
    return false;
}

} // namespace engine
