#pragma once
// The events of one play as a player would have seen them, with questions a scenario asks:
// "when did the first brick_to_box of brick 2 happen", "how many box_shipped". An event
// matches when its name is ev and every field of `fields` has the same value in it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class TraceLog {
public:
    using Json = nlohmann::json;

    TraceLog() = default;
    explicit TraceLog(std::vector<Json> events)
        : m_Events(std::move(events))
    { }

    std::vector<Json> All(std::string_view ev, const Json& fields = Json::object()) const;
    std::optional<Json> First(std::string_view ev, const Json& fields = Json::object()) const;
    bool Has(std::string_view ev, const Json& fields = Json::object()) const { return First(ev, fields).has_value(); }
    int Count(std::string_view ev, const Json& fields = Json::object()) const;
    // Frame of the first matching event, or -1 when there is none.
    int Frame(std::string_view ev, const Json& fields = Json::object()) const;
    // Frames from the first `from` event to the first `to` event (a large negative number
    // when either is missing, so an equality check fails with both frames in its message).
    int FramesBetween(std::string_view from, const Json& fromFields, std::string_view to,
        const Json& toFields = Json::object()) const;

    // Event names in order, leaving out the noisy ones (sounds, particles): for failure messages.
    std::string Story() const;
    const std::vector<Json>& Events() const { return m_Events; }

private:
    static bool Matches(const Json& event, std::string_view ev, const Json& fields);

    std::vector<Json> m_Events;
};
