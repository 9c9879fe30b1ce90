#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "engine/ui/ShadowProfile.h"

namespace engine {

namespace {

// ImGui's own font is never drawn with, yet ImGui needs one; a single glyph keeps it cheap.
const ImWchar OWN_FONT_RANGES[] = { '?', '?', 0 };

// Every face holds these besides what its labels ask for: the space (and the tab ImGui makes
// of it), and the question mark ImGui draws for a character the font file lacks.
constexpr std::array<ImWchar, 2> ALWAYS = { ' ', '?' };

} // namespace

GlyphAtlas::GlyphAtlas(std::vector<unsigned char> regular, std::vector<unsigned char> bold)
    : m_Regular(std::move(regular))
    , m_Bold(std::move(bold))
    , m_Atlas(std::make_unique<ImFontAtlas>())
{
    m_Dirty = true;
    Build();
}

GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas::Face GlyphAtlas::FaceFor(bool bold, float sizePx) const
{
    Face face;
    // A missing weight is drawn with the other one.
    face.bold = m_Regular.empty() || (bold && !m_Bold.empty());
    face.size = static_cast<int>(PIXEL_SIZES.size()) - 1;
    for (std::size_t i = 0; i < PIXEL_SIZES.size(); ++i) {
        if (PIXEL_SIZES[i] >= sizePx * 0.8f) {
            face.size = static_cast<int>(i);
            break;
        }
    }
    return face;
}

int GlyphAtlas::Index(Face face) const
{
    const int size = std::clamp(face.size, 0, static_cast<int>(PIXEL_SIZES.size()) - 1);
    return (face.bold ? static_cast<int>(PIXEL_SIZES.size()) : 0) + size;
}

void GlyphAtlas::Want(Face face, std::string_view text)
{
    if (!HasFont()) {
        return;
    }
    std::vector<ImWchar>& wanted = m_Wanted[static_cast<std::size_t>(Index(face))];
    const auto add = [&](ImWchar c) {
        const auto at = std::lower_bound(wanted.begin(), wanted.end(), c);
        if (at == wanted.end() || *at != c) {
            wanted.insert(at, c);
            m_Dirty = true;
        }
    };
    if (wanted.empty()) {
        for (ImWchar c : ALWAYS) {
            add(c);
        }
    }
    const char* s = text.data();
    const char* const end = s + text.size();
    while (s < end) {
        // Decoded as ImGui decodes what it draws, so the glyph it looks up is the one drawn here.
        unsigned int c = 0;
        s += std::max(ImTextCharFromUtf8(&c, s, end), 1);
        if (c >= '0' && c <= '9') {
            // A number is a counter or a time more often than not: every digit comes with the
            // first, rather than one more build each time a new digit shows.
            for (ImWchar digit = '0'; digit <= '9'; ++digit) {
                add(digit);
            }
        } else if (c >= 0x20 && c <= IM_UNICODE_CODEPOINT_MAX) {
            add(static_cast<ImWchar>(c));
        }
    }
}

bool GlyphAtlas::Build()
{
    if (!m_Dirty) {
        return false;
    }
    m_Dirty = false;
    m_Atlas->Clear();
    m_Fonts.fill(nullptr);
    ImFontConfig own;
    own.OversampleH = 1;
    own.OversampleV = 1;
    own.PixelSnapH = true;
    own.GlyphRanges = OWN_FONT_RANGES;
    m_Atlas->AddFontDefault(&own);
    for (int i = 0; i < FACES; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool bold = i >= static_cast<int>(PIXEL_SIZES.size());
        std::vector<unsigned char>& data = bold ? m_Bold : m_Regular;
        if (m_Wanted[at].empty() || data.empty()) {
            continue;
        }
        // Runs of consecutive characters as ImGui's [first, last] pairs, ended by a 0.
        std::vector<ImWchar>& ranges = m_Ranges[at];
        ranges.clear();
        for (ImWchar c : m_Wanted[at]) {
            if (!ranges.empty() && ranges.back() + 1 == c) {
                ranges.back() = c;
            } else {
                ranges.insert(ranges.end(), { c, c });
            }
        }
        ranges.push_back(0);
        const float size = PIXEL_SIZES[at % PIXEL_SIZES.size()];
        ImFontConfig config;
        config.OversampleH = size < 40.0f ? 2 : 1;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        config.FontDataOwnedByAtlas = false; // the bytes stay here for the next build
        m_Fonts[at]
            = m_Atlas->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), size, &config, ranges.data());
    }
    std::array<int, SHADOW_ROWS> shadowRects {};
    for (int k = 0; k < SHADOW_ROWS; ++k) {
        const float blur = SHADOW_SMALLEST_BLUR * std::pow(SHADOW_STEP, static_cast<float>(k % SHADOW_BLURS));
        // Four texels a pixel (at most 256): the profile's one-pixel steps keep their shape.
        const float span = shadow::OuterEdge(blur) - shadow::InnerEdge(blur);
        const int texels = std::clamp(static_cast<int>(std::ceil(span * 4.0f)) + 1, 8, 256);
        // Three rows alike, sampled along the middle one: nothing of a neighbour bleeds in.
        shadowRects[static_cast<std::size_t>(k)] = m_Atlas->AddCustomRectRegular(texels, 3);
        m_Shadows[static_cast<std::size_t>(k)].blurPx = blur;
        m_Shadows[static_cast<std::size_t>(k)].layerAlpha
            = SHADOW_LAYER_ALPHAS[static_cast<std::size_t>(k / SHADOW_BLURS)];
    }
    m_Atlas->Build();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    m_Atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    if (!pixels) {
        m_Shadows.fill({});
        m_Atlas->ClearInputData();
        return true;
    }
    for (int k = 0; k < SHADOW_ROWS; ++k) {
        const ImFontAtlasCustomRect& rect = *m_Atlas->GetCustomRectByIndex(shadowRects[static_cast<std::size_t>(k)]);
        ShadowRow& row = m_Shadows[static_cast<std::size_t>(k)];
        const float from = shadow::InnerEdge(row.blurPx);
        const float to = shadow::OuterEdge(row.blurPx);
        const float whole = shadow::Opacity(from, row.blurPx, row.layerAlpha);
        for (int j = 0; j < rect.Width; ++j) {
            const float d = from + (to - from) * static_cast<float>(j) / static_cast<float>(rect.Width - 1);
            const float value = shadow::Opacity(d, row.blurPx, row.layerAlpha) / whole;
            const auto texel = static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            for (int y = 0; y < rect.Height; ++y) {
                pixels[static_cast<std::size_t>(rect.Y + y) * static_cast<std::size_t>(width) + rect.X + j] = texel;
            }
        }
        const float v = (static_cast<float>(rect.Y) + 1.5f) / static_cast<float>(height);
        row.inner = ImVec2((static_cast<float>(rect.X) + 0.5f) / static_cast<float>(width), v);
        row.outer = ImVec2((static_cast<float>(rect.X + rect.Width) - 0.5f) / static_cast<float>(width), v);
    }
    // ImGui copied each face's font file to build it; the faces draw without the copies, and
    // the next build starts over from the bytes kept here.
    m_Atlas->ClearInputData();
    return true;
}

ImFont* GlyphAtlas::Font(Face face) const
{
    return m_Fonts[static_cast<std::size_t>(Index(face))];
}

GlyphAtlas::ShadowRow GlyphAtlas::ShadowFor(float blurPx, float layerAlpha) const
{
    const float steps = std::log(std::max(blurPx, 1e-3f) / SHADOW_SMALLEST_BLUR) / std::log(SHADOW_STEP);
    const int blur = std::clamp(static_cast<int>(std::lround(steps)), 0, SHADOW_BLURS - 1);
    // The nearest alpha by ratio: the baked ones double.
    int alpha = 0;
    for (std::size_t i = 1; i < SHADOW_LAYER_ALPHAS.size(); ++i) {
        if (layerAlpha > SHADOW_LAYER_ALPHAS[i - 1] * std::sqrt(2.0f)) {
            alpha = static_cast<int>(i);
        }
    }
    const int index = alpha * SHADOW_BLURS + blur;
    return m_Shadows[static_cast<std::size_t>(index)];
}

int GlyphAtlas::GlyphCount(Face face) const
{
    const ImFont* font = Font(face);
    return font ? font->Glyphs.Size : 0;
}

} // namespace engine
