/*
 * Answers questions about a recorded event list by scanning it from the front, so results keep
 * recording order and a first match is the earliest recorded. Matches decides for both All and
 * First; Count builds on All, Frame on First, and FramesBetween on Frame.
 */
#include "TraceLog.h"

bool TraceLog::Matches(const Json& event, std::string_view ev, const Json& fields)
{
    if (event.value("ev", std::string()) != ev) {
        return false;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // A field the event lacks is a mismatch; extra event fields are ignored.
        auto found = event.find(it.key());
        if (found == event.end() || *found != it.value()) {
            return false;
        }
    }
    return true;
}

std::vector<TraceLog::Json> TraceLog::All(std::string_view ev, const Json& fields) const
{
    std::vector<Json> found;
    for (const Json& e : m_Events) {
        if (Matches(e, ev, fields)) {
            found.push_back(e);
        }
    }
    return found;
}

std::optional<TraceLog::Json> TraceLog::First(std::string_view ev, const Json& fields) const
{
    for (const Json& e : m_Events) {
        if (Matches(e, ev, fields)) {
            return e;
        }
    }
    return std::nullopt;
}

int TraceLog::Count(std::string_view ev, const Json& fields) const
{
    return static_cast<int>(All(ev, fields).size());
}

int TraceLog::Frame(std::string_view ev, const Json& fields) const
{
    std::optional<Json> e = First(ev, fields);
    // at throws when the found event has no f, so -1 stands only for no match.
    return e ? e->at("f").get<int>() : -1;
}

int TraceLog::FramesBetween(
    std::string_view from, const Json& fromFields, std::string_view to, const Json& toFields) const
{
    const int a = Frame(from, fromFields);
    const int b = Frame(to, toFields);
    if (a < 0 || b < 0) {
        // Each missing side adds -1: a missing with b at 40 gives -999961, both missing give
        // -1000002.
        return -1000000 + a + b;
    }
    return b - a;
}

std::string TraceLog::Story() const
{
    std::string story;
    for (const Json& e : m_Events) {
        const std::string ev = e.value("ev", std::string());
        if (ev == "sound" || ev == "particle") {
            continue;
        }
        story += e.dump() + "\n";
    }
    return story;
}
