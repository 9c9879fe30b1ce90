#pragma once
// Parsing of content JSON (levels, the catalogue, tuning, particle templates, the tutorial
// link) that never throws and never recurses deeper than MAX_JSON_DEPTH.
//
// nlohmann-json parses without recursion, but copying, dumping and reading a value recurse
// over its nesting, so a file nested 100,000 deep would overflow the stack long after the
// parse. The parser callback counts the depth and stops at the first list or object past the
// limit, before the value is ever walked. Numbers that no double holds (1e309) and every
// other error of the library come back as the error text, not as an exception.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// No content file needs more than a handful of levels (a level file uses 4).
constexpr int MAX_JSON_DEPTH = 32;

namespace detail {

// Where the parser is, for the message: the key or index of each open list and object.
class JsonDepthGuard {
public:
    struct TooDeep { };

    template <class EventT> bool OnEvent(int depth, EventT event, const std::string* key)
    {
        using E = EventT;
        const bool opens = event == E::object_start || event == E::array_start;
        if (event == E::key) {
            if (!m_Open.empty()) {
                m_Open.back().field = *key;
            }
            return true;
        }
        if (event == E::object_end || event == E::array_end) {
            if (!m_Open.empty()) {
                m_Open.pop_back();
            }
            return true;
        }
        // A value or a new container: one more element of an enclosing list.
        if (!m_Open.empty() && m_Open.back().isList) {
            m_Open.back().field = "[" + std::to_string(m_Open.back().count++) + "]";
        }
        if (opens) {
            if (depth + 1 > MAX_JSON_DEPTH) {
                throw TooDeep {};
            }
            m_Open.push_back({ event == E::array_start, 0, {} });
        }
        return true;
    }

    // "bricks[3].position", or "(top level)".
    std::string Field() const
    {
        std::string out;
        for (const Open& open : m_Open) {
            if (open.field.empty()) {
                continue;
            }
            if (!out.empty() && open.field.front() != '[') {
                out += '.';
            }
            out += open.field;
        }
        return out.empty() ? "(top level)" : out;
    }

private:
    struct Open {
        bool isList = false;
        int count = 0;
        std::string field;
    };
    std::vector<Open> m_Open;
};

} // namespace detail

// The value of text, or nullopt with error set to a one-line reason (without a file name).
// comments: accept /* */ and // comments (tuning files).
template <class JsonT = nlohmann::json>
std::optional<JsonT> ParseJson(std::string_view text, std::string& error, bool comments = false)
{
    detail::JsonDepthGuard guard;
    auto callback = [&guard](int depth, typename JsonT::parse_event_t event, JsonT& parsed) {
        const std::string* key = nullptr;
        if (event == JsonT::parse_event_t::key && parsed.is_string()) {
            key = parsed.template get_ptr<const typename JsonT::string_t*>();
        }
        return guard.OnEvent(depth, event, key);
    };
    try {
        return JsonT::parse(text.begin(), text.end(), callback, true, comments);
    } catch (const detail::JsonDepthGuard::TooDeep&) {
        error = guard.Field() + ": nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " lists and objects";
    } catch (const typename JsonT::out_of_range& e) {
        error = std::string("a number is out of range: ") + e.what();
    } catch (const typename JsonT::exception& e) {
        error = std::string("malformed JSON: ") + e.what();
    }
    return std::nullopt;
}

// The file's whole text, or nullopt with error naming what is wrong ("is a folder, not a
// file", "cannot be read"), without the file name.
std::optional<std::string> ReadTextFile(const std::string& path, std::string& error);

} // namespace engine
