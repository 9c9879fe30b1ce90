#pragma once
// Files that content names by path (a catalogue entry, a sound clip of the tuning, a vox:
// line of a figure source) stay inside the folder they are named relative to.
//
// Refused, without the file ever being opened: an empty name, an absolute path, a name with
// a ".." part, a NUL character, and a name that leaves the folder through a symbolic link
// (a link inside the folder to a file inside it is fine). A file the user names on the
// command line is the user's own choice and does not come through here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// folder / name when the name is acceptable; otherwise nullopt and error says why (without
// the name itself, which the caller quotes).
std::optional<std::filesystem::path> ResolveContentPath(
    const std::filesystem::path& folder, std::string_view name, std::string& error);

} // namespace engine
