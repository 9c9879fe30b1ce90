#include "engine/core/JsonParse.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return std::move(text).str();
}

} // namespace engine
