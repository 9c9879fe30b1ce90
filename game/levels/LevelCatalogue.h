#pragma once
// The play order of the levels: content/levels/catalogue.json, shaped
//   { "levels": ["house.json", "tree.json", ...] }
// Entries are file names relative to the catalogue's folder. Every entry is loaded with
// LoadLevelFile; an entry that is not a string, names a missing file, names a file outside the
// levels folder (an absolute path, "..", a link leading out; engine/core/ContentPath.h, not
// opened) or names a level the loader refuses is reported by name and left out, and the rest
// keep their order.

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
