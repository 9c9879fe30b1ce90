#pragma once
// Scripts of player actions for headless runs, tests and screenshots. One command a line,
// '#' starts a comment:
//
//   wait S                 advance S seconds of game time
//   frames N               advance N frames
//   tap brick ID           a tap at the screen point of that brick, through the touch service
//   tap X Y                a tap at screen pixel X Y
//   hold S [brick ID|X Y]  finger down, held S seconds, then up (default: the screen centre)
//   drag DX DY S [X Y]     finger down, moved by DX DY pixels over S seconds, then up
//   press [brick ID|X Y]   finger down, and it stays down (default: the screen centre)
//   move DX DY S           the pressed finger moves by DX DY pixels over S seconds
//   release                the pressed finger is lifted where it is
//   button NAME            click a UI button by name: retry, next-level, reset-level, ...
//   slider NAME V          move a slider (zoom) to V
//   autoplay               the built-in player plays on until the level ends
//   screenshot FILE        write the current frame to a PNG (window mode only)
//   resize W H             the screen becomes W x H pixels (a turned phone, a resized window)
//   safe-area L T R B      the safe-area insets become L T R B pixels
//
// Numbers are finite: seconds lie in 0 ... MAX_SCRIPT_SECONDS, frames in 0 ...
// MAX_SCRIPT_FRAMES, screen points and drag distances within MAX_SCRIPT_PIXELS of 0, slider
// values in 0 ... 1. Anything else is refused with FILE:LINE.

#include <optional>
#include <string>
#include <vector>

constexpr double MAX_SCRIPT_SECONDS = 3600.0; // an hour of game time
constexpr int MAX_SCRIPT_FRAMES = 216000; // an hour at 60 frames a second
constexpr double MAX_SCRIPT_PIXELS = 100000.0;
constexpr int MAX_SCREEN_SIDE = 8192; // resize, as --width and --height

struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        TapBrick,
        TapPoint,
        Hold,
        Drag,
        Press,
        Move,
        Release,
        Button,
        Slider,
        Autoplay,
        Screenshot,
        Resize,
        SafeArea
    };
    Kind kind;
    int line = 0;
    double seconds = 0.0; // wait, hold, drag, move
    int frames = 0; // frames
    int brick = -1; // tap brick, hold brick, press brick
    bool hasPoint = false; // tap X Y, hold X Y, drag ... X Y, press X Y
    float x = 0.0f, y = 0.0f;
    float dx = 0.0f, dy = 0.0f;
    float value = 0.0f; // slider
    int width = 0, height = 0; // resize
    float insets[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // safe-area: left, top, right, bottom
    std::string name; // button, slider, screenshot file
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error; // empty when the whole script parsed; else "FILE:LINE: message"
};

ParsedScript ParseScript(const std::string& text, const std::string& sourceName);
ParsedScript LoadScript(const std::string& path);
