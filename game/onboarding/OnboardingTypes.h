#pragma once
// Small enumerations of the tutorial runner and its guides.

enum class OnboardingState { Idle = 0, Running = 1, Completed = 2 };

enum class OnboardingDisplayType { HandPointing = 0, RotateLeftToRight = 1 };

enum class HandAnimationType { ClickHere = 0, TapAndHold = 1 };
