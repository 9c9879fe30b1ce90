#include "game/levels/LevelCatalogue.h"

#include <nlohmann/json.hpp>

#include "engine/core/ContentPath.h"
#include "engine/core/JsonParse.h"

namespace {
// A value quoted in a message: short, whatever the file holds.
std::string Shown(const nlohmann::json& value)
{
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}
} // namespace

std::vector<std::string> ReadCatalogueEntries(const std::filesystem::path& path, std::vector<std::string>& errors)
{
    const std::string source = path.string();
    std::string error;
    std::optional<std::string> text = engine::ReadTextFile(source, error);
    if (!text) {
        errors.push_back(source + ": " + error);
        return {};
    }
    std::optional<nlohmann::json> root = engine::ParseJson(*text, error);
    if (!root) {
        errors.push_back(source + ": " + error);
        return {};
    }
    if (!root->is_object() || !root->contains("levels") || !(*root)["levels"].is_array()) {
        errors.push_back(source + ": levels: must be a list of level file names");
        return {};
    }
    for (const auto& [key, value] : root->items()) {
        if (key != "levels")
            errors.push_back(source + ": " + key + ": unknown key, ignored");
    }
    std::vector<std::string> entries;
    const nlohmann::json& levels = (*root)["levels"];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string field = source + ": levels[" + std::to_string(i) + "]";
        if (!levels[i].is_string() || levels[i].get<std::string>().empty()) {
            errors.push_back(field + ": " + Shown(levels[i]) + " is not a level file name, skipped");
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
        const std::string skipped = path.string() + ": level " + Shown(entry) + " skipped: ";
        std::string error;
        std::optional<std::filesystem::path> file = engine::ResolveContentPath(folder, entry, error);
        if (!file) {
            catalogue.errors.push_back(skipped + "the name " + error);
            continue;
        }
        LevelFileResult result = LoadLevelFile(*file);
        if (!result) {
            catalogue.errors.push_back(skipped + result.error);
            continue;
        }
        catalogue.levels.push_back({ entry, std::move(*result.level) });
    }
    return catalogue;
}
