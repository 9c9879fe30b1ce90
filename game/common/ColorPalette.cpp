#include "game/common/ColorPalette.h"

const std::vector<std::pair<ColorType, glm::vec4>>& DefaultPalette()
{
    static const std::vector<std::pair<ColorType, glm::vec4>> palette {
        { ColorType::Color_1, { 0.9f, 0.2f, 0.2f, 1.0f } },
        { ColorType::Color_2, { 0.2f, 0.5f, 0.9f, 1.0f } },
        { ColorType::Color_3, { 0.2f, 0.8f, 0.4f, 1.0f } },
        { ColorType::Color_4, { 0.95f, 0.85f, 0.2f, 1.0f } },
        { ColorType::Color_5, { 0.6f, 0.3f, 0.8f, 1.0f } },
        { ColorType::Color_6, { 1.0f, 0.55f, 0.1f, 1.0f } },
    };
    return palette;
}

ColorPalette DefaultBlockColors()
{
    ColorPalette palette;
    for (const auto& [color, value] : DefaultPalette()) {
        palette[color] = value;
    }
    return palette;
}
