#include "engine/ui/ImGuiGl.h"

#include <cstddef>
#include <cstdint>

#include <imgui.h>

#include "engine/gfx/GlApi.h"

namespace engine {

using namespace gl;

namespace {

const char* VERTEX_SHADER = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition.xy, 0.0, 1.0);
}
)";

#ifdef __EMSCRIPTEN__
// WebGL has no texture swizzle: the font texture holds the glyphs' coverage in its red channel
// alone (uCoverage 1), read as white with that coverage in alpha; pictures are drawn as they are.
const char* FRAGMENT_SHADER = R"(
uniform sampler2D uTexture;
uniform float uCoverage;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv.st);
    fragColor = vColor * (uCoverage > 0.5 ? vec4(1.0, 1.0, 1.0, texel.r) : texel);
}
)";
#else
const char* FRAGMENT_SHADER = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv.st);
}
)";
#endif

// Points the vertex attributes at the vertex buffer, firstVertex vertices in (GLES has no
// base-vertex draw, so a draw list of more than 64K vertices is drawn in parts this way).
void PointAttributes(std::size_t firstVertex)
{
    const std::size_t base = firstVertex * sizeof(ImDrawVert);
    constexpr auto STRIDE = static_cast<GLsizei>(sizeof(ImDrawVert));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(
        2, 4, GL_UNSIGNED_BYTE, GL_TRUE, STRIDE, reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
}

} // namespace

ImGuiGl::~ImGuiGl()
{
    Shutdown();
}

bool ImGuiGl::Init(bool gles)
{
    Shutdown();
    const PendingProgram started = StartProgram(VERTEX_SHADER, FRAGMENT_SHADER, gles, "UI");
    m_Pending = { started.program, started.vertex, started.fragment };

    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glGenBuffers(1, &m_Ibo);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
    }
    PointAttributes(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "zezod-gl";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    glGenTextures(1, &m_FontTexture);
    glBindTexture(GL_TEXTURE_2D, m_FontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#ifndef __EMSCRIPTEN__
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
    glBindTexture(GL_TEXTURE_2D, 0);
    UploadFontAtlas();
    return true;
}

void ImGuiGl::UploadFontAtlas()
{
    if (!m_FontTexture) {
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The coverage alone, a quarter of the memory (in the browser a quarter of the upload and no
    // RGBA copy: 30-90 ms of its start), sampled as white with it in alpha: the same values as
    // the white RGBA form.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    glBindTexture(GL_TEXTURE_2D, m_FontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(m_FontTexture)));
}

void ImGuiGl::Shutdown()
{
    if (m_FontTexture) {
        glDeleteTextures(1, &m_FontTexture);
        if (ImGui::GetCurrentContext()) {
            ImGui::GetIO().Fonts->SetTexID(nullptr);
        }
    }
    if (m_Vao) {
        glDeleteVertexArrays(1, &m_Vao);
    }
    GLuint buffers[] = { m_Vbo, m_Ibo };
    if (m_Vbo || m_Ibo) {
        glDeleteBuffers(2, buffers);
    }
    if (m_Program) {
        glDeleteProgram(m_Program);
    }
    if (m_Pending.program) {
        glDeleteShader(m_Pending.vertex);
        glDeleteShader(m_Pending.fragment);
        glDeleteProgram(m_Pending.program);
    }
    m_Pending = {};
    m_Program = m_Vao = m_Vbo = m_Ibo = m_FontTexture = 0;
}

bool ImGuiGl::FinishProgram()
{
    if (m_Pending.program) {
        PendingProgram started { m_Pending.program, m_Pending.vertex, m_Pending.fragment, "UI" };
        m_Pending = {};
        m_Program = gl::FinishProgram(started);
        if (m_Program) {
            m_ProjLocation = glGetUniformLocation(m_Program, "uProjection");
            m_TextureLocation = glGetUniformLocation(m_Program, "uTexture");
            m_CoverageLocation = glGetUniformLocation(m_Program, "uCoverage");
        }
    }
    return m_Program != 0;
}

void ImGuiGl::Render(const ImDrawData& data)
{
    const ImVec2 scale = data.FramebufferScale;
    const int fbWidth = static_cast<int>(data.DisplaySize.x * scale.x);
    const int fbHeight = static_cast<int>(data.DisplaySize.y * scale.y);
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0 || !FinishProgram()) {
        return;
    }

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    // Display coordinates (y down) to clip space.
    const float l = data.DisplayPos.x;
    const float r = l + data.DisplaySize.x;
    const float t = data.DisplayPos.y;
    const float b = t + data.DisplaySize.y;
    const float projection[16] = {
        2.0f / (r - l), 0.0f, 0.0f, 0.0f, //
        0.0f, 2.0f / (t - b), 0.0f, 0.0f, //
        0.0f, 0.0f, -1.0f, 0.0f, //
        (r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f, //
    };
    glUseProgram(m_Program);
    glUniform1i(m_TextureLocation, 0);
    glUniformMatrix4fv(m_ProjLocation, 1, GL_FALSE, projection);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);

    constexpr GLenum INDEX_TYPE = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const ImVec2 clipOffset = data.DisplayPos;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
            list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
            list.IdxBuffer.Data, GL_STREAM_DRAW);
        unsigned pointedAt = 0;
        PointAttributes(0);
        GLuint boundTexture = ~0u;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
                    cmd.UserCallback(&list, &cmd);
                }
                continue;
            }
            const float x0 = (cmd.ClipRect.x - clipOffset.x) * scale.x;
            const float y0 = (cmd.ClipRect.y - clipOffset.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - clipOffset.x) * scale.x;
            const float y1 = (cmd.ClipRect.w - clipOffset.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(fbHeight) - y1),
                static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            const auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
            if (texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, texture);
                if (m_CoverageLocation >= 0) {
                    glUniform1f(m_CoverageLocation, texture == m_FontTexture ? 1.0f : 0.0f);
                }
                boundTexture = texture;
            }
            if (cmd.VtxOffset != pointedAt) {
                PointAttributes(cmd.VtxOffset);
                pointedAt = cmd.VtxOffset;
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), INDEX_TYPE,
                reinterpret_cast<void*>(static_cast<std::size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }

    // What the overlay pass handed over: nothing bound, no blending, no scissor.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

} // namespace engine
