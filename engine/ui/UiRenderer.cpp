#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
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
#include "engine/core/Parallel.h"
#include "engine/core/Time.h"
#include "engine/gfx/GlApi.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/FontFile.h"
#include "engine/ui/ImGuiGl.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiTree.h"

namespace engine {

using namespace gl;

namespace {

// Glyphs are rasterised at these pixel sizes; a label uses the smallest that is not much
// smaller than its size on screen, so both small and large text stay sharp.
constexpr std::array<float, 3> FONT_PIXEL_SIZES { 28.0f, 56.0f, 112.0f };

// A candidate that exists but is not a font is named once; the search goes on.
bool IsFontFile(const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        return false;
    }
    std::string reason;
    if (IsTrueTypeFontFile(path, reason)) {
        return true;
    }
    static std::set<std::string> told;
    if (told.insert(path).second) {
        Log::Error("UI: the font file " + path + " " + reason + "; it is not used");
    }
    return false;
}

std::string FcMatch(const char* pattern)
{
    const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return {};
    }
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
    }
    pclose(pipe);
    const auto ext = std::filesystem::path(out).extension().string();
    // stb_truetype reads TrueType outlines; skip bitmap and Type 1 fonts fc-match may offer.
    return (ext == ".ttf" || ext == ".otf" || ext == ".TTF") && IsFontFile(out) ? out : std::string();
}

// A PNG file as an RGBA texture with linear filtering; 0 (and one warning) when unreadable.
GLuint LoadPictureTexture(const std::string& path)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Warning(
            "UI: cannot read the picture " + path + " (" + stbi_failure_reason() + "); drawn as a plain shape");
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    return texture;
}

glm::vec4 Shade(glm::vec4 color, const UiNode& node)
{
    glm::vec4 c = color * node.tint;
    c.a *= node.alpha;
    return c;
}

} // namespace

struct UiRenderer::State {
    ~State()
    {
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
            if (late && late->IsComing(path)) {
                return 0;
            }
            it = pictures.emplace(path, LoadPictureTexture(path)).first;
        }
        return it->second;
    }

    // The context borrows the atlas; ~UiRenderer ends the context before the atlas goes.
    std::unique_ptr<ImFontAtlas> atlas;
    ImGuiContext* context = nullptr;
    ImGuiGl gl;
    std::map<std::string, GLuint> pictures;
    std::vector<ImFont*> regular;
    std::vector<ImFont*> bold;
    bool hasFont = false;

    ImFont* FontFor(bool wantBold, float sizePx) const
    {
        const std::vector<ImFont*>& set = wantBold && !bold.empty() ? bold : regular;
        for (ImFont* f : set) {
            if (f->FontSize >= sizePx * 0.8f) {
                return f;
            }
        }
        return set.empty() ? nullptr : set.back();
    }
};

std::string UiRenderer::FindFontFile(bool bold)
{
    const char* const roboto[] = {
        bold ? "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"
             : "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf",
        bold ? "/usr/share/fonts/truetype/roboto/hinted/Roboto-Bold.ttf"
             : "/usr/share/fonts/truetype/roboto/hinted/Roboto-Medium.ttf",
    };
    for (const char* path : roboto) {
        if (IsFontFile(path)) {
            return path;
        }
    }
    for (const char* pattern :
        { bold ? "Roboto:style=Bold" : "Roboto:style=Medium", bold ? "sans-serif:bold" : "sans-serif" }) {
        if (std::string found = FcMatch(pattern); !found.empty()) {
            return found;
        }
    }
    const std::string dejavu = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                    : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return IsFontFile(dejavu) ? dejavu : std::string();
}

namespace {

// The font atlas with every label font in it, its glyphs drawn.
struct UiFonts {
    std::unique_ptr<ImFontAtlas> atlas;
    std::vector<ImFont*> regular;
    std::vector<ImFont*> bold;
};

// Draws the glyphs of the font files (either may be empty). Touches no ImGui context and no
// GL, so it may run on a thread of its own.
UiFonts BuildFonts(const std::string& regularPath, const std::string& boldPath)
{
    UiFonts fonts;
    fonts.atlas = std::make_unique<ImFontAtlas>();
    // ImGui needs a font of its own even when no label is drawn.
    fonts.atlas->AddFontDefault();
    for (bool bold : { false, true }) {
        const std::string& path = bold ? boldPath : regularPath;
        if (path.empty()) {
            continue;
        }
        for (float size : FONT_PIXEL_SIZES) {
            ImFontConfig config;
            config.OversampleH = size < 40.0f ? 2 : 1;
            config.OversampleV = 1;
            config.PixelSnapH = false;
            if (ImFont* font = fonts.atlas->AddFontFromFileTTF(path.c_str(), size, &config)) {
                (bold ? fonts.bold : fonts.regular).push_back(font);
            }
        }
    }
    fonts.atlas->Build();
    return fonts;
}

std::future<UiFonts>& PreparedFonts()
{
    static std::future<UiFonts> prepared;
    return prepared;
}

// The fonts PrepareFonts started, or ones drawn now.
UiFonts TakeFonts()
{
    if (PreparedFonts().valid()) {
        return PreparedFonts().get();
    }
    return BuildFonts(UiRenderer::FindFontFile(false), UiRenderer::FindFontFile(true));
}

} // namespace

void UiRenderer::PrepareFonts()
{
    if (PreparedFonts().valid()) {
        return;
    }
    // The files are looked for here (that may log or ask fc-match), the glyphs drawn there.
    PreparedFonts() = std::async(BACKGROUND_LAUNCH, BuildFonts, FindFontFile(false), FindFontFile(true));
}

UiRenderer::UiRenderer(Engine& engine)
    : m_Engine(engine)
    , m_State(std::make_unique<State>())
{
    Renderer* renderer = engine.FindService<Renderer>();
    if (!renderer || !renderer->IsDrawing()) {
        return;
    }
    UiFonts fonts = TakeFonts();
    m_State->atlas = std::move(fonts.atlas);
    m_State->regular = std::move(fonts.regular);
    m_State->bold = std::move(fonts.bold);
    IMGUI_CHECKVERSION();
    m_State->context = ImGui::CreateContext(m_State->atlas.get());
    ImGui::SetCurrentContext(m_State->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (m_State->regular.empty()) {
        m_State->regular = m_State->bold;
    }
    m_State->hasFont = !m_State->regular.empty();
    if (!m_State->hasFont) {
        Log::Error("UI: no TrueType font found (looked for Roboto from the fonts-roboto package, fc-match's "
                   "sans-serif and DejaVu Sans from fonts-dejavu-core); labels will not be drawn");
    }

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool gles = version && std::string(version).find("OpenGL ES") != std::string::npos;
    if (!m_State->gl.Init(gles)) {
        Log::Error("UI: the UI's GL program cannot be made; the UI will not be drawn");
        ImGui::DestroyContext(m_State->context);
        m_State->context = nullptr;
        return;
    }
    // The glyphs live in the texture now; ImGui keeps only their places (it draws them again
    // should the atlas be asked for its pixels).
    io.Fonts->ClearTexData();
    m_Overlay = renderer->OnOverlay.Subscribe([this] { DrawOverlay(); });
}

UiRenderer::~UiRenderer()
{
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
    return m_State->hasFont;
}

namespace {

void DrawPicture(ImDrawList& list, const Image& image, const UiNode& node, GLuint texture)
{
    const PixelRect r = node.visualFrame.ScreenBounds();
    const float radius = std::min(image.cornerRadius * node.visualFrame.PixelScale().y, r.Size().y * 0.5f);
    const ImU32 tint = ToImColor(Shade(image.color, node));
    if (texture == 0) {
        list.AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), tint, radius);
        return;
    }
    list.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), ImVec2(r.min.x, r.min.y),
        ImVec2(r.max.x, r.max.y), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), tint, radius);
}

void DrawImage(ImDrawList& list, const Image& image, const UiNode& node)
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
            painter.Icon(image.icon, center + glm::vec2(0.0f, image.shadowOffset * 0.5f), shortSide, shadow, 0.0f, {});
        }
        painter.Icon(image.icon, center, shortSide, color, image.outline ? image.outlineWidth : 0.0f, outline);
        return;
    }
    glm::vec2 boxMin = min;
    glm::vec2 boxMax = max;
    if (image.shape == UiShape::Circle) {
        boxMin = center - glm::vec2(radius);
        boxMax = center + glm::vec2(radius);
    }
    if (image.shadow) {
        painter.SoftShadow(boxMin, boxMax, radius, { 0.0f, image.shadowOffset }, image.shadowOffset * 1.6f, shadow);
    }
    if (image.outline && image.outlineWidth > 0.0f) {
        const float w = image.outlineWidth;
        painter.FillRoundedRect(boxMin - w, boxMax + w, radius + w, outline);
    }
    painter.FillRoundedRect(boxMin, boxMax, radius, color);
}

void DrawSlider(ImDrawList& list, const Slider& slider, const UiNode& node)
{
    const UiFrame& f = node.frame; // a held slider does not shrink
    UiPainter painter(list, f.toScreen);
    const glm::vec2 a = slider.TrackStart(f);
    const glm::vec2 b = slider.TrackEnd(f);
    const glm::vec2 handle = slider.HandleCenter(f);
    const float radius = slider.HandleRadius(f);
    const float track = std::max(f.LocalSize().y * slider.trackThickness * 0.5f, 1.0f);
    const glm::vec4 shadow { 0.0f, 0.0f, 0.0f, 0.22f * node.alpha };
    painter.FillCapsule(a + glm::vec2(0.0f, track * 0.35f), b + glm::vec2(0.0f, track * 0.35f), track, shadow);
    painter.FillCapsule(a, b, track, Shade(slider.trackColor, node));
    painter.FillCapsule(a, handle, track, Shade(slider.fillColor, node));
    const float r = radius * (slider.IsDragged() ? 1.08f : 1.0f);
    painter.SoftShadow(handle - r, handle + r, r, { 0.0f, r * 0.18f }, r * 0.35f, shadow * glm::vec4(1, 1, 1, 1.3f));
    painter.FillCircle(handle, r, Shade(slider.handleColor, node));
    painter.FillCircle(handle, r * 0.42f, Shade(slider.fillColor, node));
}

} // namespace

void UiRenderer::DrawOverlay()
{
    if (!m_State->context) {
        return;
    }
    ImGui::SetCurrentContext(m_State->context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1.0e-4f);
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const LateContent* late = m_Engine.FindService<LateContent>();

    for (const UiNode& node : UiTree::Collect(m_Engine.GetScene())) {
        const GameObject& o = *node.object;
        // Inside a scroll view only what lies in its viewport shows.
        struct Clip {
            ImDrawList& list;
            bool on;
            ~Clip()
            {
                if (on) {
                    list.PopClipRect();
                }
            }
        } clip { list, node.clipped };
        if (node.clipped) {
            list.PushClipRect(ImVec2(node.clip.min.x, node.clip.min.y), ImVec2(node.clip.max.x, node.clip.max.y), true);
        }
        if (const Image* image = o.GetComponent<Image>(); image && image->Enabled()) {
            if (image->shape == UiShape::Picture) {
                DrawPicture(list, *image, node, m_State->Picture(image->picture, late));
            } else {
                DrawImage(list, *image, node);
            }
        }
        if (const Slider* slider = o.GetComponent<Slider>(); slider && slider->Enabled()) {
            DrawSlider(list, *slider, node);
        }
        const Text* text = o.GetComponent<Text>();
        if (!text || !text->Enabled() || text->text.empty() || !m_State->hasFont) {
            continue;
        }
        const float pxPerUnit = node.visualFrame.PixelScale().y;
        TextStyle style;
        style.sizePx = text->fontSize * pxPerUnit;
        style.font = m_State->FontFor(text->bold, style.sizePx);
        style.color = Shade(text->color, node);
        style.align = text->alignment;
        style.verticalAlign = text->verticalAlignment;
        style.wrap = text->wrap;
        style.shrinkToFit = text->shrinkToFit;
        if (text->outline) {
            style.outlinePx = text->outlineWidth * pxPerUnit;
            style.outlineColor = Shade(text->outlineColor, node);
        }
        if (text->shadow) {
            style.shadowPx = text->shadowOffset * pxPerUnit;
            style.shadowColor = text->shadowColor;
            style.shadowColor.a *= node.alpha * node.tint.a;
        }
        UiPainter::DrawText(list, node.visualFrame.ScreenBounds(), text->text, style);
    }

    ImGui::Render();
    m_State->gl.Render(*ImGui::GetDrawData());
}

} // namespace engine
