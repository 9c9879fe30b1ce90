#pragma once
// A palette: one colour (red, green, blue, alpha in 0..1) per brick colour, in the order its
// author wrote it. Levels carry one, and the colour manager holds the one in force.

#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

using ColorPalette = SerializedDictionary<ColorType, glm::vec4>;

// The six default colours, Color_1 to Color_6: what a level has when its file gives no
// palette, and what a new colour manager starts with.
const std::vector<std::pair<ColorType, glm::vec4>>& DefaultPalette();
// DefaultPalette as a palette.
ColorPalette DefaultBlockColors();
