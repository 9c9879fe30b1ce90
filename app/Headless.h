#pragma once
// The app's two ways of running the game scene: headless (null renderer and audio, fixed step
// of 1/60 s, as fast as the machine allows) and in a window.

#include "app/Options.h"

// Returns the process exit status.
int RunHeadless(const Options& options);
int RunWindow(const Options& options);
