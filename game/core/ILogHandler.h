#pragma once

#include <string_view>

#include "game/core/LogSettings.h"

class ILogUser;

// Message severity, numbered as the engine's own log types.
enum class LogSeverity { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Turns a log user's messages into lines of some output.
class ILogHandler {
public:
    virtual ~ILogHandler() = default;
    virtual void Log(const ILogUser& user, std::string_view message, LogSeverity type) = 0;
    // The message styled by settings first.
    virtual void Log(const ILogUser& user, std::string_view message, const LogSettings& settings, LogSeverity type) = 0;
    virtual void Flush() = 0;
};
