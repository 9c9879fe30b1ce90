#include "engine/gfx/GlRenderer.h"

// Sections: shaders · GPU resources · the passes of a frame (clear, background, frame assembly:
// gather, sort, upload instances; drawing: meshes, billboards; overlay state; read-back:
// present) · RenderFrame · read-back

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GlApi.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderRegistry.h"
#include "engine/gfx/Screen.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

using namespace gl;

namespace {

// A mesh small on screen is drawn from a lighter stand-in (Mesh::Lighter) wherever that strays
// from the true shape by at most a pixel, which no one sees on a phone; the full brick itself
// strays by that much where it is drawn largest, on the first levels.
constexpr float SHAPE_ERROR_PIXELS = 1.0f;

// The lightest of a mesh's stand-ins that is true to its shape at that many pixels a unit.
const MeshPtr& ForScreenSize(const MeshPtr& mesh, float pixelsPerUnit)
{
    const MeshPtr* drawn = &mesh;
    while ((*drawn)->Lighter() && (*drawn)->Lighter()->shapeError * pixelsPerUnit <= SHAPE_ERROR_PIXELS) {
        drawn = &(*drawn)->Lighter();
    }
    return *drawn;
}

// The bodies compile both as GLSL 3.30 core and GLSL ES 3.00; the version line is prepended.
const char* MESH_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;       // one colour an instance: nothing to interpolate
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // For rotation times scale, the inverse transpose is the matrix with each column divided
    // by its squared length; cheaper than inverse() per vertex. Shear is not expected.
    mat3 m = mat3(model);
    vec3 lengths2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vWorld = world.xyz;
    vNormal = m * (aNormal / max(lengths2, vec3(1e-12)));
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

const char* MESH_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;        // rgb already linear (the instance colours are converted once)
uniform vec3 uCameraPos;
uniform vec3 uToLight;      // unit vector towards the light
uniform vec3 uLightColor;   // colour times intensity
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uLit;         // 1 lit, 0 unlit
uniform float uOpaque;      // 1: alpha forced to 1
uniform vec3 uFogColor;     // linear
uniform vec2 uFog;          // start, end distance
layout(location = 0) out vec4 fragColor;
// Linear to display (gamma 2.2) from two square roots: within a quarter of a step of 8-bit
// colour of pow(c, 1 / 2.2) over 0 ... 1, at a fraction of pow's cost on a software renderer.
vec3 toDisplay(vec3 c) {
    vec3 x = max(c, vec3(0.0));
    vec3 s = sqrt(x);
    return s * (1.084041 + 0.090236 * x) + sqrt(s) * 0.050875 - x * 0.224201;
}
void main() {
    vec3 base = vColor.rgb;
    vec3 color = base;
    vec3 toCamera = uCameraPos - vWorld;
    float distanceToCamera = length(toCamera);
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = toCamera / max(distanceToCamera, 1e-6);
        vec3 l = uToLight;
        float nl = dot(n, l);
        float wrap = max((nl + 0.25) / 1.25, 0.0);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(l + v);
        // pow(x, 56) and pow(y, 4) by repeated squaring.
        float x = max(dot(n, h), 0.0);
        float x2 = x * x;
        float x4 = x2 * x2;
        float x8 = x4 * x4;
        float x16 = x8 * x8;
        float x56 = x16 * x16 * x16 * x8;
        float highlight = x56 * 0.45 * step(0.0, nl);
        float y = 1.0 - max(dot(n, v), 0.0);
        float y2 = y * y;
        float rim = y2 * y2 * 0.18;
        color = base * (ambient + uLightColor * wrap) + uLightColor * highlight + uSky * rim;
        // Tone down the brightest highlights softly instead of clipping them.
        color = color / (1.0 + max(max(color.r, color.g), color.b) * 0.12);
        color *= 1.12;
    }
    float fog = clamp((distanceToCamera - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    if (fog > 0.0) {
        color = mix(color, uFogColor, fog);
    }
    fragColor = vec4(toDisplay(color), uOpaque > 0.5 ? 1.0 : vColor.a);
}
)";

// The backdrop's colour changes slowly across the screen, so it is worked out at the corners
// of a grid of BACKGROUND_COLUMNS x BACKGROUND_ROWS cells and blended between them (within two
// fifths of a step of 8-bit colour of working it out at every pixel), which leaves each pixel
// only a copy to do; a finer grid costs the driver more triangles to set up than it shows.
// The grid comes from gl_VertexID alone: no buffers. CELLS in the shader is the same grid.
constexpr int BACKGROUND_COLUMNS = 10;
constexpr int BACKGROUND_ROWS = 20;

const char* BACKGROUND_VS = R"(
uniform vec4 uTop;
uniform vec4 uBottom;
const ivec2 CELLS = ivec2(10, 20);
out vec3 vColor;
void main() {
    // Six corners a cell, two triangles: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    ivec2 c = ivec2(corner == 1 || corner == 2 || corner == 4 ? 1 : 0, corner == 2 || corner >= 4 ? 1 : 0);
    ivec2 at = ivec2(cell % CELLS.x, cell / CELLS.x) + c;
    vec2 uv = vec2(at) / vec2(CELLS);
    float t = smoothstep(0.0, 1.0, uv.y);
    vec3 color = mix(uBottom.rgb, uTop.rgb, t);
    // A faint glow around the middle of the screen keeps the backdrop from looking flat.
    vec2 d = uv - vec2(0.5, 0.45);
    color += vec3(0.05) * (1.0 - smoothstep(0.0, 0.6, length(d * vec2(1.0, 0.7))));
    vColor = color;
    gl_Position = vec4(uv * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* BACKGROUND_FS = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The finished frame into the window, texel for texel: one triangle over the whole screen, each
// pixel fetching its own texel. A draw of our own rather than glBlitFramebuffer: a software GL
// keeps this program in its shader cache, while its blit compiles a program of its own at
// every start (on llvmpipe most of the first frame).
const char* COPY_VS = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* COPY_FS = R"(
uniform highp sampler2D uFrame;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0);
}
)";

const char* BILLBOARD_VS = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in float aRotation;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float c = cos(aRotation);
    float s = sin(aRotation);
    vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * aPosSize.w;
    vec3 world = aPosSize.xyz + uRight * r.x + uUp * r.y;
    vUv = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* BILLBOARD_FS = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float d = length(vUv - 0.5) * 2.0;
    float a = 1.0 - smoothstep(0.55, 1.0, d);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

struct InstanceData {
    glm::mat4 model;
    glm::vec4 color;
};

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = ~0ull;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
};

// What decides whether two drawn slots can share one instanced draw.
struct BatchKey {
    int queue = 0;
    bool transparent = false;
    bool lit = true;
    bool depthWrite = true;
    std::uint64_t meshSerial = 0; // the mesh (Mesh::Serial): batches order the same way in every run
    std::uint32_t subMesh = 0;

    auto Tie() const { return std::tie(queue, transparent, lit, depthWrite, meshSerial, subMesh); }
    bool operator==(const BatchKey& o) const { return Tie() == o.Tie(); }
};

struct DrawItem {
    BatchKey key;
    const MeshPtr* mesh; // owned by the renderer component, valid for the frame
    float distance; // camera to bounds centre, for transparent ordering
    InstanceData instance;
};

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint Uniform(const char* name)
    {
        auto it = uniforms.find(name);
        if (it == uniforms.end()) {
            it = uniforms.emplace(name, glGetUniformLocation(id, name)).first;
        }
        return it->second;
    }
};

// Display (gamma 2.2) colour to linear, as the mesh shader lights in.
glm::vec3 ToLinear(const glm::vec3& c)
{
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

void SetMatrix(Program& p, const char* name, const glm::mat4& m)
{
    glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void SetVec3(Program& p, const char* name, const glm::vec3& v)
{
    glUniform3f(p.Uniform(name), v.x, v.y, v.z);
}

} // namespace

struct GlRenderer::State {
    Options options;
    bool ready = false;
    bool gles = false;
    Program mesh;
    Program background;
    Program billboard;
    Program copy;
    // The programs still being compiled and linked by the driver (gl::StartProgram), finished
    // by the first frame, which is when they are first drawn with.
    std::vector<std::pair<Program*, gl::PendingProgram>> pending;
    GLuint emptyVao = 0;
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    GLuint billboardVao = 0;
    GLuint billboardCorners = 0;
    GLuint billboardBuffer = 0;
    std::size_t billboardCapacity = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::uint64_t frame = 0;

    // Framebuffers: the scene draws into msaaFbo (or straight into resolveFbo without
    // multisampling); resolveFbo keeps the finished frame for read-back, its colour a texture
    // that the copy program draws into the window. With direct, into the window's framebuffer
    // and none of these.
    int samples = 0;
    bool direct = false;
    int fbWidth = 0;
    int fbHeight = 0;
    GLuint msaaFbo = 0;
    GLuint msaaColor = 0;
    GLuint msaaDepth = 0;
    GLuint resolveFbo = 0;
    GLuint resolveColor = 0;
    GLuint resolveDepth = 0;
    bool haveFrame = false;

    glm::vec3 lightDir = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.55f));
    glm::vec3 lightColor { 1.0f, 0.97f, 0.92f };
    float lightIntensity = 0.95f;

    std::vector<DrawItem> items;
    std::vector<InstanceData> instances;

    void StartProgram(Program& program, const char* vs, const char* fs, const char* name)
    {
        pending.emplace_back(&program, gl::StartProgram(vs, fs, gles, name));
    }

    // False, with the compiler's message logged, when a program cannot be used.
    bool FinishPrograms()
    {
        bool ok = true;
        for (auto& [program, started] : pending) {
            program->id = gl::FinishProgram(started);
            ok = ok && program->id != 0;
        }
        pending.clear();
        if (ok && copy.id) {
            glUseProgram(copy.id);
            glUniform1i(copy.Uniform("uFrame"), 0);
            glUseProgram(0);
        }
        return ok;
    }

    void DeleteFramebuffers()
    {
        GLuint fbos[] = { msaaFbo, resolveFbo };
        glDeleteFramebuffers(2, fbos);
        GLuint rbs[] = { msaaColor, msaaDepth, resolveDepth };
        glDeleteRenderbuffers(3, rbs);
        glDeleteTextures(1, &resolveColor);
        msaaFbo = msaaColor = msaaDepth = resolveFbo = resolveColor = resolveDepth = 0;
        fbWidth = fbHeight = 0;
    }

    bool EnsureFramebuffers(int w, int h)
    {
        if (direct) {
            fbWidth = w;
            fbHeight = h;
            return true;
        }
        if (w == fbWidth && h == fbHeight && resolveFbo) {
            return true;
        }
        DeleteFramebuffers();
        auto makeRb = [&](GLenum format, int s) {
            GLuint rb = 0;
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            if (s > 1) {
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
            } else {
                glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
            }
            return rb;
        };
        glGenFramebuffers(1, &resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glGenTextures(1, &resolveColor);
        glBindTexture(GL_TEXTURE_2D, resolveColor);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
        if (samples <= 1) {
            resolveDepth = makeRb(GL_DEPTH_COMPONENT24, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("The frame buffer for drawing cannot be made; nothing will be drawn.");
            return false;
        }
        if (samples > 1) {
            glGenFramebuffers(1, &msaaFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
            msaaColor = makeRb(GL_RGBA8, samples);
            msaaDepth = makeRb(GL_DEPTH_COMPONENT24, samples);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Warning("Multisampled drawing is not available; edges will not be smoothed.");
                glDeleteFramebuffers(1, &msaaFbo);
                GLuint rbs[] = { msaaColor, msaaDepth };
                glDeleteRenderbuffers(2, rbs);
                msaaFbo = msaaColor = msaaDepth = 0;
                samples = 0;
                fbWidth = 0;
                return EnsureFramebuffers(w, h);
            }
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        fbWidth = w;
        fbHeight = h;
        haveFrame = false;
        return true;
    }

    GLuint SceneFbo() const
    {
        if (direct) {
            return 0;
        }
        return samples > 1 ? msaaFbo : resolveFbo;
    }

    GpuMesh* Upload(const MeshPtr& mesh)
    {
        GpuMesh& g = meshes[mesh.get()];
        if (g.source.lock() == mesh && g.version == mesh->Version() && g.vao) {
            return &g;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            for (GLuint a = 2; a <= 6; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
        g.source = mesh;
        g.version = mesh->Version();
        std::vector<float> vertices;
        vertices.reserve(mesh->positions.size() * 6);
        const bool hasNormals = mesh->normals.size() == mesh->positions.size();
        for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
            const glm::vec3& p = mesh->positions[i];
            const glm::vec3 n = hasNormals ? mesh->normals[i] : glm::vec3(0, 1, 0);
            vertices.insert(vertices.end(), { p.x, p.y, p.z, n.x, n.y, n.z });
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(
            GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
            mesh->indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        return &g;
    }

    // Meshes that no renderer holds any more give their GPU copies back.
    void PurgeMeshes()
    {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The passes of one frame, in the order RenderFrame runs them.

    // Binds the scene framebuffer. Without a backdrop to follow, clears colour and depth; the
    // backdrop covers every pixel and writes the far depth itself, so a clear before it would
    // only fill every pixel twice (on a software renderer a clear costs about as much as the
    // backdrop).
    void BeginScene(int w, int h, bool backdropFollows)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, SceneFbo());
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        if (!backdropFollows) {
            glClearColor(0.2f, 0.2f, 0.22f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }

    // The camera's gradient behind everything, at the far plane: its depth (1, what a clear
    // writes) is written too, whatever was there (not counted as a scene draw).
    void DrawBackground(const Camera& camera)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glUseProgram(background.id);
        glUniform4fv(background.Uniform("uTop"), 1, glm::value_ptr(camera.backgroundTop));
        glUniform4fv(background.Uniform("uBottom"), 1, glm::value_ptr(camera.backgroundBottom));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, BACKGROUND_COLUMNS * BACKGROUND_ROWS * 6);
    }

    // Frame assembly: one item per drawn material slot of every active renderer.
    void GatherItems(const std::vector<MeshRenderer*>& renderers, const Camera& camera, int h, RenderStats& stats)
    {
        items.clear();
        const glm::vec3 cameraPos = camera.transform().Position();
        const glm::vec3 forward = camera.transform().Forward();
        // The pixels one unit spans across the screen at a depth of one unit.
        const float pixelsAtUnitDepth = 0.5f * static_cast<float>(h) * camera.ProjectionMatrix()[1][1];
        for (MeshRenderer* r : renderers) {
            const MeshPtr& mesh = r->GetMesh();
            if (!mesh || mesh->indices.empty() || !r->IsActiveAndEnabled()) {
                continue;
            }
            const auto& materials = r->SharedMaterials();
            const std::size_t slots = std::min(materials.size(), mesh->SubMeshCount());
            bool any = false;
            glm::mat4 model(1.0f);
            float distance = 0.0f;
            const MeshPtr* drawn = &mesh;
            for (std::size_t slot = 0; slot < slots; ++slot) {
                const Material* m = materials[slot].get();
                if (!m || mesh->GetSubMesh(slot).indexCount == 0) {
                    continue;
                }
                if (!any) {
                    model = r->transform().LocalToWorldMatrix();
                    const glm::vec3 centre = mesh->LocalBounds().Transformed(model).center;
                    distance = glm::distance(cameraPos, centre);
                    if (mesh->Lighter()) {
                        const glm::mat3 m3(model);
                        const float scale = std::max({ glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2]) });
                        const float depth = glm::dot(centre - cameraPos, forward);
                        drawn = &ForScreenSize(mesh,
                            depth > camera.nearClip ? pixelsAtUnitDepth * scale / depth
                                                    : std::numeric_limits<float>::infinity());
                    }
                    any = true;
                }
                DrawItem item;
                item.key.queue = m->RenderQueue();
                item.key.transparent = m->IsTransparent();
                item.key.lit = m->Shading() == Material::ShadingKind::Lit;
                item.key.depthWrite = m->DepthWrite();
                item.key.meshSerial = (*drawn)->Serial();
                item.key.subMesh = static_cast<std::uint32_t>(slot);
                item.mesh = drawn;
                item.distance = distance;
                item.instance.model = model;
                item.instance.color = r->GetEffectiveColor(slot);
                items.push_back(item);
            }
            stats.visibleRenderers += any ? 1 : 0;
        }
    }

    // Opaque first (by queue, then grouped by state, near to far within a batch), then
    // transparent back to front, so neighbouring items with equal keys form one batch.
    void SortItems()
    {
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.key.transparent != b.key.transparent) {
                return !a.key.transparent;
            }
            if (a.key.queue != b.key.queue) {
                return a.key.queue < b.key.queue;
            }
            if (a.key.transparent) {
                // Back to front by whole units of distance: things this close to the same
                // distance sit side by side rather than one before the other, and grouping
                // them by state keeps their draws together.
                const float da = std::floor(a.distance);
                const float db = std::floor(b.distance);
                if (da != db) {
                    return da > db;
                }
                if (!(a.key == b.key)) {
                    return std::tie(a.key.lit, a.key.depthWrite, a.key.meshSerial, a.key.subMesh)
                        < std::tie(b.key.lit, b.key.depthWrite, b.key.meshSerial, b.key.subMesh);
                }
                return a.distance > b.distance;
            }
            // Near to far within a batch: what lies behind is then mostly rejected by the depth
            // test before its pixels are shaded.
            return std::tie(a.key.lit, a.key.depthWrite, a.key.meshSerial, a.key.subMesh, a.distance)
                < std::tie(b.key.lit, b.key.depthWrite, b.key.meshSerial, b.key.subMesh, b.distance);
        });
    }

    // The sorted items' per-instance data into the instance buffer, in item order.
    void UploadInstances()
    {
        instances.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            instances[i] = items[i].instance;
            const glm::vec3 linear = ToLinear(glm::vec3(instances[i].color));
            instances[i].color = glm::vec4(linear, instances[i].color.a);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const std::size_t bytes = instances.size() * sizeof(InstanceData);
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
        }
        // Orphaning the old storage lets the driver keep drawing from it while we refill.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        if (bytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
        }
    }

    // Drawing: one instanced draw per run of equal keys.
    void DrawMeshes(const Camera& camera, const glm::mat4& viewProj, RenderStats& stats)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The view keeps the camera's right on screen right, which mirrors the image, so
        // outward (counter-clockwise) faces arrive clockwise.
        glFrontFace(GL_CW);
        glUseProgram(mesh.id);
        SetMatrix(mesh, "uViewProj", viewProj);
        SetVec3(mesh, "uCameraPos", camera.transform().Position());
        SetVec3(mesh, "uToLight", -lightDir);
        SetVec3(mesh, "uLightColor", lightColor * lightIntensity);
        SetVec3(mesh, "uSky", glm::vec3(0.50f, 0.54f, 0.62f));
        SetVec3(mesh, "uGround", glm::vec3(0.30f, 0.27f, 0.26f));
        SetVec3(mesh, "uFogColor", ToLinear(glm::vec3(camera.backgroundBottom)));
        glUniform2f(mesh.Uniform("uFog"), camera.farClip * 0.45f, camera.farClip);

        std::size_t begin = 0;
        while (begin < items.size()) {
            const BatchKey& key = items[begin].key;
            std::size_t end = begin + 1;
            while (end < items.size() && items[end].key == key) {
                ++end;
            }
            GpuMesh* g = Upload(*items[begin].mesh);
            const SubMesh sub = (*items[begin].mesh)->GetSubMesh(key.subMesh);
            if (key.transparent) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glDepthMask(key.depthWrite ? GL_TRUE : GL_FALSE);
            glUniform1f(mesh.Uniform("uLit"), key.lit ? 1.0f : 0.0f);
            glUniform1f(mesh.Uniform("uOpaque"), key.transparent ? 0.0f : 1.0f);
            glBindVertexArray(g->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            const std::size_t base = begin * sizeof(InstanceData);
            for (GLuint c = 0; c < 4; ++c) {
                glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                    reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
            }
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
            const auto count = static_cast<GLsizei>(end - begin);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<std::size_t>(sub.indexStart) * sizeof(std::uint32_t)), count);
            stats.drawCalls += 1;
            stats.triangles += static_cast<std::int64_t>(sub.indexCount / 3) * count;
            begin = end;
        }
    }

    // The particles, blended over the meshes in one instanced draw. Sorts billboards.
    void DrawBillboards(
        std::vector<BillboardInstance>& billboards, const Camera& camera, const glm::mat4& viewProj, RenderStats& stats)
    {
        const glm::vec3 cameraPos = camera.transform().Position();
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        // Far ones first, so overlapping particles blend in order.
        std::sort(billboards.begin(), billboards.end(), [&](const auto& a, const auto& b) {
            return glm::distance(a.position, cameraPos) > glm::distance(b.position, cameraPos);
        });
        glUseProgram(billboard.id);
        SetMatrix(billboard, "uViewProj", viewProj);
        SetVec3(billboard, "uRight", camera.transform().Right());
        SetVec3(billboard, "uUp", camera.transform().Up());
        glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
        const std::size_t bb = billboards.size() * sizeof(BillboardInstance);
        if (bb > billboardCapacity) {
            billboardCapacity = std::max(bb, billboardCapacity * 2);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bb), billboards.data());
        glBindVertexArray(billboardVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboards.size()));
        stats.drawCalls += 1;
        stats.triangles += static_cast<std::int64_t>(billboards.size()) * 2;
    }

    // The default state the UI overlay draws in, still into the scene framebuffer.
    void ResetForOverlay()
    {
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CCW);
        glUseProgram(0);
    }

    // Read-back: resolves the multisampled frame into resolveFbo (kept for ReadPixels and
    // Screenshot) and copies it to the window.
    void Present(int w, int h)
    {
        if (direct) {
            haveFrame = true; // the frame is already in the window, until it is swapped
            return;
        }
        if (samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(copy.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, resolveColor);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        haveFrame = true;
    }
};

GlRenderer::GlRenderer(Engine& engine)
    : GlRenderer(engine, Options {})
{ }

GlRenderer::GlRenderer(Engine& engine, Options options)
    : Renderer(engine)
    , m_State(std::make_unique<State>())
{
    State& s = *m_State;
    s.options = options;
    const char* missing = nullptr;
    if (!gl::Load(&missing)) {
        Log::Error(std::string("OpenGL is missing ") + (missing ? missing : "?") + "; nothing will be drawn.");
        return;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    s.gles = version && std::strstr(version, "OpenGL ES") != nullptr;
    s.StartProgram(s.mesh, MESH_VS, MESH_FS, "mesh");
    s.StartProgram(s.background, BACKGROUND_VS, BACKGROUND_FS, "background");
    s.StartProgram(s.billboard, BILLBOARD_VS, BILLBOARD_FS, "billboard");
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int wanted = options.msaaSamples;
    if (wanted < 0) {
        wanted = AutoMsaaSamples(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    s.samples = std::min(wanted, static_cast<int>(maxSamples));
    s.samples = s.samples > 1 ? s.samples : 0;
    s.direct = options.drawToWindow && s.samples == 0;
    if (!s.direct) {
        s.StartProgram(s.copy, COPY_VS, COPY_FS, "copy");
    }
    glGenVertexArrays(1, &s.emptyVao);
    glGenBuffers(1, &s.instanceBuffer);

    glGenVertexArrays(1, &s.billboardVao);
    glGenBuffers(1, &s.billboardCorners);
    glGenBuffers(1, &s.billboardBuffer);
    glBindVertexArray(s.billboardVao);
    const float corners[] = { -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f };
    glBindBuffer(GL_ARRAY_BUFFER, s.billboardCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, s.billboardBuffer);
    constexpr GLsizei STRIDE = sizeof(BillboardInstance);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(
        1, 4, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(offsetof(BillboardInstance, position)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(
        2, 1, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(offsetof(BillboardInstance, rotation)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(
        3, 4, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(offsetof(BillboardInstance, color)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    s.ready = true;
}

GlRenderer::~GlRenderer()
{
    State& s = *m_State;
    if (!s.ready) {
        return;
    }
    for (auto& [mesh, g] : s.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    s.DeleteFramebuffers();
    GLuint vaos[] = { s.emptyVao, s.billboardVao };
    glDeleteVertexArrays(2, vaos);
    GLuint buffers[] = { s.instanceBuffer, s.billboardCorners, s.billboardBuffer };
    glDeleteBuffers(3, buffers);
    for (auto& [program, started] : s.pending) {
        glDeleteShader(started.vertex);
        glDeleteShader(started.fragment);
        glDeleteProgram(started.program);
    }
    glDeleteProgram(s.mesh.id);
    glDeleteProgram(s.background.id);
    glDeleteProgram(s.billboard.id);
    glDeleteProgram(s.copy.id);
}

void GlRenderer::SetLight(const glm::vec3& direction, const glm::vec3& color, float intensity)
{
    if (glm::length(direction) > 1e-6f) {
        m_State->lightDir = glm::normalize(direction);
    }
    m_State->lightColor = color;
    m_State->lightIntensity = intensity;
}

void GlRenderer::RenderFrame()
{
    State& s = *m_State;
    m_Stats = RenderStats {};
    if (s.ready && !s.pending.empty()) {
        s.ready = s.FinishPrograms();
    }
    if (!s.ready) {
        return;
    }
    const int w = Screen::Width();
    const int h = Screen::Height();
    if (!s.EnsureFramebuffers(w, h)) {
        return;
    }
    ++s.frame;
    if (s.frame % 300 == 0) {
        s.PurgeMeshes();
    }

    Camera* camera = Camera::Main();
    s.BeginScene(w, h, camera != nullptr);
    if (camera) {
        s.DrawBackground(*camera);
        s.GatherItems(m_Engine.Service<RenderRegistry>().Renderers(), *camera, h, m_Stats);
        s.SortItems();
        s.UploadInstances();
        const glm::mat4 viewProj = camera->ViewProjectionMatrix();
        s.DrawMeshes(*camera, viewProj, m_Stats);
        if (!m_Billboards.empty()) {
            s.DrawBillboards(m_Billboards, *camera, viewProj, m_Stats);
        }
    }
    s.ResetForOverlay();
    OnOverlay.Raise();
    s.Present(w, h);
}

int GlRenderer::AutoMsaaSamples(const char* glRenderer)
{
    return IsSoftwareRenderer(glRenderer) ? SOFTWARE_MSAA : GPU_MSAA;
}

bool GlRenderer::IsSoftwareRenderer(const char* glRenderer)
{
    std::string name = glRenderer ? glRenderer : "";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* software : { "llvmpipe", "softpipe", "swiftshader", "software", "swrast", "lavapipe" }) {
        if (name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int GlRenderer::Samples() const
{
    return m_State->samples;
}

void GlRenderer::Finish()
{
    if (m_State->ready) {
        glFinish();
    }
}

bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    State& s = *m_State;
    if (!s.ready || !s.haveFrame) {
        return false;
    }
    width = s.fbWidth;
    height = s.fbHeight;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.direct ? 0 : s.resolveFbo);
    if (s.direct) {
        glReadBuffer(GL_BACK);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&rgba[static_cast<std::size_t>(y) * rowBytes],
            &bottomUp[static_cast<std::size_t>(height - 1 - y) * rowBytes], rowBytes);
    }
    return true;
}

bool GlRenderer::Screenshot(const std::string& pngPath)
{
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Warning("Screenshot " + pngPath + " not written: no frame has been drawn yet.");
        return false;
    }
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::Warning("Screenshot " + pngPath + " could not be written.");
        return false;
    }
    return true;
}

} // namespace engine
