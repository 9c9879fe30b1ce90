// The font atlas holds what the labels asked for and nothing else, and each face draws text
// exactly as a face holding every Latin glyph would: same advances, same glyph boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/FontFile.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UiRenderer.h"

using engine::GlyphAtlas;

namespace {

// Gives an empty vector when no font file is found, which the tests use to skip or to pass on as a
// missing weight. The reason for a refused file is dropped.
std::vector<unsigned char> FontBytes(bool bold)
{
    std::string reason;
    const std::string path = engine::UiRenderer::FindFontFile(bold);
    return path.empty() ? std::vector<unsigned char>() : engine::ReadTrueTypeFontFile(path, reason);
}

// False both for a face that was never built and for a glyph it lacks. The lookup without fallback
// is needed because the ordinary one returns a substitute glyph for a missing character, so each
// check would pass.
bool Has(const GlyphAtlas& atlas, GlyphAtlas::Face face, ImWchar c)
{
    const ImFont* font = atlas.Font(face);
    return font && const_cast<ImFont*>(font)->FindGlyphNoFallback(c) != nullptr;
}

TEST(GlyphAtlas, FaceIsTheSmallestSizeNotMuchSmallerThanTheLabel)
{
    std::vector<unsigned char> regular = FontBytes(false);
    if (regular.empty()) {
        GTEST_SKIP() << "no UI font on this machine";
    }
    const GlyphAtlas both(regular, FontBytes(true));
    struct Case {
        float sizePx;
        int size;
    };
    // The pairs 35 and 36, and 70 and 71, sit on either side of a change of face. A label of 400
    // px gets the same face as one of 71 px.
    for (const Case& c :
        std::vector<Case> { { 10.0f, 0 }, { 35.0f, 0 }, { 36.0f, 1 }, { 70.0f, 1 }, { 71.0f, 2 }, { 400.0f, 2 } }) {
        EXPECT_EQ(both.FaceFor(false, c.sizePx).size, c.size) << c.sizePx;
        EXPECT_FALSE(both.FaceFor(false, c.sizePx).bold);
        EXPECT_TRUE(both.FaceFor(true, c.sizePx).bold);
    }
    // A missing weight is drawn with the other.
    EXPECT_FALSE(GlyphAtlas(regular, {}).FaceFor(true, 40.0f).bold);
    EXPECT_TRUE(GlyphAtlas({}, regular).FaceFor(false, 40.0f).bold);
}

TEST(GlyphAtlas, DrawsWhatLabelsAskForAndBuildsAgainOnlyForNewGlyphs)
{
    std::vector<unsigned char> regular = FontBytes(false);
    if (regular.empty()) {
        GTEST_SKIP() << "no UI font on this machine";
    }
    GlyphAtlas atlas(regular, FontBytes(true));
    const GlyphAtlas::Face small = atlas.FaceFor(false, 20.0f);
    const GlyphAtlas::Face title = atlas.FaceFor(true, 100.0f);
    EXPECT_EQ(atlas.Font(small), nullptr);
    EXPECT_FALSE(atlas.Build()) << "nothing asked for yet";

    atlas.Want(small, "Level 7");
    // The last two bytes are the UTF-8 form of U+00E9. Want has to decode them into one glyph,
    // looked up below as 0xE9.
    atlas.Want(title, "Caf\xc3\xa9");
    ASSERT_TRUE(atlas.Build());
    // The characters ?, 0 and 9 are not in the text asked for: a built face also holds some glyphs
    // that no label named.
    for (ImWchar c : { 'L', 'e', 'v', 'l', ' ', '?', '0', '7', '9' }) {
        EXPECT_TRUE(Has(atlas, small, c)) << static_cast<char>(c);
    }
    EXPECT_FALSE(Has(atlas, small, 'x'));
    EXPECT_FALSE(Has(atlas, small, 'C')) << "another face's glyph";
    EXPECT_TRUE(Has(atlas, title, 0xE9));
    EXPECT_EQ(atlas.Font(atlas.FaceFor(false, 60.0f)), nullptr) << "a face nobody asked for";

    // Only 0 is new compared with the first text, and the face had it already, so there is nothing
    // to build.
    atlas.Want(small, "level 70");
    EXPECT_FALSE(atlas.Build()) << "every glyph is there already";
    atlas.Want(small, "Next");
    ASSERT_TRUE(atlas.Build());
    EXPECT_TRUE(Has(atlas, small, 'N'));
    EXPECT_TRUE(Has(atlas, small, 'L')) << "what was there stays";
    // The bold face asked for nothing new this time, but a build must carry its glyphs over as
    // well.
    EXPECT_TRUE(Has(atlas, title, 0xE9));
}

TEST(GlyphAtlas, TextMeasuresAsWithEveryLatinGlyph)
{
    std::vector<unsigned char> regular = FontBytes(false);
    if (regular.empty()) {
        GTEST_SKIP() << "no UI font on this machine";
    }
    const std::string text = "Tap a brick, 12/249 ok?";
    for (int size = 0; size < static_cast<int>(GlyphAtlas::PIXEL_SIZES.size()); ++size) {
        // A new atlas for each size, so that it holds just this face and the glyphs of this text.
        GlyphAtlas lazy(regular, {});
        const GlyphAtlas::Face face { false, size };
        lazy.Want(face, text);
        lazy.Build();

        // The whole Latin range, as the atlas was built before it was drawn lazily.
        ImFontAtlas full;
        ImFontConfig config;
        const float px = GlyphAtlas::PIXEL_SIZES[static_cast<std::size_t>(size)];
        // Oversampling changes the width of a glyph in the texture, so it must match what the
        // atlas under test uses for this size, or the texel widths compared below would differ.
        config.OversampleH = px < 40.0f ? 2 : 1;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        // The bytes belong to the vector and are used again for the next size. Left at its
        // default, this flag would make ImGui free them along with the atlas.
        config.FontDataOwnedByAtlas = false;
        ImFont* reference = full.AddFontFromMemoryTTF(
            regular.data(), static_cast<int>(regular.size()), px, &config, full.GetGlyphRangesDefault());
        full.Build();

        ImFont* font = lazy.Font(face);
        ASSERT_NE(font, nullptr);
        // The huge maximum width and a wrap width of 0 keep the text on one uncut line.
        const float width = font->CalcTextSizeA(px, 1e9f, 0.0f, text.c_str()).x;
        EXPECT_FLOAT_EQ(width, reference->CalcTextSizeA(px, 1e9f, 0.0f, text.c_str()).x) << px;
        for (char c : text) {
            const ImFontGlyph* a = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            const ImFontGlyph* b = reference->FindGlyphNoFallback(static_cast<ImWchar>(c));
            // Checked before the pointers are used; it also shows that each character of the text
            // was baked.
            ASSERT_TRUE(a && b) << c;
            EXPECT_EQ(a->X0, b->X0);
            EXPECT_EQ(a->Y1, b->Y1);
            // U coordinates are fractions of the texture width, and the two atlases may differ in
            // width. A glyph 16 texels wide spans 0.03125 of 512 but 0.0625 of 256, so both are
            // turned into texels first.
            EXPECT_EQ((a->U1 - a->U0) * static_cast<float>(lazy.Atlas().TexWidth),
                (b->U1 - b->U0) * static_cast<float>(full.TexWidth))
                << c;
        }
    }
}

TEST(GlyphAtlas, WithoutAFontNothingIsDrawn)
{
    GlyphAtlas atlas({}, {});
    EXPECT_FALSE(atlas.HasFont());
    // Asking for text without any font is allowed and simply leaves nothing to build.
    atlas.Want(atlas.FaceFor(false, 40.0f), "Level 1");
    EXPECT_FALSE(atlas.Build());
    EXPECT_EQ(atlas.Font(atlas.FaceFor(false, 40.0f)), nullptr);
    EXPECT_TRUE(atlas.Atlas().IsBuilt()) << "ImGui still has a font of its own";
}

} // namespace

// Each blur and alpha a shadow asks for gets the row baked nearest to it, and every row fades
// from whole at the shadow's inner edge to nothing at its outer edge, never darkening outwards,
// also after the atlas was built again for new glyphs.
TEST(GlyphAtlas, ShadowRowsFadeOutwardsForTheNearestBakedBlur)
{
    GlyphAtlas atlas(FontBytes(false), {});
    // The first round reads the atlas before any label asked for text, the second after the build
    // at the end of the loop body.
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build == 0 ? "first build" : "built again");
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Fetched anew in each round, since a build can replace the texture and change its size.
        atlas.Atlas().GetTexDataAsAlpha8(&pixels, &width, &height);
        ASSERT_NE(pixels, nullptr);
        for (float blur : { 1.0f, 3.0f, 16.0f, 90.0f, 400.0f }) {
            for (float alpha : { 0.02f, 0.075f, 0.2f, 0.27f }) {
                SCOPED_TRACE(testing::Message() << "blur " << blur << " px, layer alpha " << alpha);
                const GlyphAtlas::ShadowRow row = atlas.ShadowFor(blur, alpha);
                // Blurs outside the baked range get the nearest end of it: 1 counts as 1.5 and 400
                // as 206.
                const float clamped = std::clamp(blur, 1.5f, 206.0f);
                // The row may differ from the wanted blur by a factor of 1.1 either way, so 16 px
                // accepts about 14.5 to 17.6.
                EXPECT_LE(row.blurPx, clamped * 1.1f);
                EXPECT_GE(row.blurPx, clamped / 1.1f);
                // Alpha may differ by a factor of 1.5: 0.2 accepts about 0.133 to 0.3. For a faint
                // 0.02 the upper limit is worked out from 0.075, giving 0.1125.
                EXPECT_LE(row.layerAlpha, std::max(alpha, 0.075f) * 1.5f);
                EXPECT_GE(row.layerAlpha, std::min(alpha, 0.3f) / 1.5f);
                // Texture coordinates are fractions, so they are scaled to whole texels to index
                // the pixel array.
                const int y = static_cast<int>(row.inner.y * static_cast<float>(height));
                const int from = static_cast<int>(row.inner.x * static_cast<float>(width));
                const int to = static_cast<int>(row.outer.x * static_cast<float>(width));
                ASSERT_GT(to, from + 4);
                const unsigned char* texels = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
                EXPECT_EQ(texels[from], 255);
                EXPECT_EQ(texels[to], 0);
                // Stops one short of the outer texel because each step also reads its right
                // neighbour. Equal neighbours are allowed; only a rise in value fails.
                for (int x = from; x < to; ++x) {
                    ASSERT_GE(texels[x], texels[x + 1]) << "texel " << x - from;
                }
            }
        }
        // The result of Build is not checked, as it is false on a machine without a font. The
        // shadow rows are expected there too.
        atlas.Want(atlas.FaceFor(false, 30.0f), "Level 1");
        atlas.Build();
    }
}
