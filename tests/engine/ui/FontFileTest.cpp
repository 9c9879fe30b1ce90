// A font file that is empty, garbage or cut short must be turned down before Dear ImGui sees
// it: ImGui asserts on such a file and the window mode aborts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/ui/FontFile.h"
#include "engine/ui/UiRenderer.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST(FontFile, OnlyAWholeTrueTypeFontIsAccepted)
{
    const std::string real = engine::UiRenderer::FindFontFile(false);
    const fs::path dir = fs::temp_directory_path() / "zezod_font_file_test";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::vector<Case> cases = {
        { "empty.ttf", "", "is empty" },
        { "text.ttf", "not a font at all, just some words\n", "is not a TrueType font" },
        // A TrueType header that claims 65535 tables and holds none.
        { "header.ttf", std::string("\x00\x01\x00\x00\xff\xff\x00\x00\x00\x00\x00\x00", 12), "is not a TrueType font" },
    };
    if (!real.empty()) {
        cases.push_back({ "cut.ttf", ReadBytes(real).substr(0, 600), "is not a TrueType font" });
    }
    for (const Case& c : cases) {
        const fs::path file = dir / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::string reason;
        EXPECT_FALSE(engine::IsTrueTypeFontFile(file.string(), reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    std::string reason;
    EXPECT_FALSE(engine::IsTrueTypeFontFile((dir / "missing.ttf").string(), reason));
    EXPECT_FALSE(engine::IsTrueTypeFontFile(dir.string(), reason));
    if (!real.empty()) {
        EXPECT_TRUE(engine::IsTrueTypeFontFile(real, reason)) << real << " " << reason;
    }
    fs::remove_all(dir);
}

} // namespace
