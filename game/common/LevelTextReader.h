#pragma once
// The level file's quick reader: one pass over the text that builds the level's record
// directly, without a JSON document of the whole file in between (which costs about ten times
// as much for a large figure).
//
// It reads the files that WriteLevelFile gives and any other spacing or key order of them,
// and takes a file only when the general reader in LevelFile.cpp (the checked JSON parse, then
// each field in turn) would read exactly the same record from it. For anything else it
// returns nothing and the loader asks the general reader, so that reader alone decides what is
// refused and with which message: a syntax error, a value of the wrong kind or out of its
// range, an unknown or repeated key, an escape in a string or a byte past ASCII, a number
// written in a form it does not read exactly, a list longer than its limit. The checks made
// on a whole level (ValidateLevel) follow either reader.

#include <optional>
#include <string_view>

#include "game/common/LevelFile.h"

// The level in text, without its dependents (ValidateLevel derives them), or nothing when
// the general reader must decide.
std::optional<LevelFileData> ReadLevelTextQuickly(std::string_view text);
