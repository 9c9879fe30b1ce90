#include "engine/gfx/GlApi.h"

#include <algorithm>
#include <string>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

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

namespace {

std::string ShaderLog(GLuint object, bool program)
{
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log;
}

GLuint CompileShader(GLenum type, const char* body, bool gles, const char* name)
{
    const std::string header
        = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const std::string source = header + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error(std::string("Shader ") + name + " does not compile: " + ShaderLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, bool gles, const char* name)
{
    GLuint v = CompileShader(GL_VERTEX_SHADER, vertexBody, gles, name);
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fragmentBody, gles, name);
    if (!v || !f) {
        if (v) {
            glDeleteShader(v);
        }
        if (f) {
            glDeleteShader(f);
        }
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error(std::string("Shader ") + name + " does not link: " + ShaderLog(program, true));
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine::gl
