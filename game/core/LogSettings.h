#pragma once

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

// How a handler styles one message with the console's rich-text markup.
struct LogSettings {
    // The message framed by prefix and suffix (each joined by one space, only when set),
    // then wrapped in <b>, then <i>, then always in <color=#RRGGBB> (alpha is not written).
    std::string Apply(std::string_view message) const;

    bool bold = false;
    bool italic = false;
    glm::vec4 color { 1.0f, 1.0f, 1.0f, 1.0f }; // red, green, blue, alpha in 0..1
    std::string prefix;
    std::string suffix;
};
