#include "engine/core/ContentPath.h"

#include <algorithm>

namespace engine {

namespace fs = std::filesystem;

std::optional<fs::path> ResolveContentPath(const fs::path& folder, std::string_view name, std::string& error)
{
    if (name.empty()) {
        error = "is empty";
        return std::nullopt;
    }
    if (name.find('\0') != std::string_view::npos) {
        error = "holds a NUL character";
        return std::nullopt;
    }
    const fs::path relative { std::string(name) };
    if (relative.has_root_name() || relative.has_root_directory()) {
        error = "must be a path relative to " + folder.string() + ", not an absolute one";
        return std::nullopt;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            error = "must stay inside " + folder.string() + " (no '..')";
            return std::nullopt;
        }
    }
    const fs::path joined = folder / relative;
    std::error_code ec;
    // A plain file name (one part, not "."): the folder's own links cannot take it out of the
    // folder, only the file itself can, as a link. One look at the file instead of resolving
    // both paths (which the browser's file system makes slow); a link, or any doubt, goes the
    // long way.
    if (std::next(relative.begin()) == relative.end() && relative != ".") {
        const fs::file_type type = fs::symlink_status(joined, ec).type();
        if (type == fs::file_type::not_found || (!ec && type != fs::file_type::symlink)) {
            return joined;
        }
        ec.clear();
    }
    // Links are resolved as far as the path exists; the rest is taken as written.
    const fs::path base = fs::weakly_canonical(folder, ec);
    const fs::path target = ec ? fs::path() : fs::weakly_canonical(joined, ec);
    if (ec) {
        error = "cannot be resolved inside " + folder.string() + " (" + ec.message() + ")";
        return std::nullopt;
    }
    auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    // weakly_canonical keeps a trailing empty part for a folder written with a final slash.
    const bool inside = baseEnd == base.end() || (std::next(baseEnd) == base.end() && baseEnd->empty());
    if (!inside) {
        error = "leaves " + folder.string() + " through a symbolic link";
        return std::nullopt;
    }
    if (target == base) {
        error = "names the folder itself, not a file in it";
        return std::nullopt;
    }
    return joined;
}

} // namespace engine
