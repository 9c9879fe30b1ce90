#pragma once
// The command line of the zezod program.

#include <cstdint>
#include <optional>
#include <string>

// Which built-in player --autoplay (and the script's autoplay) starts.
enum class PlayerKind { Careful, Casual };

struct Options {
    bool headless = false;
    std::optional<int> frames; // headless: stop after this many frames; window: screenshot frame
    std::optional<double> seconds; // headless: stop after this much game time
    std::uint64_t seed = 1;
    std::string dataDir; // empty: the user's data directory
    std::string trace; // JSON Lines trace file
    std::string level; // catalogue index, "all", or a level file path
    std::string script; // headless script
    std::string tuning; // laid over content/tuning.json, key by key
    std::string screenshot; // PNG written after the script or the frames
    std::string contentDir; // empty: the source tree's content/
    bool autoplay = false;
    PlayerKind player = PlayerKind::Careful;
    bool noUi = false; // no canvas is drawn or touched
    bool quiet = false;
    bool resetProgress = false;
    bool scratchData = false; // not a flag: the data folder is removed after the run, saves need not reach the disk
    int msaa = -1; // samples a pixel in window mode; -1: 4 on a GPU, none on a software renderer
    int width = 540;
    int height = 960;
    // Safe-area insets in pixels: left, top, right, bottom (to try a notch on the desktop).
    float safeArea[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    // Set by --safe-area; without it the session leaves the Screen's insets to the platform.
    bool safeAreaGiven = false;
};

// Parses argv. On --help prints the usage and returns exit status 0; on a bad command line
// prints a usage message and returns 2; otherwise returns nothing and fills options.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);
// "L,T,R,B" with four numbers of 0 or more; false (insets untouched) otherwise.
bool ParseSafeArea(const std::string& text, float (&insets)[4]);
