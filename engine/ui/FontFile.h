#pragma once
// Whether a file is a font the UI can hand to Dear ImGui: ImGui asserts (and the program
// aborts) on an empty or broken font file, so every candidate is checked here first.

#include <string>
#include <vector>

namespace engine {

// True when the file holds a TrueType / OpenType font that stb_truetype accepts: its table
// directory lies inside the file and stbtt_InitFont takes it. Otherwise false, with reason
// saying what is wrong ("is empty", "is not a TrueType font", ...).
bool IsTrueTypeFontFile(const std::string& path, std::string& reason);
// The file's bytes when IsTrueTypeFontFile holds; otherwise empty, with reason set as there.
std::vector<unsigned char> ReadTrueTypeFontFile(const std::string& path, std::string& reason);

} // namespace engine
