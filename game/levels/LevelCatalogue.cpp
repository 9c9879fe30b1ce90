#include "game/levels/LevelCatalogue.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/ContentPath.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Parallel.h"

namespace {
// Threads that read a catalogue's level files at start-up, the calling one included.
constexpr std::size_t CATALOGUE_LOAD_THREADS = 4;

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
    const std::vector<std::string> entries = ReadCatalogueEntries(path, catalogue.errors);
    std::vector<std::optional<std::filesystem::path>> files(entries.size());
    std::vector<std::string> nameErrors(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        files[i] = engine::ResolveContentPath(folder, entries[i], nameErrors[i]);

    // The files are read and checked on a few threads (a level file's loader keeps to its own
    // data); the levels and messages are then taken in catalogue order.
    std::vector<LevelFileResult> results(entries.size());
    std::atomic<std::size_t> next { 0 };
    const auto work = [&] {
        for (std::size_t i = next++; i < entries.size(); i = next++) {
            if (files[i])
                results[i] = LoadLevelFile(*files[i]);
        }
    };
    engine::ParallelRun(std::min<std::size_t>(CATALOGUE_LOAD_THREADS - 1, entries.size() / 8), work);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string skipped = path.string() + ": level " + Shown(entries[i]) + " skipped: ";
        if (!files[i]) {
            catalogue.errors.push_back(skipped + "the name " + nameErrors[i]);
            continue;
        }
        if (!results[i]) {
            catalogue.errors.push_back(skipped + results[i].error);
            continue;
        }
        catalogue.levels.push_back({ entries[i], std::move(*results[i].level) });
    }
    return catalogue;
}
