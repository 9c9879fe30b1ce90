#pragma once
// Every configured value of the game scene, read from content/tuning.json with an optional
// second file laid over it key by key (objects merge recursively, other values replace).
//
// Each key fails alone: a value of the wrong type, a number that its type cannot hold (a count
// of 10000000000, a float of 1e39) or one outside the key's range is named in one warning and
// the built-in value is used. The counts have these ranges:
//   waitingPositions 1 ... 6, holdPositions 1 ... 12, minimumSpotCount 0 ... 12,
//   warningPlayCount 0 ... 12
// and secondsHeldDownUntilTransparent lies in 0 ... 60.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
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
    // A number must be finite and fit T (a whole number for an integral T).
    template <class T> T Get(const std::string& path, T fallback) const
    {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            return Get<T>(path, fallback, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max());
        } else {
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
    }
    // A number in lowest ... highest, else a warning naming the key and the range, and fallback.
    template <class T> T Get(const std::string& path, T fallback, T lowest, T highest) const
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        const nlohmann::json* v = Find(path);
        if (!v) {
            return fallback;
        }
        if (!v->is_number() || (std::is_integral_v<T> && !v->is_number_integer())) {
            WarnType(path);
            return fallback;
        }
        const double d = v->get<double>();
        if (!(d >= static_cast<double>(lowest) && d <= static_cast<double>(highest))) {
            WarnRange(path, v->dump(), Shown(lowest), Shown(highest));
            return fallback;
        }
        return std::is_integral_v<T> ? static_cast<T>(v->get<std::int64_t>()) : static_cast<T>(d);
    }
    // A list of N finite numbers (a position, a colour), else a warning and fallback.
    template <std::size_t N>
    std::array<float, N> GetFloats(const std::string& path, const std::array<float, N>& fallback) const
    {
        const nlohmann::json* v = Find(path);
        if (!v) {
            return fallback;
        }
        std::array<float, N> out {};
        bool fits = v->is_array() && v->size() == N;
        for (std::size_t i = 0; fits && i < N; ++i) {
            const nlohmann::json& item = (*v)[i];
            fits = item.is_number() && std::abs(item.get<double>()) <= std::numeric_limits<float>::max();
            out[i] = fits ? item.get<float>() : 0.0f;
        }
        if (!fits) {
            WarnShape(path, std::to_string(N) + " numbers");
            return fallback;
        }
        return out;
    }
    const nlohmann::json* Find(const std::string& path) const;

    static void Merge(nlohmann::json& base, const nlohmann::json& overlay);

private:
    template <class T> static std::string Shown(T value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    void WarnType(const std::string& path) const;
    void WarnRange(
        const std::string& path, const std::string& value, const std::string& lowest, const std::string& highest) const;
    void WarnShape(const std::string& path, const std::string& expected) const;
    nlohmann::json m_Root = nlohmann::json::object();
    std::string m_OverlayPath;
    std::vector<std::string> m_OverlayKeys;
    // Top-level keys looked up so far (Get and Find), whether or not the files hold them.
    mutable std::set<std::string, std::less<>> m_ReadKeys;
};
