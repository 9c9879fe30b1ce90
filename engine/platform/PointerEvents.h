#pragma once
// Pointer input as the platform reads it from the window system: touch fingers and the mouse,
// in screen pixels (top-left origin, y down; the drawable's pixels, so high-DPI safe).
// The platform feeds the TouchService itself; other listeners may subscribe here.

#include "engine/core/Notification.h"

#include <glm/glm.hpp>

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    static constexpr int MOUSE_ID = -1; // the same id the TouchService uses for the mouse

    Kind kind = Kind::Down;
    int fingerId = MOUSE_ID; // touch fingers are numbered from 0 in the order they go down
    glm::vec2 position { 0.0f };
};

struct PointerEvents {
    // Mouse moves are reported only while a button is held.
    static Notification<const PointerEvent&>& OnPointer();
};

} // namespace engine
