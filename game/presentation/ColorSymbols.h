#pragma once
// The colour-symbol setting for colour-blind players: when on, every brick and every box
// shows a simple white shape that names its colour, one distinct shape per ColorType.
//
// The setting is game-wide and outlives scene loads (GameSettings keeps it in the store and
// sets it here). Anything that shows symbols reads Enabled() and listens to OnChanged(),
// which is raised only when the value actually changes.

#include "engine/core/Notification.h"
#include "engine/gfx/Mesh.h"
#include "game/common/LevelTypes.h"

enum class ColorSymbolShape { None, Circle, Square, Triangle, Diamond, Star, Plus };

class ColorSymbols {
public:
    static bool Enabled();
    static void SetEnabled(bool on);
    static engine::Notification<bool>& OnChanged();

    // Color_1 circle, Color_2 square, Color_3 triangle, Color_4 diamond, Color_5 star,
    // Color_6 plus; NONE (and anything else) has no symbol.
    static ColorSymbolShape ShapeFor(ColorType color);
    static const char* ShapeName(ColorSymbolShape shape);

    // A flat mesh of the shape in the local x-z plane, facing +y, fitting a unit square
    // centred on the origin. Submesh 0 is a dark rim (slightly larger, slightly lower),
    // submesh 1 the white face. Shared per shape; nullptr for None.
    static engine::MeshPtr MeshFor(ColorSymbolShape shape);
};
