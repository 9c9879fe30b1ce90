#pragma once
// A palette: one colour (red, green, blue, alpha in 0..1) per brick colour, in the order its
// author wrote it. Levels carry one, and the colour manager holds the one in force.

#include <glm/vec4.hpp>

#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

using ColorPalette = SerializedDictionary<ColorType, glm::vec4>;

// The six colours of a new palette, Color_1 to Color_6.
ColorPalette DefaultBlockColors();
