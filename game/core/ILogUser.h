#pragma once

#include <string>

// A component that logs through an ILogHandler.
class ILogUser {
public:
    virtual ~ILogUser() = default;
    // False: nothing this user logs is written, at any severity.
    virtual bool LoggingEnabled() const = 0;
    // Shown in brackets in front of each message.
    virtual std::string LoggerTag() const = 0;
};
