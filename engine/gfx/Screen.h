#pragma once
// The drawable area in pixels. Origin at the top-left, x to the right, y down (as the window
// system and the UI use). Headless runs keep the portrait default of 540 x 960 at 160 dpi.
// The platform updates it when the window's drawable size changes.

namespace engine {

struct Screen {
    static int Width();
    static int Height();
    static float Dpi();
    // Sizes below 1 pixel are raised to 1, so aspect ratios stay finite.
    static void SetSize(int width, int height, float dpi = 160.0f);
};

} // namespace engine
