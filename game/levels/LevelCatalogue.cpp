#include "game/levels/LevelCatalogue.h"

#include <fstream>

#include <nlohmann/json.hpp>

std::vector<std::string> ReadCatalogueEntries(const std::filesystem::path& path, std::vector<std::string>& errors)
{
    const std::string source = path.string();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errors.push_back(source + ": cannot be read");
        return {};
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(file);
    } catch (const nlohmann::json::parse_error& error) {
        errors.push_back(source + ": malformed JSON: " + error.what());
        return {};
    }
    if (!root.is_object() || !root.contains("levels") || !root["levels"].is_array()) {
        errors.push_back(source + ": levels: must be a list of level file names");
        return {};
    }
    for (const auto& [key, value] : root.items()) {
        if (key != "levels")
            errors.push_back(source + ": " + key + ": unknown key, ignored");
    }
    std::vector<std::string> entries;
    const nlohmann::json& levels = root["levels"];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string field = source + ": levels[" + std::to_string(i) + "]";
        if (!levels[i].is_string() || levels[i].get<std::string>().empty()) {
            errors.push_back(field + ": " + levels[i].dump() + " is not a level file name, skipped");
            continue;
        }
        entries.push_back(levels[i].get<std::string>());
    }
    return entries;
}

LevelCatalogue LoadLevelCatalogue(const std::filesystem::path& path)
{
    LevelCatalogue catalogue;
    const std::filesystem::path folder = path.parent_path();
    for (const std::string& entry : ReadCatalogueEntries(path, catalogue.errors)) {
        LevelFileResult result = LoadLevelFile(folder / entry);
        if (!result) {
            catalogue.errors.push_back(path.string() + ": level \"" + entry + "\" skipped: " + result.error);
            continue;
        }
        catalogue.levels.push_back({ entry, std::move(*result.level) });
    }
    return catalogue;
}
