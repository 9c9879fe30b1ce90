#pragma once
// A layout tool for a row of UI elements or objects: UpdateSpacing puts the active direct
// children side by side along x, `spacing` apart, in child order, starting at x = 0 or
// centred on x = 0. Inactive children are skipped and keep their place. y and z stay.
//
// A child with a UiRect is placed by its anchoredPosition (its position inside the parent
// rectangle, canvas units) when useLocalSpace is set; other children by their transform.
// Nothing runs it by itself, and the game scene has no row that uses it at present: whoever
// fills a row calls UpdateSpacing once the row is complete (and again after it changes).

#include "engine/core/Component.h"

class HorizontalSpacer : public engine::Component {
public:
    void UpdateSpacing();

    float spacing = 1.0f; // never below 0: a negative value counts as 0
    bool centerAlign = false;
    bool useLocalSpace = true;
};
