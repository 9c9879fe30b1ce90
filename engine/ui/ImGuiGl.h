#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3 core or OpenGL ES 3 (WebGL 2), through the
// engine's GL entry points (engine/gfx/GlApi.h).
//
// It sets every piece of state it draws with and, when done, leaves the state the renderer's
// overlay pass handed over (no blending, no scissor, no program, no vertex array bound), so it
// never reads GL state back. Reading state back (glGet*) waits for the GPU to finish what it
// was given; in a browser every such query is a round trip to the GPU process, which made
// ImGui's own OpenGL backend cost most of a frame on a software WebGL.
//
// The picture is the same as ImGui's OpenGL 3 backend draws: the same blending, the same
// shader arithmetic, the font atlas filtered linearly.
//
// Use (the ImGui context current, its fonts added):
//   ImGuiGl gl;
//   if (!gl.Init(gles)) { ... }          // starts the program's compile, uploads the font atlas
//   gl.UploadFontAtlas();                 // whenever the atlas was built again
//   ImGui::Render(); gl.Render(*ImGui::GetDrawData());
//   gl.Shutdown();                        // before the GL context goes

struct ImDrawData;

namespace engine {

class ImGuiGl {
public:
    ImGuiGl() = default;
    ~ImGuiGl();
    ImGuiGl(const ImGuiGl&) = delete;
    ImGuiGl& operator=(const ImGuiGl&) = delete;

    // Hands the program to the driver without waiting for its compile (see
    // gl::StartProgram); the first Render finishes it, and draws nothing, the compiler's
    // message logged, when it does not compile or link.
    bool Init(bool gles);
    // Uploads the font atlas's pixels again (after it was built anew), into the same texture.
    void UploadFontAtlas();
    void Render(const ImDrawData& data);
    // Frees the program, the buffers and the font texture (also done by the destructor).
    void Shutdown();

private:
    // The program's objects while the driver compiles and links it (m_Program still 0).
    struct Pending {
        unsigned program = 0;
        unsigned vertex = 0;
        unsigned fragment = 0;
    };
    bool FinishProgram();

    Pending m_Pending;
    unsigned m_Program = 0;
    int m_ProjLocation = -1;
    int m_TextureLocation = -1;
    int m_CoverageLocation = -1; // the browser's shader only: 1 while the font texture is bound
    unsigned m_Vao = 0;
    unsigned m_Vbo = 0;
    unsigned m_Ibo = 0;
    unsigned m_FontTexture = 0;
};

} // namespace engine
