#pragma once
// A window with a current OpenGL context: OpenGL 3.3 core where available, else OpenGL ES 3.0.
// Used by the platform for the game window and by tests and tools for hidden drawing
// surfaces. With no display (DISPLAY and WAYLAND_DISPLAY unset) SDL's offscreen video driver
// is chosen, which renders through EGL without any window system.

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class GlSurface {
public:
    struct Options {
        std::string title = "Zezod";
        int width = 540; // window size in screen coordinates
        int height = 960;
        bool hidden = false;
        bool resizable = true;
        int vsync = 1; // swap interval
    };

    // Nullptr with the reason in error when no context can be made.
    static std::unique_ptr<GlSurface> Create(const Options& options, std::string* error = nullptr);
    ~GlSurface();
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    SDL_Window* Window() const { return m_Window; }
    void* Context() const { return m_Context; }
    bool IsGles() const { return m_Gles; }
    // Size of the drawable in pixels (larger than the window size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    // Resizes the window (screen coordinates).
    void SetSize(int width, int height);
    void MakeCurrent();
    void Swap();
    void SetSwapInterval(int interval);

private:
    GlSurface() = default;

    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_Gles = false;
    bool m_OwnsVideo = false;
};

} // namespace engine
