/*
 * Draws the scene's UI over the rendered frame through an ImGui draw list. The constructor finds
 * the fonts, makes a glyph atlas and a private ImGui context, and subscribes DrawOverlay to the
 * renderer; if it stops early, the context stays null and nothing is drawn. DrawOverlay collects
 * the nodes, readies their glyphs, adds shapes and labels in node order and hands the draw data to
 * the GL backend. The destructor unsubscribes first, then ends the backend and the context, and
 * State releases the picture textures and the atlas last.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <cstdint>
#include <map>

#include <imgui.h>
// Pictures (level thumbnails) are decoded here only; the definitions stay private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "engine/core/GameObject.h"
#include "engine/core/LateContent.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/GlApi.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/FontFile.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/ImGuiGl.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiTree.h"

namespace engine {

using namespace gl;

namespace {

// The bytes of a candidate font file; empty when there is no such file or it is not a font. A
// candidate that exists but is not a font is named once; the search goes on.
std::vector<unsigned char> ReadFontFile(const std::string& path)
{
    std::error_code ec;
    // The error code overload keeps a file system error from throwing; such a path counts as
    // missing.
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        return {};
    }
    std::string reason;
    std::vector<unsigned char> bytes = ReadTrueTypeFontFile(path, reason);
    // Kept for the life of the process, since the same candidates are tried again for each weight
    // and each FindFontFile call.
    static std::set<std::string> told;
    if (bytes.empty() && told.insert(path).second) {
        Log::Error("UI: the font file " + path + " " + reason + "; it is not used");
    }
    return bytes;
}

// The file fc-match names for pattern, when it is one stb_truetype can read.
std::string FcMatch(const char* pattern)
{
    // The pattern stands between single quotes in a shell command, so it must not contain one
    // itself.
    const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return {};
    }
    std::string out;
    char buffer[512];
    // The format prints no newline, so the joined pieces are the bare path. A failed command gives
    // no output, hence an empty extension and an empty result.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
    }
    pclose(pipe);
    const auto ext = std::filesystem::path(out).extension().string();
    // stb_truetype reads TrueType outlines; skip bitmap and Type 1 fonts fc-match may offer.
    return ext == ".ttf" || ext == ".otf" || ext == ".TTF" ? out : std::string();
}

// Path and bytes travel together, so the path reported by FindFontFile belongs to a file that was
// really read and accepted.
struct FontCandidate {
    std::string path;
    std::vector<unsigned char> bytes;
};

// The first usable UI font of this weight, read; both empty when there is none.
FontCandidate FindFont(bool bold)
{
    std::vector<std::string> paths {
        bold ? "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"
             : "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf",
        bold ? "/usr/share/fonts/truetype/roboto/hinted/Roboto-Bold.ttf"
             : "/usr/share/fonts/truetype/roboto/hinted/Roboto-Medium.ttf",
    };
    const auto tryEach = [](const std::vector<std::string>& candidates) -> FontCandidate {
        for (const std::string& path : candidates) {
            if (std::vector<unsigned char> bytes = ReadFontFile(path); !bytes.empty()) {
                return { path, std::move(bytes) };
            }
        }
        return {};
    };
    // The fixed paths go first, so fc-match processes are started only when neither Roboto file is
    // usable.
    if (FontCandidate found = tryEach(paths); !found.bytes.empty()) {
        return found;
    }
    paths.clear();
    for (const char* pattern :
        { bold ? "Roboto:style=Bold" : "Roboto:style=Medium", bold ? "sans-serif:bold" : "sans-serif" }) {
        // FcMatch may return an empty string here; ReadFontFile skips it and the search moves on
        // to DejaVu.
        paths.push_back(FcMatch(pattern));
    }
    paths.emplace_back(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return tryEach(paths);
}

// A PNG file as an RGBA texture with linear filtering; 0 (and one warning) when unreadable.
GLuint LoadPictureTexture(const std::string& path)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument makes stb_image expand every file to four channels, as the GL_RGBA upload
    // below expects, whatever the file holds.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Warning(
            "UI: cannot read the picture " + path + " (" + stbi_failure_reason() + "); drawn as a plain shape");
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture has a single level. GL's default minifying filter wants mipmaps and would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows from stb_image are tightly packed, while the unpack alignment is shared GL state that
    // earlier code may have set to something wider.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    return texture;
}

glm::vec4 Shade(glm::vec4 color, const UiNode& node)
{
    glm::vec4 c = color * node.tint;
    // The tint already scaled the alpha, so three factors meet: a colour alpha of 0.8, a tint
    // alpha of 0.5 and a node alpha of 0.5 give 0.2.
    c.a *= node.alpha;
    return c;
}

// The label of node when it shows this frame, with its line height on screen in pixels.
const Text* ShownText(const UiNode& node, float& sizePx)
{
    const Text* text = node.object->GetComponent<Text>();
    if (!text || !text->Enabled() || text->text.empty()) {
        return nullptr;
    }
    sizePx = text->fontSize * node.visualFrame.PixelScale().y;
    // Text under one pixel high or fully transparent counts as not shown. PrepareGlyphs and
    // DrawOverlay both decide through this function, so a label that gets drawn has had its glyphs
    // requested at the same size.
    return sizePx >= 1.0f && Shade(text->color, node).a > 0.0f ? text : nullptr;
}

} // namespace

// What the renderer keeps between frames. Without a drawing renderer, glyphs and context both stay
// null; after a failed GL setup only the context is null.
struct UiRenderer::State {
    ~State()
    {
        // Deleting textures needs the GL context to be still current. Entries of 0 stand for
        // pictures that could not be read and own nothing.
        for (const auto& [path, texture] : pictures) {
            if (texture != 0) {
                glDeleteTextures(1, &texture);
            }
        }
    }
    // A picture's texture, read on first use; 0 for a file that could not be read, and for
    // one that is still coming (LateContent), which is read on the first use after it arrived.
    GLuint Picture(const std::string& path, const LateContent* late)
    {
        auto it = pictures.find(path);
        if (it == pictures.end()) {
            // A file still on its way is not entered in the map, so the next frame asks again. A
            // failed read is entered as 0, which limits the warning to one and stops further
            // attempts.
            if (late && late->IsComing(path)) {
                return 0;
            }
            it = pictures.emplace(path, LoadPictureTexture(path)).first;
        }
        return it->second;
    }

    // Every glyph the labels shown this frame use is in the atlas before the frame is drawn.
    void PrepareGlyphs(const std::vector<UiNode>& nodes)
    {
        for (const UiNode& node : nodes) {
            float sizePx = 0.0f;
            if (const Text* text = ShownText(node, sizePx)) {
                // The face depends on weight and on-screen size, so the same label can need other
                // glyphs once its element or the canvas changes scale.
                glyphs->Want(glyphs->FaceFor(text->bold, sizePx), text->text);
            }
        }
        // The upload reads the atlas pixels from memory, so they may be freed only after it.
        if (glyphs->Build()) {
            gl.UploadFontAtlas();
            glyphs->Atlas().ClearTexData();
        }
    }

    // The context borrows the atlas; ~UiRenderer ends the context before the atlas goes.
    std::unique_ptr<GlyphAtlas> glyphs;
    ImGuiContext* context = nullptr;
    ImGuiGl gl;
    std::map<std::string, GLuint> pictures;
    std::int64_t triangles = 0;
};

std::string UiRenderer::FindFontFile(bool bold)
{
    // This reads the whole font file to check it and then drops the bytes, so it is not a cheap
    // query.
    return FindFont(bold).path;
}

UiRenderer::UiRenderer(Engine& engine)
    : m_Engine(engine)
    , m_State(std::make_unique<State>())
{
    Renderer* renderer = engine.FindService<Renderer>();
    if (!renderer || !renderer->IsDrawing()) {
        return;
    }
    m_State->glyphs = std::make_unique<GlyphAtlas>(FindFont(false).bytes, FindFont(true).bytes);
    IMGUI_CHECKVERSION();
    // A context given an atlas does not own it: DestroyContext leaves it alone, and glyphs must
    // outlive the context.
    m_State->context = ImGui::CreateContext(&m_State->glyphs->Atlas());
    ImGui::SetCurrentContext(m_State->context);
    ImGuiIO& io = ImGui::GetIO();
    // With null names ImGui keeps no settings file and has no default log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (!m_State->glyphs->HasFont()) {
        Log::Error("UI: no TrueType font found (looked for Roboto from the fonts-roboto package, fc-match's "
                   "sans-serif and DejaVu Sans from fonts-dejavu-core); labels will not be drawn");
    }

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // OpenGL ES contexts name themselves in the version string; a null string is taken as desktop
    // GL.
    const bool gles = version && std::string(version).find("OpenGL ES") != std::string::npos;
    if (!m_State->gl.Init(gles)) {
        Log::Error("UI: the UI's GL program cannot be made; the UI will not be drawn");
        ImGui::DestroyContext(m_State->context);
        // The null context makes IsDrawing false and tells the destructor to skip the backend
        // shutdown.
        m_State->context = nullptr;
        return;
    }
    // The glyphs live in the texture now; ImGui keeps only their places.
    io.Fonts->ClearTexData();
    // Subscribing comes last, so DrawOverlay cannot run before the atlas, the context and the GL
    // program are ready.
    m_Overlay = renderer->OnOverlay.Subscribe([this] { DrawOverlay(); });
}

UiRenderer::~UiRenderer()
{
    // The callback captures this, so it has to be gone before anything it uses is torn down.
    m_Overlay.Dispose();
    if (m_State->context) {
        ImGui::SetCurrentContext(m_State->context);
        m_State->gl.Shutdown();
        ImGui::DestroyContext(m_State->context);
    }
}

bool UiRenderer::IsDrawing() const
{
    return m_State->context != nullptr;
}

bool UiRenderer::HasFont() const
{
    return m_State->glyphs && m_State->glyphs->HasFont();
}

std::int64_t UiRenderer::Triangles() const
{
    return m_State->triangles;
}

namespace {

// How far past its rectangle (local units) what an image in frame draws may reach: its outline,
// its shadow (the offset and half a blur of 1.6 offsets), an icon's strokes and arrowheads.
float Overhang(const Image& image, const UiFrame& frame)
{
    // A picture gets no outline, shadow or strokes, so it stays inside its rectangle.
    if (image.shape == UiShape::Picture) {
        return 0.0f;
    }
    const float outline = image.outline ? std::max(image.outlineWidth, 0.0f) : 0.0f;
    // For an offset of 5 the blur is 8, so the shadow reaches 5 + 4 = 9 units; twice the offset,
    // 10, covers that.
    const float shadow = image.shadow ? std::abs(image.shadowOffset) * 2.0f : 0.0f;
    const glm::vec2 size = glm::abs(frame.LocalSize());
    const float icon = image.shape == UiShape::Icon ? std::min(size.x, size.y) * 0.5f : 0.0f;
    return outline + shadow + icon;
}

// True when nothing drawn within overhang (local units) of frame can show: it lies wholly outside
// the node's scroll viewport, or off the screen. Such shapes cost their triangles all the same.
bool OutOfSight(const UiNode& node, const UiFrame& frame, float overhang)
{
    const PixelRect bounds = frame.ScreenBounds();
    const glm::vec2 scale = frame.PixelScale();
    // One pixel more for the anti-aliased fringe, one for rounding.
    const float margin = overhang * std::max(scale.x, scale.y) + 2.0f;
    PixelRect view { glm::vec2(0.0f),
        glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) };
    if (node.clipped) {
        view.min = glm::max(view.min, node.clip.min);
        view.max = glm::min(view.max, node.clip.max);
    }
    // A gap on one side is enough to skip the shape; one that just touches the edge is still
    // drawn.
    return bounds.max.x + margin < view.min.x || bounds.min.x - margin > view.max.x
        || bounds.max.y + margin < view.min.y || bounds.min.y - margin > view.max.y;
}

// Draws on the upright screen bounds of the node, so a turned element still shows its picture
// unturned. Sizes are in pixels here, unlike in DrawImage, which works in local units.
void DrawPicture(ImDrawList& list, const Image& image, const UiNode& node, GLuint texture)
{
    const PixelRect r = node.visualFrame.ScreenBounds();
    // A corner radius of 12 at scale 2 is 24 pixels; in a box 40 pixels high it is cut to 20.
    const float radius = std::min(image.cornerRadius * node.visualFrame.PixelScale().y, r.Size().y * 0.5f);
    const ImU32 tint = ToImColor(Shade(image.color, node));
    // This covers both an unreadable picture and one that has not arrived yet; the latter turns
    // into the image on a later frame.
    if (texture == 0) {
        list.AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), tint, radius);
        return;
    }
    list.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), ImVec2(r.min.x, r.min.y),
        ImVec2(r.max.x, r.max.y), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), tint, radius);
}

void DrawImage(ImDrawList& list, const Image& image, const UiNode& node, const GlyphAtlas& atlas)
{
    const UiFrame& f = node.visualFrame;
    UiPainter painter(list, f.toScreen);
    const glm::vec2 min = f.localMin;
    const glm::vec2 max = f.localMax;
    const glm::vec2 size = max - min;
    const glm::vec2 center = (min + max) * 0.5f;
    const float shortSide = std::min(size.x, size.y);
    const glm::vec4 color = Shade(image.color, node);
    const glm::vec4 outline = Shade(image.outlineColor, node);
    glm::vec4 shadow = image.shadowColor;
    // The shadow takes the node's fading but not its tint colour, so a tinted element keeps a
    // shadow of the configured hue.
    shadow.a *= node.alpha * node.tint.a;

    float radius = 0.0f;
    switch (image.shape) {
    case UiShape::Rect:
        radius = 0.0f;
        break;
    case UiShape::RoundedRect:
        radius = std::min(image.cornerRadius, shortSide * 0.5f);
        break;
    case UiShape::Circle:
        radius = shortSide * 0.5f;
        break;
    case UiShape::Icon:
    case UiShape::Picture:
        break;
    }
    if (image.shape == UiShape::Icon) {
        if (image.shadow) {
            // An icon's shadow is a plain second copy without blur, at half the offset, drawn
            // first so that the icon covers it.
            painter.Icon(image.icon, center + glm::vec2(0.0f, image.shadowOffset * 0.5f), shortSide, shadow, 0.0f, {});
        }
        painter.Icon(image.icon, center, shortSide, color, image.outline ? image.outlineWidth : 0.0f, outline);
        return;
    }
    glm::vec2 boxMin = min;
    glm::vec2 boxMax = max;
    if (image.shape == UiShape::Circle) {
        // A square box whose corner radius is half its side is a circle: a 100 x 60 element gets
        // radius 30 and a centred 60 x 60 box, so the steps below need no separate circle case.
        boxMin = center - glm::vec2(radius);
        boxMax = center + glm::vec2(radius);
    }
    if (image.shadow) {
        // Opacity is judged on the packed 8-bit colour, which is what gets drawn, rather than on
        // the float. Only an opaque fill lets SoftShadow leave out the part hidden beneath it.
        const bool opaque = (ToImColor(color) >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
        painter.SoftShadow(
            boxMin, boxMax, radius, { 0.0f, image.shadowOffset }, image.shadowOffset * 1.6f, shadow, &atlas, opaque);
    }
    if (image.outline && image.outlineWidth > 0.0f) {
        const float w = image.outlineWidth;
        // The outline is a larger filled shape under the main one. Growing the radius by the same
        // w keeps the corners concentric and the rim equally wide around them.
        painter.FillRoundedRect(boxMin - w, boxMax + w, radius + w, outline);
    }
    painter.FillRoundedRect(boxMin, boxMax, radius, color);
}

void DrawSlider(ImDrawList& list, const Slider& slider, const UiNode& node, const GlyphAtlas& atlas)
{
    const UiFrame& f = node.frame; // a held slider does not shrink
    UiPainter painter(list, f.toScreen);
    const glm::vec2 a = slider.TrackStart(f);
    const glm::vec2 b = slider.TrackEnd(f);
    const glm::vec2 handle = slider.HandleCenter(f);
    const float radius = slider.HandleRadius(f);
    // This is half the track's thickness, used as the capsule radius: a height of 40 with
    // trackThickness 0.3 gives 6. The minimum of 1 keeps a thin track visible.
    const float track = std::max(f.LocalSize().y * slider.trackThickness * 0.5f, 1.0f);
    const glm::vec4 shadow { 0.0f, 0.0f, 0.0f, 0.22f * node.alpha };
    painter.FillCapsule(a + glm::vec2(0.0f, track * 0.35f), b + glm::vec2(0.0f, track * 0.35f), track, shadow);
    painter.FillCapsule(a, b, track, Shade(slider.trackColor, node));
    // The filled part lies over the full track and ends at the handle's centre, so the handle has
    // to be drawn after it.
    painter.FillCapsule(a, handle, track, Shade(slider.fillColor, node));
    // The handle grows by 8% while dragged, and its shadow and inner dot grow with it because they
    // derive from r.
    const float r = radius * (slider.IsDragged() ? 1.08f : 1.0f);
    painter.SoftShadow(
        handle - r, handle + r, r, { 0.0f, r * 0.18f }, r * 0.35f, shadow * glm::vec4(1, 1, 1, 1.3f), &atlas);
    painter.FillCircle(handle, r, Shade(slider.handleColor, node));
    painter.FillCircle(handle, r * 0.42f, Shade(slider.fillColor, node));
}

} // namespace

void UiRenderer::DrawOverlay()
{
    if (!m_State->context) {
        return;
    }
    // ImGui has one global current context, which other code may have switched since the last
    // frame.
    ImGui::SetCurrentContext(m_State->context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui insists on a positive time step, but a frame's delta can be zero. Unscaled time keeps
    // it independent of the game's time scale.
    io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1.0e-4f);
    const std::vector<UiNode> nodes = UiTree::Collect(m_Engine.GetScene());
    // Glyphs must be in place before NewFrame, because ImGui locks the font atlas for the duration
    // of a frame.
    m_State->PrepareGlyphs(nodes);
    ImGui::NewFrame();
    // The background list needs no ImGui window. Nodes are appended in the order Collect returns
    // them, so later ones cover earlier ones.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const LateContent* late = m_Engine.FindService<LateContent>();

    for (const UiNode& node : nodes) {
        const GameObject& o = *node.object;
        // Inside a scroll view only what lies in its viewport shows.
        struct Clip {
            ImDrawList& list;
            bool on;
            // The destructor balances the push on every way out of the loop body, including the
            // continue for nodes without a label.
            ~Clip()
            {
                if (on) {
                    list.PopClipRect();
                }
            }
        } clip { list, node.clipped };
        if (node.clipped) {
            // The last argument intersects the viewport with the clip rectangle already in force,
            // so a node cannot draw outside that either.
            list.PushClipRect(ImVec2(node.clip.min.x, node.clip.min.y), ImVec2(node.clip.max.x, node.clip.max.y), true);
        }
        if (const Image* image = o.GetComponent<Image>();
            image && image->Enabled() && !OutOfSight(node, node.visualFrame, Overhang(*image, node.visualFrame))) {
            if (image->shape == UiShape::Picture) {
                DrawPicture(list, *image, node, m_State->Picture(image->picture, late));
            } else {
                DrawImage(list, *image, node, *m_State->glyphs);
            }
        }
        // A slider's handle (and its shadow) may be taller than the slider.
        if (const Slider* slider = o.GetComponent<Slider>(); slider && slider->Enabled()
            && !OutOfSight(node, node.frame, std::abs(node.frame.LocalSize().y) * std::max(slider->handleSize, 1.0f))) {
            DrawSlider(list, *slider, node, *m_State->glyphs);
        }
        TextStyle style;
        const Text* text = ShownText(node, style.sizePx);
        if (!text) {
            continue;
        }
        const float pxPerUnit = node.visualFrame.PixelScale().y;
        style.font = m_State->glyphs->Font(m_State->glyphs->FaceFor(text->bold, style.sizePx));
        style.color = Shade(text->color, node);
        style.align = text->alignment;
        style.verticalAlign = text->verticalAlignment;
        style.wrap = text->wrap;
        style.shrinkToFit = text->shrinkToFit;
        if (text->outline) {
            // DrawText works in screen pixels, so widths and offsets in canvas units are scaled
            // like the font size: 2 units at scale 1.5 become 3 pixels.
            style.outlinePx = text->outlineWidth * pxPerUnit;
            style.outlineColor = Shade(text->outlineColor, node);
        }
        if (text->shadow) {
            style.shadowPx = text->shadowOffset * pxPerUnit;
            style.shadowColor = text->shadowColor;
            style.shadowColor.a *= node.alpha * node.tint.a;
        }
        // The label is laid out in the element's upright screen bounds, so it does not turn with a
        // rotated element.
        UiPainter::DrawText(list, node.visualFrame.ScreenBounds(), text->text, style);
    }

    ImGui::Render();
    // The list holds plain triangles with three indices each. The count keeps its value until the
    // next overlay is drawn.
    m_State->triangles = ImGui::GetDrawData()->TotalIdxCount / 3;
    // The draw data exists only after ImGui::Render and stays valid until the next NewFrame, so it
    // is drawn right here.
    m_State->gl.Render(*ImGui::GetDrawData());
}

} // namespace engine
