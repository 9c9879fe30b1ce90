#include "game/levels/LevelCatalogue.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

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
    LevelCatalogueReader reader(path);
    reader.ReadAll();
    return std::move(reader).Release();
}

LevelCatalogueReader::LevelCatalogueReader(const std::filesystem::path& path)
    : m_Path(path)
{
    m_Entries = ReadCatalogueEntries(path, m_Catalogue.errors);
}

LevelCatalogueReader::LevelCatalogueReader(LevelCatalogue whole)
    : m_Catalogue(std::move(whole))
{ }

bool LevelCatalogueReader::ReadLevels(std::size_t count)
{
    while (m_Catalogue.levels.size() < count && ReadMore(1)) { }
    return m_Catalogue.levels.size() >= count;
}

bool LevelCatalogueReader::ReadMore(std::size_t entries)
{
    for (; entries > 0 && !Complete(); --entries) {
        const std::size_t i = m_Next;
        std::string nameError;
        const std::optional<std::filesystem::path> file
            = engine::ResolveContentPath(m_Path.parent_path(), m_Entries[i], nameError);
        LevelFileResult result;
        if (file) {
            result = LoadLevelFile(*file);
        } else {
            result.error = "the name " + nameError;
        }
        Take(i, std::move(result));
    }
    return !Complete();
}

void LevelCatalogueReader::ReadAll()
{
    const std::size_t first = m_Next;
    const std::size_t count = m_Entries.size() - first;
    const std::filesystem::path folder = m_Path.parent_path();
    std::vector<std::optional<std::filesystem::path>> files(count);
    std::vector<std::string> nameErrors(count);
    for (std::size_t i = 0; i < count; ++i)
        files[i] = engine::ResolveContentPath(folder, m_Entries[first + i], nameErrors[i]);

    // The files are read and checked on a few threads (a level file's loader keeps to its own
    // data); the levels and messages are then taken in catalogue order.
    std::vector<LevelFileResult> results(count);
    std::atomic<std::size_t> next { 0 };
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            if (files[i])
                results[i] = LoadLevelFile(*files[i]);
        }
    };
    engine::ParallelRun(std::min<std::size_t>(CATALOGUE_LOAD_THREADS - 1, count / 8), work);
    for (std::size_t i = 0; i < count; ++i) {
        if (!files[i])
            results[i].error = "the name " + nameErrors[i];
        Take(first + i, std::move(results[i]));
    }
}

void LevelCatalogueReader::Take(std::size_t entry, LevelFileResult result)
{
    m_Next = entry + 1;
    if (!result) {
        m_Catalogue.errors.push_back(
            m_Path.string() + ": level " + Shown(m_Entries[entry]) + " skipped: " + result.error);
        return;
    }
    m_Catalogue.levels.push_back({ m_Entries[entry], std::move(*result.level) });
}

std::vector<std::string> LevelCatalogueReader::TakeMessages()
{
    return std::exchange(m_Catalogue.errors, {});
}

LevelCatalogue LevelCatalogueReader::Release() &&
{
    return std::move(m_Catalogue);
}
