#pragma once
// Parsing of content JSON (levels, the catalogue, tuning, particle templates, the tutorial
// link) that never throws and never recurses deeper than MAX_JSON_DEPTH.
//
// nlohmann-json parses without recursion, but copying, dumping and reading a value recurse
// over its nesting, so a file nested 100,000 deep would overflow the stack long after the
// parse. A first pass counts the depth and stops at the first list or object past the
// limit, before any value is built. Numbers that no double holds (1e309) and every
// other error of the library come back as the error text, not as an exception.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// No content file needs more than a handful of levels (a level file uses 4).
constexpr int MAX_JSON_DEPTH = 32;

namespace detail {

// A first pass over the text that builds nothing: it counts the nesting, stops at the first
// list or object past the limit and keeps the parser's message for any other error. (The
// library's parser callback would do the counting too, but it rescans the enclosing list at
// the end of every object, which makes a level file's parse quadratic in its bricks.)
class JsonDepthCheck {
public:
    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(std::int64_t) { return Value(); }
    bool number_unsigned(std::uint64_t) { return Value(); }
    bool number_float(double, const std::string&) { return Value(); }
    bool string(std::string&) { return Value(); }
    template <class Binary> bool binary(Binary&) { return Value(); }
    bool start_object(std::size_t) { return Open(false); }
    bool start_array(std::size_t) { return Open(true); }
    bool key(std::string& name)
    {
        m_Open.back().field = name;
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        m_Error = error.id == 406 ? std::string("a number is out of range: ") + error.what()
                                  : std::string("malformed JSON: ") + error.what();
        return false;
    }

    const std::string& Error() const { return m_Error; }

private:
    struct Container {
        bool isList = false;
        int count = 0;
        std::string field;
    };

    bool Value()
    {
        if (!m_Open.empty() && m_Open.back().isList) {
            m_Open.back().field = "[" + std::to_string(m_Open.back().count++) + "]";
        }
        return true;
    }
    bool Open(bool isList)
    {
        Value();
        if (m_Open.size() + 1 > static_cast<std::size_t>(MAX_JSON_DEPTH)) {
            m_Error = Field() + ": nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " lists and objects";
            return false;
        }
        m_Open.push_back({ isList, 0, {} });
        return true;
    }
    bool Close()
    {
        m_Open.pop_back();
        return true;
    }
    // "bricks[3].position", or "(top level)".
    std::string Field() const
    {
        std::string out;
        for (const Container& open : m_Open) {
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

    std::vector<Container> m_Open;
    std::string m_Error;
};

} // namespace detail

// The value of text, or nullopt with error set to a one-line reason (without a file name).
// comments: accept /* */ and // comments (tuning files).
template <class JsonT = nlohmann::json>
std::optional<JsonT> ParseJson(std::string_view text, std::string& error, bool comments = false)
{
    try {
        detail::JsonDepthCheck check;
        if (!JsonT::sax_parse(text.begin(), text.end(), &check, nlohmann::json::input_format_t::json, true, comments)) {
            error = check.Error().empty() ? "malformed JSON" : check.Error();
            return std::nullopt;
        }
        return JsonT::parse(text.begin(), text.end(), nullptr, true, comments);
    } catch (const typename JsonT::exception& e) {
        error = std::string("malformed JSON: ") + e.what();
    }
    return std::nullopt;
}

// The file's whole text, or nullopt with error naming what is wrong ("is a folder, not a
// file", "cannot be read"), without the file name.
std::optional<std::string> ReadTextFile(const std::string& path, std::string& error);

} // namespace engine
