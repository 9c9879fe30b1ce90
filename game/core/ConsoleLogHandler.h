#pragma once
// A log handler asset that writes to the engine's console log. Assets are plain engine
// objects owned by whoever created them (the app or a test); components keep checked handles.

#include "engine/core/Object.h"
#include "game/core/ILogHandler.h"

class ConsoleLogHandler : public engine::Object, public ILogHandler {
public:
    // "[" tag "]: " message, to the engine's error, warning or information log by severity;
    // assert messages and messages of a disabled user are not written.
    void Log(const ILogUser& user, std::string_view message, LogSeverity type) override;
    void Log(const ILogUser& user, std::string_view message, const LogSettings& settings, LogSeverity type) override;
    // Not implemented: always throws std::logic_error.
    void Flush() override;
};
