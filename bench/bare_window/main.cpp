// The floor for the game's start-up figures (bench/startup.cpp): a bare SDL + OpenGL program
// that opens a window of the game's size with the game's context attributes, clears it,
// presents it, tells its parent so, and ends. It links SDL and GL only, so what the game pays
// beyond it is the game's own.
//
//   bench_bare_window [--width W] [--height H] [--frames N] [--report FD]
// --frames N clears and presents N frames (default 1); --report FD writes one line
// {"ev":"first_frame"} to that file descriptor after the first present.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <GL/gl.h>
#include <SDL2/SDL.h>

int main(int argc, char** argv)
{
    int width = 540;
    int height = 960;
    int frames = 1;
    int report = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--width") == 0) {
            width = value;
        } else if (std::strcmp(argv[i], "--height") == 0) {
            height = value;
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = value;
        } else if (std::strcmp(argv[i], "--report") == 0) {
            report = value;
        } else {
            std::fprintf(stderr, "bench_bare_window: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bench_bare_window: SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bench_bare_window: no GL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) { }
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (frame == 0 && report >= 0) {
            const char line[] = "{\"ev\":\"first_frame\"}\n";
            if (write(report, line, sizeof line - 1) < 0) {
                return 1;
            }
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
