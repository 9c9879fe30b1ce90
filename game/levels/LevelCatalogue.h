#pragma once
// The play order of the levels: content/levels/catalogue.json, shaped
//   { "levels": ["house.json", "tree.json", ...] }
// Entries are file names relative to the catalogue's folder. Every entry is loaded with
// LoadLevelFile; an entry that is not a string, names a missing file, names a file outside the
// levels folder (an absolute path, "..", a link leading out; engine/core/ContentPath.h, not
// opened) or names a level the loader refuses is reported by name and left out, and the rest
// keep their order.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "game/common/LevelFile.h"

struct LevelCatalogueEntry {
    std::string file;
    LevelFileData level;
};

struct LevelCatalogue {
    // The playable levels, in play order.
    std::vector<LevelCatalogueEntry> levels;
    // One message per skipped entry, or one for a catalogue that cannot be used at all.
    std::vector<std::string> errors;
};

LevelCatalogue LoadLevelCatalogue(const std::filesystem::path& path);
// The entries of the catalogue as written, without loading the levels; errors as above for
// the catalogue itself and for entries that are not file names.
std::vector<std::string> ReadCatalogueEntries(const std::filesystem::path& path, std::vector<std::string>& errors);

// A catalogue read only as far as it is needed: the catalogue file at once, its level files
// one after another in catalogue order as they are asked for. A level's index counts the
// playable levels before it, so reading up to a level reads and checks every entry before it.
// The levels and messages are those of LoadLevelCatalogue, in the same order, whatever steps
// the reading took.
class LevelCatalogueReader {
public:
    // Reads the catalogue file; no level file yet.
    explicit LevelCatalogueReader(const std::filesystem::path& path);
    // A catalogue read whole already; its errors are the messages still to take.
    explicit LevelCatalogueReader(LevelCatalogue whole);

    // Reads entries until the catalogue has that many playable levels or none is left;
    // true when it has them.
    bool ReadLevels(std::size_t count);
    // Reads up to `entries` more entries (some may be skipped ones); false once none is left.
    bool ReadMore(std::size_t entries);
    // Reads every entry left, on a few threads where there are threads.
    void ReadAll();
    bool Complete() const { return m_Next == m_Entries.size(); }

    // The playable levels read so far, in play order.
    const std::vector<LevelCatalogueEntry>& Levels() const { return m_Catalogue.levels; }
    // The messages that came since the last take, in catalogue order.
    std::vector<std::string> TakeMessages();
    // Everything read so far, with the messages not taken yet.
    LevelCatalogue Release() &&;

private:
    void Take(std::size_t entry, LevelFileResult result);

    std::filesystem::path m_Path;
    std::vector<std::string> m_Entries;
    std::size_t m_Next = 0;
    LevelCatalogue m_Catalogue;
};
