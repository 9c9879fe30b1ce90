/*
 * Turns a user's message into one tagged line and sends it to the engine log that fits its
 * severity. The overload with settings rewrites the message first, then takes the same path.
 */
#include "game/core/ConsoleLogHandler.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/core/ILogUser.h"

void ConsoleLogHandler::Log(const ILogUser& user, std::string_view message, LogSeverity type)
{
    // Checked before the line is built, so a disabled user costs no string work here.
    if (!user.LoggingEnabled()) {
        return;
    }
    const std::string line = "[" + user.LoggerTag() + "]: " + std::string(message);
    switch (type) {
    case LogSeverity::Error:
        engine::Log::Error(line);
        break;
    case LogSeverity::Warning:
        engine::Log::Warning(line);
        break;
    case LogSeverity::Assert:
        break;
    default:
        engine::Log::Info(line);
        break;
    }
}

void ConsoleLogHandler::Log(
    const ILogUser& user, std::string_view message, const LogSettings& settings, LogSeverity type)
{
    Log(user, settings.Apply(message), type);
}

void ConsoleLogHandler::Flush()
{
    throw std::logic_error("ConsoleLogHandler.Flush is not implemented");
}
