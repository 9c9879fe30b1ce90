#pragma once
// A tinted shape filling its UiRect: a rectangle, a rounded rectangle, a circle (the largest
// that fits, centred), one of the built-in vector icons (drawn to fit the rectangle's
// shorter side, centred, crisp at any size) or a picture from a PNG file (stretched over the
// rectangle with rounded corners; read once per file when first drawn; a file that cannot be
// read is reported once and drawn as a plain rounded rectangle, as is one still coming
// (LateContent) until it arrives). Needs a UiRect on the same object.
//
// Images do not take touches unless raycastTarget is set; a button's or a slider's own
// rectangle takes them. A raycast target under a Button or Slider passes its touch up to it.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class UiShape { Rect, RoundedRect, Circle, Icon, Picture };

enum class UiIcon {
    Gear,
    Restart,
    ResetView,
    Next,
    Play,
    Home,
    Close,
    Check,
    Cross,
    Hand,
    Rotate,
    SoundOn,
    SoundOff,
    Vibrate,
    Star,
    Lock,
    Bulb,
    Map,
};
const char* UiIconName(UiIcon icon);

class Image : public Component {
public:
    glm::vec4 color { 1.0f, 1.0f, 1.0f, 1.0f };
    UiShape shape = UiShape::RoundedRect;
    // Canvas units; clamped to half the shorter side.
    float cornerRadius = 32.0f;
    UiIcon icon = UiIcon::Play;
    std::string picture; // PNG file, for UiShape::Picture
    // A soft shadow below the shape, offset downwards.
    bool shadow = false;
    glm::vec4 shadowColor { 0.0f, 0.0f, 0.0f, 0.28f };
    float shadowOffset = 10.0f; // canvas units
    // A border drawn around the shape or the icon's strokes.
    bool outline = false;
    glm::vec4 outlineColor { 0.12f, 0.14f, 0.22f, 1.0f };
    float outlineWidth = 6.0f; // canvas units
    bool raycastTarget = false;
};

} // namespace engine
