#pragma once
// The tutorial moments the game reports to the onboarding manager. 0 names no moment: it is
// the default completion moment of a step, which nothing ever reports.

#include <string>

enum class GameStates {
    FirstBlockClicked = 1,
    TransparencyTriggered = 2,
    FigureRotated = 3,
    ScreenClicked = 4,
    NONE = 10000,
};

// The enumerator's name ("FigureRotated"), or the number for a value without one.
std::string ToString(GameStates state);
