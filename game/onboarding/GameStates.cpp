#include "game/onboarding/GameStates.h"

std::string ToString(GameStates state)
{
    switch (state) {
    case GameStates::FirstBlockClicked:
        return "FirstBlockClicked";
    case GameStates::TransparencyTriggered:
        return "TransparencyTriggered";
    case GameStates::FigureRotated:
        return "FigureRotated";
    case GameStates::ScreenClicked:
        return "ScreenClicked";
    case GameStates::NONE:
        return "NONE";
    }
    return std::to_string(static_cast<int>(state));
}
