#pragma once
// A text label laid out in its UiRect. Needs a UiRect on the same object.
//
// fontSize is the line height in canvas units (scaled with the canvas and the transform
// scale, so a punch on the label's scale makes the text pop). Lines wrap at word boundaries
// to the rectangle's width when wrap is set; explicit '\n' always breaks. Labels never take
// touches: taps pass through them to whatever lies below.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

class Text : public Component {
public:
    std::string text;
    float fontSize = 56.0f;
    glm::vec4 color { 1.0f, 1.0f, 1.0f, 1.0f };
    TextAlign alignment = TextAlign::Center;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;
    bool bold = false;
    bool wrap = true;
    // Shrinks the text (down to half its size) rather than letting one line overflow.
    bool shrinkToFit = true;
    bool outline = false;
    glm::vec4 outlineColor { 0.1f, 0.1f, 0.18f, 1.0f };
    float outlineWidth = 3.0f; // canvas units
    bool shadow = false;
    glm::vec4 shadowColor { 0.0f, 0.0f, 0.0f, 0.35f };
    float shadowOffset = 4.0f; // canvas units
};

} // namespace engine
