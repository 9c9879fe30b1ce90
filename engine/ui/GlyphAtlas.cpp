#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

#include <imgui_internal.h>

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
    m_Atlas->Build();
    // ImGui copied each face's font file to build it; the faces draw without the copies, and
    // the next build starts over from the bytes kept here.
    m_Atlas->ClearInputData();
    return true;
}

ImFont* GlyphAtlas::Font(Face face) const
{
    return m_Fonts[static_cast<std::size_t>(Index(face))];
}

int GlyphAtlas::GlyphCount(Face face) const
{
    const ImFont* font = Font(face);
    return font ? font->Glyphs.Size : 0;
}

} // namespace engine
