#pragma once
// Draws every active canvas over the 3D scene with Dear ImGui (drawn by ImGuiGl).
//
// Create it once the GL renderer is installed (window mode):
//   engine.InstallService<Renderer>(std::make_unique<GlRenderer>(engine));
//   engine.Service<UiRenderer>();
// It then draws in the renderer's OnOverlay, canvases in sortOrder, each element in hierarchy
// order on ImGui's background draw list. With the null renderer (headless) it stays idle and
// touches no GL; UI logic and input work the same either way.
//
// Fonts: Roboto Medium and Bold from fonts-roboto, found at run time; otherwise the font
// fc-match names for "Roboto" / "sans-serif", otherwise DejaVu Sans. With none of them an
// error naming the missing package is logged once and labels are not drawn. A label's glyphs
// are drawn into the font atlas before the first frame that shows it (engine/ui/GlyphAtlas).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"

namespace engine {

class UiRenderer : public EngineService {
public:
    explicit UiRenderer(Engine& engine);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // True when ImGui is set up on a drawing renderer.
    bool IsDrawing() const;
    // True when a TrueType font was loaded (labels are drawn).
    bool HasFont() const;
    // Triangles of the last UI frame drawn.
    std::int64_t Triangles() const;

    // The path of the UI font file (bold or regular weight), or empty when none is found.
    static std::string FindFontFile(bool bold);

private:
    void DrawOverlay();

    struct State;
    Engine& m_Engine;
    std::unique_ptr<State> m_State;
    Subscription m_Overlay;
};

} // namespace engine
