#pragma once
// The trace: one JSON object a line for every game event that tests and tools read
// ({"t": game seconds, "f": frame, "ev": name, ...fields}). The event names and fields are a
// stable interface; see docs/architecture.md for the table.
//
// Writing is cheap when no trace is open and nothing captures: Emit returns at once.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Notification.h"

namespace engine {

class Trace {
public:
    // Opens (truncates) a trace file; false with a logged error when it cannot be written.
    static bool Open(const std::string& path);
    static void Close();
    // Keeps every event in memory as well (tests).
    static void SetCapture(bool on);
    static const std::vector<nlohmann::json>& Captured();
    static void ClearCaptured();
    static bool Enabled();

    static void Emit(std::string_view ev, nlohmann::json fields = nlohmann::json::object());

    // Every event as it is written.
    static Notification<const nlohmann::json&>& OnEvent();
};

} // namespace engine
