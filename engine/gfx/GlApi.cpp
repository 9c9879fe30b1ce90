#include "engine/gfx/GlApi.h"

#include <SDL2/SDL.h>

namespace engine::gl {

#define ZZ_GL_DEFINE(type, name) type name = nullptr;
ZZ_GL_FUNCTIONS(ZZ_GL_DEFINE)
#undef ZZ_GL_DEFINE

bool Load(const char** missing)
{
#define ZZ_GL_LOAD(type, name)                                                                                         \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                                       \
    if (!name) {                                                                                                       \
        if (missing) {                                                                                                 \
            *missing = #name;                                                                                          \
        }                                                                                                              \
        return false;                                                                                                  \
    }
    ZZ_GL_FUNCTIONS(ZZ_GL_LOAD)
#undef ZZ_GL_LOAD
    return true;
}

} // namespace engine::gl
