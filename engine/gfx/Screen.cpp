/*
 * Holds the screen size, density and safe-area insets in variables shared by the whole program,
 * and works out the layout values from them on every read. The setters first bring their input
 * into range, then store it and notify only when it differs, so a handler already reads the new
 * values.
 */
#include "engine/gfx/Screen.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float DP_PER_INCH = 160.0f;
constexpr float PHONE_SHORT_SIDE_DP = 360.0f;
constexpr float OTHER_SHORT_SIDE_DP = 768.0f;
constexpr float PHONE_MIN_ASPECT = 1.6f;

int g_Width = 540;
int g_Height = 960;
float g_Dpi = 0.0f;
SafeInsets g_Requested; // as set; clamped against the current size when read
} // namespace

int Screen::Width()
{
    return g_Width;
}
int Screen::Height()
{
    return g_Height;
}
float Screen::Dpi()
{
    return g_Dpi;
}

void Screen::SetSize(int width, int height, float dpi)
{
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    const float d = dpi > 0.0f ? dpi : 0.0f;
    if (w == g_Width && h == g_Height && d == g_Dpi) {
        return;
    }
    g_Width = w;
    g_Height = h;
    g_Dpi = d;
    OnChanged().Raise();
}

void Screen::SetSafeArea(const SafeInsets& insets)
{
    SafeInsets clamped { std::max(insets.left, 0.0f), std::max(insets.top, 0.0f), std::max(insets.right, 0.0f),
        std::max(insets.bottom, 0.0f) };
    if (clamped == g_Requested) {
        return;
    }
    g_Requested = clamped;
    OnChanged().Raise();
}

SafeInsets Screen::SafeInsetsNow()
{
    // Insets wider than the screen keep one pixel in the middle of what they leave.
    auto fit = [](float a, float b, float size) {
        const float room = size - 1.0f;
        if (a + b <= room) {
            return std::pair { a, b };
        }
        // The sum is above room, which is at least 0, so the division is defined. Insets of 300
        // and 100 on 201 pixels give k = 0.5, hence 150 and 50.
        const float k = room / (a + b);
        return std::pair { a * k, b * k };
    };
    const auto [l, r] = fit(g_Requested.left, g_Requested.right, static_cast<float>(g_Width));
    const auto [t, b] = fit(g_Requested.top, g_Requested.bottom, static_cast<float>(g_Height));
    return { l, t, r, b };
}

glm::vec2 Screen::SafeMin()
{
    const SafeInsets s = SafeInsetsNow();
    return { s.left, s.top };
}

glm::vec2 Screen::SafeMax()
{
    const SafeInsets s = SafeInsetsNow();
    return { static_cast<float>(g_Width) - s.right, static_cast<float>(g_Height) - s.bottom };
}

bool Screen::IsPhoneShape()
{
    const float shortSide = static_cast<float>(std::min(g_Width, g_Height));
    const float longSide = static_cast<float>(std::max(g_Width, g_Height));
    // At 540 x 960 the limit is 864, so it is a phone shape; at 1024 x 768 it is 1228.8, so it is
    // not.
    return longSide >= PHONE_MIN_ASPECT * shortSide;
}

float Screen::PixelsPerDp()
{
    if (g_Dpi > 0.0f) {
        return g_Dpi / DP_PER_INCH;
    }
    const float shortSide = static_cast<float>(std::min(g_Width, g_Height));
    // 540 x 960 gives 540 / 360 = 1.5 pixels per dp.
    return shortSide / (IsPhoneShape() ? PHONE_SHORT_SIDE_DP : OTHER_SHORT_SIDE_DP);
}

Notification<>& Screen::OnChanged()
{
    static Notification<> changed;
    return changed;
}

} // namespace engine
