#pragma once
// The engine's console log. Messages may carry the rich-text tags <b>, <i> and
// <color=#RRGGBB> (or <color=name>); they are kept in the text that listeners receive and
// turned into terminal colours when printed to a terminal, or stripped when printed elsewhere.

#include <string>
#include <string_view>

#include "engine/core/Notification.h"

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Every message, with its tags, whatever is printed.
    static Notification<LogLevel, const std::string&>& OnMessage();

    // Messages below this level are not printed (listeners still receive them).
    static void SetPrintLevel(LogLevel level);
    // Off: nothing is printed at all (tests that expect errors).
    static void SetPrinting(bool on);

    // Rich text to plain text, and to terminal escape sequences.
    static std::string StripTags(std::string_view text);
    static std::string ToAnsi(std::string_view text);
};

} // namespace engine
