#include "engine/gfx/GlApi.h"

#include <algorithm>
#include <string>
#include <utility>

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

GLuint StartShader(GLenum type, const char* body, bool gles)
{
    const std::string header
        = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const std::string source = header + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

bool Compiled(GLuint shader, const char* name)
{
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error(std::string("Shader ") + name + " does not compile: " + ShaderLog(shader, false));
    }
    return ok != 0;
}

} // namespace

PendingProgram StartProgram(const char* vertexBody, const char* fragmentBody, bool gles, const char* name)
{
    PendingProgram pending;
    pending.name = name;
    pending.vertex = StartShader(GL_VERTEX_SHADER, vertexBody, gles);
    pending.fragment = StartShader(GL_FRAGMENT_SHADER, fragmentBody, gles);
    pending.program = glCreateProgram();
    glAttachShader(pending.program, pending.vertex);
    glAttachShader(pending.program, pending.fragment);
    glLinkProgram(pending.program);
    return pending;
}

GLuint FinishProgram(PendingProgram& pending)
{
    GLuint program = std::exchange(pending.program, 0);
    const GLuint vertex = std::exchange(pending.vertex, 0);
    const GLuint fragment = std::exchange(pending.fragment, 0);
    const bool vertexOk = Compiled(vertex, pending.name);
    const bool fragmentOk = Compiled(fragment, pending.name);
    bool ok = vertexOk && fragmentOk;
    if (ok) {
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        ok = linked != 0;
        if (!ok) {
            Log::Error(std::string("Shader ") + pending.name + " does not link: " + ShaderLog(program, true));
        }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, bool gles, const char* name)
{
    PendingProgram pending = StartProgram(vertexBody, fragmentBody, gles, name);
    return FinishProgram(pending);
}

} // namespace engine::gl
