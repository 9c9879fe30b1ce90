#include "engine/gfx/GlApi.h"

#include <SDL2/SDL.h>

namespace engine::gl {

#define ZZ_GL_DEFINE(type, name) type name = nullptr;
ZZ_GL_FUNCTIONS(ZZ_GL_DEFINE)
#undef ZZ_GL_DEFINE

bool Load(const char** missing)
{
// A type cannot be parenthesised as a template argument.
// NOLINTBEGIN(bugprone-macro-parentheses)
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
    // NOLINTEND(bugprone-macro-parentheses)
    return true;
}

} // namespace engine::gl
