#pragma once
// What the fuzz targets share: a check that ends the run with a message when an invariant of
// the code under test breaks (a sanitizer or a crash is the other way a target fails), and a
// short headless play of the real game in this process.

#include <string>
#include <string_view>

// Prints "fuzz check failed: what (detail)" and aborts when ok is false.
void FuzzCheck(bool ok, std::string_view what, std::string_view detail = {});

// A folder of this process for the files a target has to hand over by path; made on first use,
// removed at exit.
const std::string& FuzzWorkDir();
// Writes text to name in that folder and returns the path.
std::string FuzzFile(const std::string& name, std::string_view text);

struct FuzzPlay {
    std::string level; // a level file; empty: the catalogue
    std::string script; // a script file; empty: none
    std::string tuning; // a tuning overlay file; empty: none
    bool autoplay = false;
    int frames = 300; // the run stops after these frames whatever the script says
};

// One headless run of the shipped content as zezod --headless runs it (fresh progress, log
// printing off); returns the session's exit status.
int PlayHeadless(const FuzzPlay& play);
