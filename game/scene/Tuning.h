#pragma once
// Every configured value of the game scene, read from content/tuning.json with an optional
// second file laid over it key by key (objects merge recursively, other values replace).

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Tuning {
public:
    Tuning() = default;
    explicit Tuning(nlohmann::json root)
        : m_Root(std::move(root))
    { }

    // Loads base and, when overlayPath is not empty, lays it over. On failure returns false
    // with a message naming the file and what is wrong; the tuning then holds what loaded.
    bool Load(const std::string& basePath, const std::string& overlayPath, std::string& error);
    // Warns about each top-level key of the overlay that nothing has read so far (a typo, or a
    // key of another build). Call it once the scene, which reads every value, has been built;
    // a key that only has a built-in default is read like any other and is not reported.
    void WarnUnreadOverlayKeys() const;

    const nlohmann::json& Root() const { return m_Root; }
    // The value at a '/'-separated path ("sound/BlockWoosh/volume"), or fallback when it is
    // missing or of another type (a warning names the key and the expected type).
    template <class T> T Get(const std::string& path, T fallback) const
    {
        const nlohmann::json* v = Find(path);
        if (!v) {
            return fallback;
        }
        try {
            return v->get<T>();
        } catch (const nlohmann::json::exception&) {
            WarnType(path);
            return fallback;
        }
    }
    const nlohmann::json* Find(const std::string& path) const;

    static void Merge(nlohmann::json& base, const nlohmann::json& overlay);

private:
    void WarnType(const std::string& path) const;
    nlohmann::json m_Root = nlohmann::json::object();
    std::string m_OverlayPath;
    std::vector<std::string> m_OverlayKeys;
    // Top-level keys looked up so far (Get and Find), whether or not the files hold them.
    mutable std::set<std::string, std::less<>> m_ReadKeys;
};
