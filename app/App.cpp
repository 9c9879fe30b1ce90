#include "app/App.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "engine/core/Engine.h"

int RunZezod(int argc, char** argv)
{
    CLI::App cli{"Zezod: a 3D brick puzzle"};
    bool headless = false;
    int frames = 60;
    cli.add_flag("--headless", headless, "Run without a window, at a fixed step of 1/60 s");
    cli.add_option("--frames", frames, "Frames to run headless");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    engine::Engine eng;
    for (int i = 0; i < frames; ++i) {
        eng.Step(1.0 / 60.0);
    }
    return 0;
}
