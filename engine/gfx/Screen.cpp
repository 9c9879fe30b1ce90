#include "engine/gfx/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int g_Width = 540;
int g_Height = 960;
float g_Dpi = 160.0f;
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
    g_Width = std::max(width, 1);
    g_Height = std::max(height, 1);
    g_Dpi = dpi > 0.0f ? dpi : 160.0f;
}

} // namespace engine
