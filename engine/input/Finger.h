#pragma once
// One finger (or the mouse) touching the screen, as the TouchService reports it.
//
// Positions are screen pixels with the origin at the top-left and y down (see Screen).
// Scaled values are in reference units: pixels of a screen 960 pixels high, so the same
// swipe across the same fraction of the screen measures the same on every resolution
// (ScaledDelta = ScreenDelta * 960 / Screen::Height()). The headless screen (540 x 960)
// has a scale of exactly 1.

#include <glm/glm.hpp>

namespace engine {

struct Finger {
    // Pixels moved since the previous frame (zero on the frame it went down, unless it
    // also moved within that frame).
    glm::vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
    // ScreenDelta in reference units.
    glm::vec2 ScaledDelta() const { return ScreenDelta() * scale; }
    // Pixels from where it went down to where it is.
    glm::vec2 SwipeScreenDelta() const { return screenPosition - startScreenPosition; }
    glm::vec2 SwipeScaledDelta() const { return SwipeScreenDelta() * scale; }
    // Still touching: false only on the frame it was lifted.
    bool IsPressed() const { return !up; }

    int index = 0; // the id its source gave it; TouchService::MOUSE_FINGER_ID for the mouse
    glm::vec2 screenPosition { 0.0f };
    glm::vec2 startScreenPosition { 0.0f };
    glm::vec2 lastScreenPosition { 0.0f }; // where it was at the end of the previous frame
    float scale = 1.0f; // reference units per pixel, this frame
    double startTime = 0.0; // the engine's unscaled time when it went down
    float age = 0.0f; // real seconds since it went down (unscaled time)
    // Farthest it has been from startScreenPosition during this press, reference units.
    float maxScaledDistance = 0.0f;
    bool down = false; // went down this frame
    bool up = false; // was lifted this frame (it is gone next frame)
    bool tap = false; // was lifted this frame as a tap
    int tapCount = 0; // taps in a row ending with this one (on its tap frame), else 0
    bool isOverGui = false; // over a user-interface element this frame
    bool startedOverGui = false; // went down over a user-interface element
};

} // namespace engine
