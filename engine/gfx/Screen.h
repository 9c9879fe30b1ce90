#pragma once
// The drawable area in pixels. Origin at the top-left, x to the right, y down (as the window
// system and the UI use). Headless runs keep the portrait default of 540 x 960 unless told
// otherwise. The platform updates it when the window's drawable size changes.
//
// The safe area is the part of the screen that no notch, rounded corner, camera cut-out or
// system bar covers, given as insets in pixels from each edge. It is the one entry point for
// every platform: the desktop sets it from --safe-area, the browser build from the page's
// env(safe-area-inset-*), a phone from its window insets. Layout reads SafeArea(); nothing is
// drawn differently outside it (the 3D scene still fills the whole screen).
//
// Sizes for fingers are in dp (density-independent pixels, 160 dpi = 1 px per dp), see
// PixelsPerDp().
//
// OnChanged() is raised after every change of the size, the density or the insets (not when
// a call sets what is already there), so a layout can follow a resize or a turned phone.

#include <glm/glm.hpp>

#include "engine/core/Notification.h"

namespace engine {

struct SafeInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const SafeInsets&) const = default;
};

struct Screen {
    static int Width();
    static int Height();
    // The display's dots per inch when the platform reports them, else 0.
    static float Dpi();
    // Sizes below 1 pixel are raised to 1, so aspect ratios stay finite. dpi 0 (or below):
    // the platform does not know the display's density.
    static void SetSize(int width, int height, float dpi = 0.0f);

    // Insets are clamped to 0 and so that the safe area keeps at least one pixel each way.
    static void SetSafeArea(const SafeInsets& insets);
    static SafeInsets SafeInsetsNow();
    // The screen less the insets, in pixels.
    static glm::vec2 SafeMin();
    static glm::vec2 SafeMax();
    static glm::vec2 SafeSize() { return SafeMax() - SafeMin(); }

    // Pixels per dp. With a reported density: Dpi() / 160. Without one the screen's shape
    // decides: a phone shape (the long side at least 1.6 times the short side, either way up)
    // counts its short side as 360 dp, any other shape (tablets, desktop windows) as 768 dp.
    static float PixelsPerDp();
    // True for the phone shape of PixelsPerDp(), whatever the density.
    static bool IsPhoneShape();

    static Notification<>& OnChanged();
};

} // namespace engine
