#include "engine/gfx/GlSurface.h"

#include <cstdlib>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool HaveDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

void SetContextAttributes(bool gles)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

} // namespace

std::unique_ptr<GlSurface> GlSurface::Create(const Options& options, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::unique_ptr<GlSurface> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    std::unique_ptr<GlSurface> surface(new GlSurface());
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!HaveDisplay()) {
            // Without a display SDL would try X11 first and fail; the offscreen driver renders
            // through EGL on its own. An explicit choice by the user is kept.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return fail(std::string("SDL video could not start: ") + SDL_GetError());
        }
        surface->m_OwnsVideo = true;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
    std::string reasons;
#ifdef __EMSCRIPTEN__
    // A browser has WebGL 2 alone: asking for GL 3.3 first cost a window that was thrown away.
    constexpr bool KINDS[] = { true };
#else
    constexpr bool KINDS[] = { false, true };
#endif
    for (bool gles : KINDS) {
        SetContextAttributes(gles);
        SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
            options.width, options.height, flags);
        if (!window) {
            reasons += std::string(gles ? " GLES 3.0 window: " : " GL 3.3 window: ") + SDL_GetError() + ";";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            reasons += std::string(gles ? " GLES 3.0 context: " : " GL 3.3 core context: ") + SDL_GetError() + ";";
            SDL_DestroyWindow(window);
            continue;
        }
        surface->m_Window = window;
        surface->m_Context = context;
        surface->m_Gles = gles;
        break;
    }
    if (!surface->m_Window) {
        return fail("no OpenGL context:" + reasons);
    }
    surface->MakeCurrent();
    surface->SetSwapInterval(options.vsync);
    return surface;
}

GlSurface::~GlSurface()
{
    if (m_Context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    }
    if (m_Window) {
        SDL_DestroyWindow(m_Window);
    }
    if (m_OwnsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GlSurface::DrawableSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(m_Window, &width, &height);
}

void GlSurface::SetSize(int width, int height)
{
    SDL_SetWindowSize(m_Window, width, height);
}

void GlSurface::MakeCurrent()
{
    SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context));
}

void GlSurface::Swap()
{
    SDL_GL_SwapWindow(m_Window);
}

void GlSurface::SetSwapInterval(int interval)
{
    // Adaptive vsync is not everywhere; fall back to plain vsync, then to none.
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval != 0) {
        if (SDL_GL_SetSwapInterval(1) != 0) {
            SDL_GL_SetSwapInterval(0);
        }
    }
}

} // namespace engine
