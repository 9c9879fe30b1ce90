#pragma once
// Panel and button identities of the user interface, and the heads-up display's data.

#include "game/common/LevelTypes.h"

enum class UIPanelType { None = 0, MainMenu = 1, GameHUD = 2, GameOver = 3, GameWon = 4, Pause = 5, LoadingScreen = 6 };

enum class GameUIButtons { Retry = 0, NextLevel = 1 };

// The enumerator name ("GameWon"); "?" for a value outside the enumeration.
const char* ToString(UIPanelType value);
const char* ToString(GameUIButtons value);

struct GamehubScreenData {
    int CurrentLevel = 1; // the level number shown, from 1, never wrapping
    LevelDifficulty Difficulty = LevelDifficulty::Easy;
};
