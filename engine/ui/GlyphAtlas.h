#pragma once
// Engine-internal (it includes ImGui): the labels' glyphs in Dear ImGui's font atlas, drawn as
// labels first need them. A face (a weight at one of the rasterised sizes) holds only the
// characters some label asked it for. The game's labels use a few dozen characters at a few
// sizes, so the atlas stays a small part of every Latin glyph at every size, and the first
// frame draws only the glyphs it shows (in the browser most of its font cost).
//
// ImGui cannot add glyphs to a built atlas, so Build draws it again, with every glyph wanted
// so far, when a label asked for one it lacks; between frames only (the atlas is locked from
// ImGui::NewFrame to ImGui::Render). Each face is the same font ImGui would have drawn with
// the whole range: a glyph's pixels and advance do not depend on the other glyphs.
//
// Use, once a frame before ImGui::NewFrame:
//   for each label: atlas.Want(atlas.FaceFor(bold, sizePx), text);
//   if (atlas.Build()) { upload atlas.Atlas()'s pixels again }
//   ... ImGui::NewFrame(); draw each label with atlas.Font(face) ...

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace engine {

class GlyphAtlas {
public:
    // Glyphs are rasterised at these pixel sizes; a label uses the smallest that is not much
    // smaller than its size on screen, so both small and large text stay sharp.
    static constexpr std::array<float, 3> PIXEL_SIZES { 28.0f, 56.0f, 112.0f };

    struct Face {
        bool bold = false;
        int size = 0; // index into PIXEL_SIZES
    };

    // The bytes of the two font files (either may be empty: the other weight then stands in;
    // with both empty no face has a font). The atlas is built once, with ImGui's own font only.
    GlyphAtlas(std::vector<unsigned char> regular, std::vector<unsigned char> bold);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    bool HasFont() const { return !m_Regular.empty() || !m_Bold.empty(); }
    ImFontAtlas& Atlas() { return *m_Atlas; }

    // The face a label of this weight and on-screen size (pixels) is drawn with.
    Face FaceFor(bool bold, float sizePx) const;
    // Asks for the glyphs of text (UTF-8) in face; the next Build draws those it lacks.
    void Want(Face face, std::string_view text);
    // Draws the atlas again when a glyph was wanted that it lacks; true when it did (its
    // pixels are to go up again, and the faces' fonts are new).
    bool Build();
    // The font of face with every glyph wanted of it by the last Build; null when no font file
    // was given or nothing was wanted of the face.
    ImFont* Font(Face face) const;
    // Glyphs drawn for face by the last Build.
    int GlyphCount(Face face) const;

    // Soft shadows are drawn as a band across their edge textured with their profile
    // (engine/ui/ShadowProfile.h), baked into the atlas beside the glyphs for a ladder of blur
    // widths (each SHADOW_STEP times the last) and of layer alphas. A row runs from the shadow's
    // inner edge (whole: 255) to its outer edge (none: 0), normalised to its whole opacity;
    // alphas between the baked ones give almost the same profile.
    static constexpr float SHADOW_STEP = 1.2f;
    static constexpr float SHADOW_SMALLEST_BLUR = 1.5f;
    static constexpr int SHADOW_BLURS = 28; // up to about 200 px of blur
    static constexpr std::array<float, 3> SHADOW_LAYER_ALPHAS { 0.075f, 0.15f, 0.3f };
    struct ShadowRow {
        float blurPx = 0.0f; // the blur the row was baked for
        float layerAlpha = 0.0f; // and the layers' alpha
        ImVec2 inner; // texture coordinates of the inner edge (the first texel's centre)
        ImVec2 outer; // and of the outer edge (the last texel's centre)
    };
    // The row baked for the blur and layer alpha nearest these; its blurPx is 0 when the atlas
    // could not be built.
    ShadowRow ShadowFor(float blurPx, float layerAlpha) const;

private:
    static constexpr int FACES = 2 * static_cast<int>(PIXEL_SIZES.size());
    int Index(Face face) const;

    std::vector<unsigned char> m_Regular;
    std::vector<unsigned char> m_Bold;
    std::unique_ptr<ImFontAtlas> m_Atlas;
    // Per face: the characters wanted (sorted, no repeats), the ranges ImGui reads while it
    // builds, and the font built.
    std::array<std::vector<ImWchar>, FACES> m_Wanted;
    std::array<std::vector<ImWchar>, FACES> m_Ranges;
    std::array<ImFont*, FACES> m_Fonts {};
    static constexpr int SHADOW_ROWS = SHADOW_BLURS * static_cast<int>(SHADOW_LAYER_ALPHAS.size());
    std::array<ShadowRow, SHADOW_ROWS> m_Shadows {};
    bool m_Dirty = false;
};

} // namespace engine
