#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <unistd.h>

namespace engine {

namespace {
LogLevel g_PrintLevel = LogLevel::Info;
bool g_Printing = true;

struct Tag {
    bool closing = false;
    std::string name;
    std::string value;
    std::size_t length = 0;
};

// Recognises <b>, </b>, <i>, </i>, <color=...>, </color> at text[pos].
bool ParseTag(std::string_view text, std::size_t pos, Tag& tag)
{
    if (text[pos] != '<') {
        return false;
    }
    std::size_t end = text.find('>', pos);
    if (end == std::string_view::npos) {
        return false;
    }
    std::string_view body = text.substr(pos + 1, end - pos - 1);
    tag = {};
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::size_t eq = body.find('=');
    tag.name = std::string(body.substr(0, eq));
    if (eq != std::string_view::npos) {
        tag.value = std::string(body.substr(eq + 1));
    }
    tag.length = end - pos + 1;
    if (tag.name == "b" || tag.name == "i") {
        return tag.value.empty();
    }
    if (tag.name == "color") {
        return tag.closing ? tag.value.empty() : !tag.value.empty();
    }
    return false;
}

std::string AnsiColor(const std::string& value)
{
    if (value.size() >= 7 && value[0] == '#') {
        unsigned r = 0, g = 0, b = 0;
        if (std::sscanf(value.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
            return "\x1b[38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m";
        }
    }
    static const std::pair<const char*, const char*> named[] = {
        { "red", "\x1b[31m" },
        { "green", "\x1b[32m" },
        { "yellow", "\x1b[33m" },
        { "blue", "\x1b[34m" },
        { "magenta", "\x1b[35m" },
        { "cyan", "\x1b[36m" },
        { "white", "\x1b[37m" },
        { "orange", "\x1b[38;5;208m" },
    };
    for (auto& [n, code] : named) {
        if (value == n) {
            return code;
        }
    }
    return "";
}

std::string Convert(std::string_view text, bool ansi)
{
    std::string out;
    out.reserve(text.size());
    std::vector<std::string> colorStack;
    int bold = 0, italic = 0;
    auto restyle = [&] {
        out += "\x1b[0m";
        if (bold > 0)
            out += "\x1b[1m";
        if (italic > 0)
            out += "\x1b[3m";
        if (!colorStack.empty())
            out += colorStack.back();
    };
    for (std::size_t i = 0; i < text.size();) {
        Tag tag;
        if (ParseTag(text, i, tag)) {
            if (ansi) {
                if (tag.name == "b")
                    bold += tag.closing ? -1 : 1;
                if (tag.name == "i")
                    italic += tag.closing ? -1 : 1;
                if (tag.name == "color") {
                    if (tag.closing) {
                        if (!colorStack.empty())
                            colorStack.pop_back();
                    } else {
                        colorStack.push_back(AnsiColor(tag.value));
                    }
                }
                restyle();
            }
            i += tag.length;
        } else {
            out += text[i++];
        }
    }
    if (ansi && out.find('\x1b') != std::string::npos) {
        out += "\x1b[0m";
    }
    return out;
}
} // namespace

const char* LogLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

Notification<LogLevel, const std::string&>& Log::OnMessage()
{
    static Notification<LogLevel, const std::string&> n;
    return n;
}

void Log::SetPrintLevel(LogLevel level)
{
    g_PrintLevel = level;
}
void Log::SetPrinting(bool on)
{
    g_Printing = on;
}

std::string Log::StripTags(std::string_view text)
{
    return Convert(text, false);
}
std::string Log::ToAnsi(std::string_view text)
{
    return Convert(text, true);
}

void Log::Write(LogLevel level, std::string_view text)
{
    std::string message(text);
    if (g_Printing && level >= g_PrintLevel) {
        static const bool tty = isatty(fileno(stderr)) != 0 && std::getenv("NO_COLOR") == nullptr;
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::string line = tty ? ToAnsi(message) : StripTags(message);
        std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
    }
    OnMessage().Raise(level, message);
}

void ReportHandlerException(const char* where, const std::exception* e)
{
    Log::Error(std::string("exception in ") + where + ": " + (e ? e->what() : "unknown exception"));
}

} // namespace engine
