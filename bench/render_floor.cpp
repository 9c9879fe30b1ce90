// What a frame of the figure costs against the floor: the same bricks drawn as plain boxes
// (12 triangles each, one instanced draw, a flat lit shader) at the same size and
// multisampling, reaching the window as the game's frame does: without multisampling drawn
// straight into it, with multisampling into a framebuffer of its own, resolved and copied.
//
// One benchmark per scene (every shipped level as it opens, and a 1,000-brick figure of ten
// layers of 10 x 10 single-stud bricks), size (540 x 960, 1080 x 1920) and multisampling
// (0, 4, and -1: what the game chooses by itself). Both frames run in the same benchmark, one
// after the other, on the same GL context. Counters:
// Each figure is the median of the timed frames (the machine is shared and noisy).
//   game_ms   one game frame (Engine::Step with the GL renderer, no UI), until the GPU is done
//   submit_ms the game frame until its draws are issued, before waiting for the GPU (on a
//             software GL this is the driver's vertex work and binning on the calling thread)
//   floor_ms  one frame of the plain box renderer for the same bricks and camera
//   ratio     game_ms / floor_ms (goal: at most 3 with the automatic multisampling)
//   game_cpu_ms, floor_cpu_ms, cpu_ratio   the same in processor time of the whole process
//             (all the driver's threads): steadier than the clock on a busy machine
//   triangles, draw_calls, samples   of the game frame
// Goal besides the ratio: the largest shipped level within 16.7 ms at 1080 x 1920.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "WindowBench.h"
#include "app/GameSession.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GlApi.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Screen.h"
#include "game/common/LevelFile.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/LegoBlock.h"
#include "game/levels/LevelCatalogue.h"

namespace fs = std::filesystem;
using namespace engine::gl;

namespace {

using windowbench::Median;
using windowbench::ProcessCpuMs;

constexpr double STEP = 1.0 / 60.0;
// Frames before timing: the figure and the first boxes have finished their entry.
constexpr int SETTLE_FRAMES = 90;
constexpr int TIMED_FRAMES = 15;

const char* FLOOR_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vNormal = mat3(model) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";

const char* FLOOR_FS = R"(
in vec3 vNormal;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float light = 0.45 + 0.55 * max(dot(normalize(vNormal), normalize(vec3(0.35, 1.0, -0.55))), 0.0);
    fragColor = vec4(vColor.rgb * light, 1.0);
}
)";

struct Instance {
    glm::mat4 model;
    glm::vec4 color;
};

// The plain instanced-box renderer.
class FloorRenderer {
public:
    FloorRenderer(bool gles, int width, int height, int samples)
        : m_Width(width)
        , m_Height(height)
        , m_Samples(samples)
    {
        m_Program = BuildProgram(FLOOR_VS, FLOOR_FS, gles, "floor");

        // The unit cube raised to stand on the ground, from (-0.5, 0, -0.5) to (0.5, 1, 0.5): the
        // brick's bounds in its own frame.
        const engine::MeshPtr cube = engine::MeshFactory::Cube();
        std::vector<float> vertices;
        for (std::size_t i = 0; i < cube->positions.size(); ++i) {
            const glm::vec3 p = cube->positions[i] + glm::vec3(0.0f, 0.5f, 0.0f);
            const glm::vec3& n = cube->normals[i];
            vertices.insert(vertices.end(), { p.x, p.y, p.z, n.x, n.y, n.z });
        }
        const std::vector<std::uint32_t>& indices = cube->indices;
        m_IndexCount = static_cast<GLsizei>(indices.size());
        glGenVertexArrays(1, &m_Vao);
        glGenBuffers(1, &m_Vbo);
        glGenBuffers(1, &m_Ibo);
        glGenBuffers(1, &m_InstanceBuffer);
        glBindVertexArray(m_Vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
        glBufferData(
            GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
            indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
        for (GLuint a = 2; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
            const std::size_t offset = a <= 5 ? (a - 2) * sizeof(glm::vec4) : offsetof(Instance, color);
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset));
        }
        glBindVertexArray(0);

        auto makeRb = [&](GLenum format, int s) {
            GLuint rb = 0;
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            if (s > 1) {
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, width, height);
            } else {
                glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
            }
            m_Renderbuffers.push_back(rb);
            return rb;
        };
        if (samples > 1) {
            glGenFramebuffers(1, &m_ResolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, m_ResolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, makeRb(GL_RGBA8, 0));
            glGenFramebuffers(1, &m_MsaaFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, m_MsaaFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, makeRb(GL_RGBA8, samples));
            glFramebufferRenderbuffer(
                GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, makeRb(GL_DEPTH_COMPONENT24, samples));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    ~FloorRenderer()
    {
        glDeleteProgram(m_Program);
        glDeleteVertexArrays(1, &m_Vao);
        GLuint buffers[] = { m_Vbo, m_Ibo, m_InstanceBuffer };
        glDeleteBuffers(3, buffers);
        GLuint fbos[] = { m_MsaaFbo, m_ResolveFbo };
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(static_cast<GLsizei>(m_Renderbuffers.size()), m_Renderbuffers.data());
    }

    void Draw(const glm::mat4& viewProj, const std::vector<Instance>& instances)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Samples > 1 ? m_MsaaFbo : 0);
        glViewport(0, 0, m_Width, m_Height);
        glClearColor(0.2f, 0.2f, 0.22f, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW); // the view mirrors the image, as in the game's renderer
        glUseProgram(m_Program);
        glUniformMatrix4fv(glGetUniformLocation(m_Program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
            GL_STREAM_DRAW);
        glBindVertexArray(m_Vao);
        glDrawElementsInstanced(
            GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glFrontFace(GL_CCW);
        glUseProgram(0);
        if (m_Samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_MsaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ResolveFbo);
            glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ResolveFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

private:
    int m_Width;
    int m_Height;
    int m_Samples;
    GLuint m_Program = 0;
    GLuint m_Vao = 0;
    GLuint m_Vbo = 0;
    GLuint m_Ibo = 0;
    GLuint m_InstanceBuffer = 0;
    GLsizei m_IndexCount = 0;
    GLuint m_MsaaFbo = 0;
    GLuint m_ResolveFbo = 0;
    std::vector<GLuint> m_Renderbuffers;
};

// The bricks of the figure as boxes of their body's size, where the game draws them.
std::vector<Instance> FigureBoxes(engine::Scene& scene)
{
    std::vector<Instance> out;
    const BlockFigureInitializer* figure = scene.FindObjectOfType<BlockFigureInitializer>();
    if (!figure) {
        return out;
    }
    for (const auto& ref : figure->Blocks()) {
        const LegoBlock* brick = ref.Get();
        if (!brick || brick->m_BlockRenderers.empty() || !brick->m_BlockRenderers.front()) {
            continue;
        }
        const engine::MeshRenderer& shell = *brick->m_BlockRenderers.front().Get();
        const glm::vec3 size(static_cast<float>(brick->BlockDimension().x), engine::MeshFactory::BRICK_HEIGHT,
            static_cast<float>(brick->BlockDimension().y));
        Instance i;
        i.model = glm::scale(shell.transform().LocalToWorldMatrix(), size);
        i.color = shell.GetEffectiveColor(0);
        out.push_back(i);
    }
    return out;
}

fs::path ThousandBrickLevel()
{
    const fs::path path = fs::temp_directory_path() / "zezod_bench_render_floor_1000.json";
    LevelFileData level;
    level.name = "Figure1000";
    level.boxType = BoxTypes::_3x3;
    for (const auto& [color, value] : DefaultPalette()) {
        level.paletteKeys.push_back(color);
        level.paletteValues.push_back(value);
        level.palette.insert_or_assign(color, value);
    }
    int id = 0;
    for (int layer = 0; layer < 10; ++layer) {
        for (int x = 0; x < 10; ++x) {
            for (int z = 0; z < 10; ++z) {
                BrickRecord b;
                b.id = id;
                b.color = BRICK_COLORS[(id + layer) % 6];
                b.position = { x, layer, z };
                if (layer < 9) {
                    b.blockedBy = { id + 100 };
                }
                level.bricks.push_back(b);
                ++id;
            }
        }
    }
    const std::string error = SaveLevelFile(level, path);
    if (!error.empty()) {
        throw std::runtime_error(error);
    }
    return path;
}

void BM_Frame(benchmark::State& state, const std::string& level, int width, int height, int samples)
{
    engine::GlSurface* window = windowbench::WindowOfSize(state, width, height);
    if (!window) {
        return;
    }
    const fs::path dataDir = fs::temp_directory_path() / "zezod_bench_render_floor";

    Options o;
    o.quiet = true;
    o.level = level;
    o.dataDir = dataDir.string();
    o.resetProgress = true;
    o.width = width;
    o.height = height;
    auto session = std::make_unique<GameSession>(o);
    engine::GlRenderer::Options rendererOptions;
    rendererOptions.msaaSamples = samples;
    rendererOptions.drawToWindow = true; // as the game's window does
    auto& renderer = static_cast<engine::GlRenderer&>(session->GetEngine().InstallService<engine::Renderer>(
        std::make_unique<engine::GlRenderer>(session->GetEngine(), rendererOptions)));
    if (session->Start()) {
        state.SkipWithError("the game could not start");
        return;
    }
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        session->Frame(STEP);
    }
    renderer.Finish();
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        state.SkipWithError("the game scene has no main camera");
        return;
    }
    const std::vector<Instance> boxes = FigureBoxes(session->GetEngine().GetScene());
    FloorRenderer floor(window->IsGles(), width, height, samples < 0 ? renderer.Samples() : samples);

    for (int i = 0; i < 3; ++i) { // the floor's shaders are compiled on first use
        floor.Draw(camera->ViewProjectionMatrix(), boxes);
    }
    glFinish();

    std::vector<double> game;
    std::vector<double> plain;
    std::vector<double> gameCpu;
    std::vector<double> submit;
    std::vector<double> plainCpu;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (int i = 0; i < TIMED_FRAMES; ++i) {
            auto start = Clock::now();
            double cpu = ProcessCpuMs();
            floor.Draw(camera->ViewProjectionMatrix(), boxes);
            glFinish();
            plain.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            plainCpu.push_back(ProcessCpuMs() - cpu);
            start = Clock::now();
            cpu = ProcessCpuMs();
            session->Frame(STEP);
            submit.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            renderer.Finish();
            game.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            gameCpu.push_back(ProcessCpuMs() - cpu);
        }
    }
    const double gameMs = Median(game);
    const double floorMs = Median(plain);
    state.counters["game_ms"] = gameMs;
    state.counters["submit_ms"] = Median(submit);
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = gameMs / floorMs;
    state.counters["game_cpu_ms"] = Median(gameCpu);
    state.counters["floor_cpu_ms"] = Median(plainCpu);
    state.counters["cpu_ratio"] = Median(gameCpu) / Median(plainCpu);
    state.counters["bricks"] = static_cast<double>(boxes.size());
    state.counters["triangles"] = static_cast<double>(renderer.Stats().triangles);
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["samples"] = renderer.Samples();
    session.reset();
    fs::remove_all(dataDir);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string content = GameSession::FindContentDir("");
    const LevelCatalogue catalogue = LoadLevelCatalogue(content + "/levels/catalogue.json");
    std::vector<std::pair<std::string, std::string>> scenes; // name, --level
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        scenes.emplace_back(catalogue.levels[i].level.name, std::to_string(i));
    }
    scenes.emplace_back("Figure1000", ThousandBrickLevel().string());
    const int sizes[][2] = { { 540, 960 }, { 1080, 1920 } };
    for (const auto& [name, level] : scenes) {
        for (const auto& size : sizes) {
            for (int samples : { 0, 4, -1 }) {
                std::string label = name + "/" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + "/msaa"
                    + (samples < 0 ? std::string("auto") : std::to_string(samples));
                for (char& c : label) {
                    c = c == ' ' ? '_' : c;
                }
                benchmark::RegisterBenchmark(label.c_str(), BM_Frame, level, size[0], size[1], samples)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
