#include "engine/ui/FontFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// Our own copy of the functions, kept static so they cannot meet ImGui's.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

namespace {

std::uint32_t Read32(const std::vector<unsigned char>& data, std::size_t at)
{
    return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) | (std::uint32_t(data[at + 2]) << 8)
        | std::uint32_t(data[at + 3]);
}

// stb_truetype trusts the table directory; a short or garbled one would have it read past the
// end of the buffer.
bool TablesInside(const std::vector<unsigned char>& data, std::size_t fontStart)
{
    if (fontStart > data.size() || data.size() - fontStart < 12) {
        return false;
    }
    const std::size_t tables = (std::size_t(data[fontStart + 4]) << 8) | data[fontStart + 5];
    if (tables == 0 || (data.size() - fontStart - 12) / 16 < tables) {
        return false;
    }
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = fontStart + 12 + 16 * i;
        const std::uint64_t offset = Read32(data, entry + 8);
        const std::uint64_t length = Read32(data, entry + 12);
        if (offset + length > data.size()) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<unsigned char> ReadTrueTypeFontFile(const std::string& path, std::string& reason)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        reason = "is not a file";
        return {};
    }
    // Read at its size: a font stays in memory while the UI lives, and growing a buffer to
    // fit would keep up to twice its size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<unsigned char> data(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
    in.seekg(0);
    if (size < 0 || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        reason = "cannot be read";
        return {};
    }
    if (data.empty()) {
        reason = "is empty";
        return {};
    }
    const int start = data.size() >= 12 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
    stbtt_fontinfo info;
    if (start < 0 || !TablesInside(data, static_cast<std::size_t>(start))
        || !stbtt_InitFont(&info, data.data(), start)) {
        reason = "is not a TrueType font";
        return {};
    }
    return data;
}

bool IsTrueTypeFontFile(const std::string& path, std::string& reason)
{
    return !ReadTrueTypeFontFile(path, reason).empty();
}

} // namespace engine
