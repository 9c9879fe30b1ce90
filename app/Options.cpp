#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>
#include <sstream>

#include <CLI/CLI.hpp>

std::optional<int> ParseOptions(int argc, char** argv, Options& o)
{
    CLI::App cli { "Zezod: take a brick figure apart, one brick at a time.", "zezod" };
    cli.add_flag("--headless", o.headless,
        "Run without a window: null renderer and audio, fixed step of 1/60 s, as fast as possible");
    cli.add_option("--frames", o.frames, "Headless: frames to run; window: frames to render before --screenshot")
        ->check(CLI::PositiveNumber);
    cli.add_option("--seconds", o.seconds, "Headless: seconds of game time to run")->check(CLI::PositiveNumber);
    cli.add_option("--seed", o.seed, "Seed of the random source (runs with the same seed are the same)");
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: the user's data folder)");
    cli.add_option("--trace", o.trace, "Write every game event to this file as JSON Lines");
    cli.add_option("--level", o.level, "Level to play: a catalogue index, a level file, or 'all' (with --autoplay)")
        ->check(
            [](const std::string& value) -> std::string {
                const bool isIndex = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
                int index = 0;
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
                if (isIndex && (ec != std::errc() || end != value.data() + value.size())) {
                    return "catalogue index " + value + " is far past the last level";
                }
                return {};
            },
            "INDEX|FILE|all");
    cli.add_option("--script", o.script,
           "Play this script of commands (wait, frames, tap, hold, drag, button, slider, autoplay)")
        ->check(CLI::ExistingFile);
    cli.add_option("--tuning", o.tuning, "A tuning file laid over content/tuning.json, key by key")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshot,
        "Render in a window (offscreen without a display), write the last frame to this PNG and exit");
    cli.add_flag("--no-ui", o.noUi, "Draw the 3D scene without the interface (for pictures of a level)");
    cli.add_option("--content", o.contentDir, "Content folder (default: the one beside the program's sources)");
    cli.add_flag("--autoplay", o.autoplay, "The built-in player plays the level to its end and prints a summary");
    cli.add_option("--player", o.player,
           "The built-in player: 'careful' (plans ahead; the default) or 'casual' (taps what looks free)")
        ->transform(CLI::CheckedTransformer(std::map<std::string, PlayerKind> {
            { "careful", PlayerKind::Careful }, { "casual", PlayerKind::Casual } }));
    cli.add_flag("--quiet,-q", o.quiet, "Print only warnings and errors");
    cli.add_flag("--reset-progress", o.resetProgress, "Forget the saved progress before starting");
    cli.add_option("--msaa", o.msaa,
           "Window: samples a pixel for smooth edges (0 off, 2, 4, 8; default: 4 on a GPU, off on a software "
           "renderer)")
        ->check(CLI::IsMember({ 0, 2, 4, 8 }));
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(160, 8192));
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(160, 8192));
    std::string safeArea;
    cli.add_option("--safe-area", safeArea,
           "Safe-area insets in pixels as L,T,R,B (a notch, rounded corners, system bars), e.g. 0,120,0,0")
        ->check([](const std::string& text) -> std::string {
            float v[4];
            return ParseSafeArea(text, v) ? "" : "expected four numbers of 0 or more, left,top,right,bottom";
        });
    auto* frames = cli.get_option("--frames");
    auto* seconds = cli.get_option("--seconds");
    frames->excludes(seconds);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "zezod: " << e.what() << "\n"
                  << "Run 'zezod --help' for the list of options.\n";
        return 2;
    }
    if (!safeArea.empty()) {
        o.safeAreaGiven = ParseSafeArea(safeArea, o.safeArea);
    }
    return std::nullopt;
}

bool ParseSafeArea(const std::string& text, float (&insets)[4])
{
    std::istringstream in(text);
    std::string part;
    float values[4];
    int count = 0;
    while (std::getline(in, part, ',')) {
        if (count == 4) {
            return false;
        }
        std::size_t used = 0;
        try {
            values[count] = std::stof(part, &used);
        } catch (const std::exception&) {
            return false;
        }
        // Finite and at most a very large screen: an inset is a part of the screen.
        if (part.find_first_not_of(' ', used) != std::string::npos || !(values[count] >= 0.0f)
            || !(values[count] <= 100000.0f)) {
            return false;
        }
        ++count;
    }
    if (count != 4) {
        return false;
    }
    std::copy(values, values + 4, insets);
    return true;
}
