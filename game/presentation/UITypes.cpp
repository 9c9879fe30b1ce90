/*
 * Maps enumerators to string literals, which last for the whole program, so callers may keep the
 * returned pointer.
 */
#include "game/presentation/UITypes.h"

const char* ToString(UIPanelType value)
{
    switch (value) {
    case UIPanelType::None:
        return "None";
    case UIPanelType::MainMenu:
        return "MainMenu";
    case UIPanelType::GameHUD:
        return "GameHUD";
    case UIPanelType::GameOver:
        return "GameOver";
    case UIPanelType::GameWon:
        return "GameWon";
    case UIPanelType::Pause:
        return "Pause";
    case UIPanelType::LoadingScreen:
        return "LoadingScreen";
    }
    // The switch has no default, which lets compilers warn about an enumerator without a case; a
    // cast value such as 7 ends up here.
    return "?";
}

const char* ToString(GameUIButtons value)
{
    switch (value) {
    case GameUIButtons::Retry:
        return "Retry";
    case GameUIButtons::NextLevel:
        return "NextLevel";
    }
    return "?";
}
