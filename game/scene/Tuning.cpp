/*
 * Loads a JSON object of settings, lays an optional second file over it, and finds values by
 * slash-separated path. Each lookup also notes its top-level key, so overlay keys that nothing
 * asked for can be reported once all reading is done.
 */
#include "game/scene/Tuning.h"

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"

namespace {
bool ReadJson(const std::string& path, nlohmann::json& out, std::string& error)
{
    std::optional<std::string> text = engine::ReadTextFile(path, error);
    if (!text) {
        // The reader's own message becomes the detail inside the new one, which adds the path.
        error = path + ": cannot read the tuning file (" + error + ")";
        return false;
    }
    std::optional<nlohmann::json> parsed = engine::ParseJson(*text, error, true);
    if (!parsed) {
        error = path + ": not valid JSON (" + error + ")";
        return false;
    }
    out = std::move(*parsed);
    if (!out.is_object()) {
        error = path + ": the tuning file must hold one JSON object";
        return false;
    }
    return true;
}
} // namespace

// Objects merge key by key; anything else, lists and null included, replaces the base value whole.
// Base {"a":{"x":1,"y":2}} under {"a":{"x":5}} gives {"a":{"x":5,"y":2}}.
void Tuning::Merge(nlohmann::json& base, const nlohmann::json& overlay)
{
    for (auto it = overlay.begin(); it != overlay.end(); ++it) {
        if (it.value().is_object() && base.contains(it.key()) && base[it.key()].is_object()) {
            Merge(base[it.key()], it.value());
        } else {
            base[it.key()] = it.value();
        }
    }
}

bool Tuning::Load(const std::string& basePath, const std::string& overlayPath, std::string& error)
{
    nlohmann::json base;
    if (!ReadJson(basePath, base, error)) {
        return false;
    }
    // Replaced only after the base file has passed, so a bad base keeps the former values; a bad
    // overlay returns false with the new base already in place.
    m_Root = std::move(base);
    m_OverlayKeys.clear();
    if (!overlayPath.empty()) {
        nlohmann::json overlay;
        if (!ReadJson(overlayPath, overlay, error)) {
            return false;
        }
        m_OverlayPath = overlayPath;
        // Only top-level names are kept, matching what Find records.
        for (auto it = overlay.begin(); it != overlay.end(); ++it) {
            m_OverlayKeys.push_back(it.key());
        }
        Merge(m_Root, overlay);
    }
    return true;
}

// Call this after the last lookup, or keys still to be read are reported as unknown.
void Tuning::WarnUnreadOverlayKeys() const
{
    for (const std::string& key : m_OverlayKeys) {
        if (!m_ReadKeys.contains(key)) {
            engine::Log::Warning(m_OverlayPath + ": unknown tuning key '" + key + "' (nothing reads it)");
        }
    }
}

// Returns null when a step is missing or its parent is not an object. The pointer leads into
// m_Root, so do not keep it across another Load.
const nlohmann::json* Tuning::Find(const std::string& path) const
{
    // Noted before the search, so a key counts as read even if absent: "a/b" records "a".
    m_ReadKeys.insert(path.substr(0, path.find('/')));
    const nlohmann::json* node = &m_Root;
    std::size_t start = 0;
    // For "a/bc", the first pass takes "a" and moves start to 2; the second finds no slash, takes
    // "bc" and stops.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string key = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!node->is_object() || !node->contains(key)) {
            return nullptr;
        }
        node = &(*node)[key];
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return node;
}

void Tuning::WarnType(const std::string& path) const
{
    engine::Log::Warning("tuning key '" + path + "' has the wrong type; the built-in value is used");
}

void Tuning::WarnRange(
    const std::string& path, const std::string& value, const std::string& lowest, const std::string& highest) const
{
    engine::Log::Warning("tuning key '" + path + "' must lie in " + lowest + " ... " + highest + ", not " + value
        + "; the built-in value is used");
}

void Tuning::WarnShape(const std::string& path, const std::string& expected) const
{
    engine::Log::Warning("tuning key '" + path + "' must be a list of " + expected + "; the built-in value is used");
}
