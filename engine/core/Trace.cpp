/*
 * Builds one JSON object per event and passes it to whichever sinks are on: the open file, the
 * in-memory capture and the OnEvent subscribers. File, capture and log subscription share one
 * static state. Opening a file or turning capture on also hooks the log, so messages above or
 * below Info become "log" events.
 */
#include "engine/core/Trace.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct TraceState {
    std::FILE* file = nullptr;
    bool capture = false;
    std::vector<nlohmann::json> captured;
    Subscription logSubscription;
};
TraceState& S()
{
    static TraceState s;
    return s;
}

void ListenToLog()
{
    // The subscription outlasts Close and SetCapture(false); subscribing again on a reopen would
    // trace each message twice.
    if (S().logSubscription.Active()) {
        return;
    }
    S().logSubscription = Log::OnMessage().Subscribe([](LogLevel level, const std::string& text) {
        if (level != LogLevel::Info) {
            Trace::Emit("log", { { "level", LogLevelName(level) }, { "text", Log::StripTags(text) } });
        }
    });
}
} // namespace

bool Trace::Open(const std::string& path)
{
    Close();
    S().file = std::fopen(path.c_str(), "w");
    if (!S().file) {
        Log::Error("Cannot write the trace file '" + path + "'");
        return false;
    }
    ListenToLog();
    return true;
}

void Trace::Close()
{
    if (S().file) {
        std::fclose(S().file);
        S().file = nullptr;
    }
}

void Trace::SetCapture(bool on)
{
    S().capture = on;
    if (on) {
        ListenToLog();
    }
}

const std::vector<nlohmann::json>& Trace::Captured()
{
    return S().captured;
}
void Trace::ClearCaptured()
{
    S().captured.clear();
}
bool Trace::Enabled()
{
    return S().file || S().capture || OnEvent().HasSubscribers();
}

Notification<const nlohmann::json&>& Trace::OnEvent()
{
    static Notification<const nlohmann::json&> n;
    return n;
}

void Trace::Emit(std::string_view ev, nlohmann::json fields)
{
    if (!Enabled()) {
        return;
    }
    nlohmann::json line = nlohmann::json::object();
    if (Engine::Exists()) {
        const Clock& c = Engine::Get().GetClock();
        // Rounded to four decimals: 1.23456 is written as 1.2346.
        line["t"] = std::round(c.time * 1e4) / 1e4;
        line["f"] = c.frameCount;
    } else {
        line["t"] = 0.0;
        line["f"] = 0;
    }
    line["ev"] = ev;
    // Copied after t, f and ev, so a field with one of those names replaces it; anything but an
    // object is ignored.
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            line[it.key()] = it.value();
        }
    }
    if (S().file) {
        // Text from outside (a path, a file name) may hold bytes that are not UTF-8.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fputs(text.c_str(), S().file);
        std::fputc('\n', S().file);
        // Flushed per line, so events already emitted reach the file even if the process dies
        // later.
        std::fflush(S().file);
    }
    if (S().capture) {
        S().captured.push_back(line);
    }
    OnEvent().Raise(line);
}

} // namespace engine
