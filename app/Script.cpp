/*
 * Turns script text into a list of commands, or into one error that names the source and line.
 * LoadScript reads a file and hands its text to ParseScript, which cuts each line into words,
 * picks a branch by the first word and checks the word count and numbers before it appends the
 * command. The first bad line ends the parse and empties the list, so a caller gets the whole
 * script or an error, not half a script.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Without a '#', find gives npos and substr keeps the whole line. A '#' cuts even inside a word:
// "tap#1 2" leaves just "tap". Blank and comment-only lines give an empty list, and the '\r' of a
// CRLF line end is skipped as whitespace.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// Finite numbers only: "nan", "inf" and 1e999 are refused.
bool ToDouble(const std::string& s, double& v)
{
    // stod throws both for text that is no number and for one out of range; the catch turns either
    // into false.
    try {
        std::size_t used = 0;
        v = std::stod(s, &used);
        // stod stops at the first character it can't use: "1.5s" gives used = 3 against a size of
        // 4 and is refused.
        return used == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

// Seconds of game time in 0 ... MAX_SCRIPT_SECONDS.
bool ToSeconds(const std::string& s, double& v)
{
    // v is written before the range test, so 5000 leaves 5000 in v and returns false; use v only
    // after true.
    return ToDouble(s, v) && v >= 0.0 && v <= MAX_SCRIPT_SECONDS;
}

// Screen pixels and pixel distances in -MAX_SCRIPT_PIXELS ... MAX_SCRIPT_PIXELS.
bool ToPixels(const std::string& s, double& v)
{
    return ToDouble(s, v) && std::abs(v) <= MAX_SCRIPT_PIXELS;
}

// from_chars reports a value too large for int as an error instead of wrapping it, and takes no
// leading space or '+'. The end-pointer test refuses "12x" and "1.5". A minus sign passes, so
// callers test the lower bound themselves.
bool ToInt(const std::string& s, int& v)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

ParsedScript ParseScript(const std::string& text, const std::string& sourceName)
{
    ParsedScript result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Captures by reference, so the message carries the line being read when it is called, and
    // returns a copy of the result for the caller to return directly.
    auto fail = [&](const std::string& message) {
        result.error = sourceName + ":" + std::to_string(number) + ": " + message;
        result.commands.clear();
        return result;
    };
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the numbers match the script as an editor
        // shows it, from 1.
        ++number;
        auto w = Words(line);
        if (w.empty()) {
            continue;
        }
        // Made anew for each line, so what a verb leaves out keeps its default.
        // ScriptRunner::ResolveStart relies on this: brick -1 and hasPoint false mean the screen
        // centre.
        ScriptCommand c {};
        c.line = number;
        const std::string& verb = w[0];
        double d = 0.0;
        int i = 0;
        // Reads w[at] and w[at + 1] unchecked, so callers test the word count first: the six words
        // of a full 'drag' allow at = 4. c changes only when both numbers are valid.
        auto point = [&](std::size_t at) -> bool {
            double px = 0, py = 0;
            if (!ToPixels(w[at], px) || !ToPixels(w[at + 1], py)) {
                return false;
            }
            c.hasPoint = true;
            c.x = static_cast<float>(px);
            c.y = static_cast<float>(py);
            return true;
        };
        if (verb == "wait") {
            if (w.size() != 2 || !ToSeconds(w[1], d)) {
                return fail("'wait' takes one number of seconds in 0 ... 3600, e.g. 'wait 1.5'");
            }
            c.kind = ScriptCommand::Kind::Wait;
            c.seconds = d;
        } else if (verb == "frames") {
            if (w.size() != 2 || !ToInt(w[1], i) || i < 0 || i > MAX_SCRIPT_FRAMES) {
                return fail("'frames' takes one whole number in 0 ... 216000, e.g. 'frames 10'");
            }
            c.kind = ScriptCommand::Kind::Frames;
            c.frames = i;
        } else if (verb == "tap") {
            // 'tap brick 12' and 'tap 30 40' both have three words, so the word "brick" decides. A
            // bad id fails here and is not tried as a point.
            if (w.size() == 3 && w[1] == "brick") {
                if (!ToInt(w[2], i) || i < 0) {
                    return fail("'tap brick' takes a brick id, e.g. 'tap brick 12'");
                }
                c.kind = ScriptCommand::Kind::TapBrick;
                c.brick = i;
            } else if (w.size() == 3 && point(1)) {
                c.kind = ScriptCommand::Kind::TapPoint;
            } else {
                return fail("'tap' takes 'brick ID' or a screen point 'X Y'");
            }
        } else if (verb == "hold") {
            if (w.size() < 2 || !ToSeconds(w[1], d)) {
                return fail("'hold' takes seconds (0 ... 3600), then optionally 'brick ID' or 'X Y'");
            }
            c.kind = ScriptCommand::Kind::Hold;
            c.seconds = d;
            // Four words hold a target, two hold none and mean the screen centre; three or five
            // and more reach the last branch and fail.
            if (w.size() == 4 && w[2] == "brick") {
                if (!ToInt(w[3], i) || i < 0) {
                    return fail("'hold S brick ID' needs a brick id");
                }
                c.brick = i;
            } else if (w.size() == 4) {
                if (!point(2)) {
                    return fail("'hold S X Y' needs a screen point");
                }
            } else if (w.size() != 2) {
                return fail("'hold' takes seconds, then optionally 'brick ID' or 'X Y'");
            }
        } else if (verb == "drag") {
            double ddx = 0, ddy = 0;
            // The count test comes first because it guards w[1] to w[3]. Five words are refused,
            // as they would hold half a start point. Distances may be negative: 'drag -200 0 0.5'
            // goes left.
            if ((w.size() != 4 && w.size() != 6) || !ToPixels(w[1], ddx) || !ToPixels(w[2], ddy)
                || !ToSeconds(w[3], d)) {
                return fail("'drag' takes DX DY SECONDS, then optionally a start point X Y");
            }
            c.kind = ScriptCommand::Kind::Drag;
            c.dx = static_cast<float>(ddx);
            c.dy = static_cast<float>(ddy);
            c.seconds = d;
            if (w.size() == 6 && !point(4)) {
                return fail("'drag DX DY S X Y' needs a start point");
            }
        } else if (verb == "press") {
            c.kind = ScriptCommand::Kind::Press;
            if (w.size() == 3 && w[1] == "brick") {
                if (!ToInt(w[2], i) || i < 0) {
                    return fail("'press brick' takes a brick id, e.g. 'press brick 12'");
                }
                c.brick = i;
            } else if (w.size() == 3) {
                if (!point(1)) {
                    return fail("'press X Y' needs a screen point");
                }
            } else if (w.size() != 1) {
                return fail("'press' takes nothing, 'brick ID' or a screen point 'X Y'");
            }
        } else if (verb == "move") {
            double ddx = 0, ddy = 0;
            if (w.size() != 4 || !ToPixels(w[1], ddx) || !ToPixels(w[2], ddy) || !ToSeconds(w[3], d)) {
                return fail("'move' takes DX DY SECONDS, e.g. 'move 120 0 0.5'");
            }
            c.kind = ScriptCommand::Kind::Move;
            c.dx = static_cast<float>(ddx);
            c.dy = static_cast<float>(ddy);
            c.seconds = d;
        } else if (verb == "release") {
            if (w.size() != 1) {
                return fail("'release' takes nothing");
            }
            c.kind = ScriptCommand::Kind::Release;
        } else if (verb == "button") {
            // 'button map-level N' names the map's row of catalogue index N.
            const bool mapLevel = w.size() == 3 && w[1] == "map-level"
                && w[2].find_first_not_of("0123456789") == std::string::npos && w[2].size() <= 6;
            // 'button map-level x' has three words but no digits at the end, so mapLevel is false
            // and it fails here.
            if (w.size() != 2 && !mapLevel) {
                return fail("'button' takes one button name, e.g. 'button retry', or 'button map-level N'");
            }
            c.kind = ScriptCommand::Kind::Button;
            // 'button map-level 12' becomes the single name "map-level-12". Names are not checked
            // here; an unknown one shows up when the runner calls ClickButton.
            c.name = mapLevel ? w[1] + "-" + w[2] : w[1];
        } else if (verb == "slider") {
            if (w.size() != 3 || !ToDouble(w[2], d) || d < 0.0 || d > 1.0) {
                return fail("'slider' takes a name and a value in 0 ... 1, e.g. 'slider zoom 0.5'");
            }
            c.kind = ScriptCommand::Kind::Slider;
            c.name = w[1];
            c.value = static_cast<float>(d);
        } else if (verb == "autoplay") {
            if (w.size() != 1) {
                return fail("'autoplay' takes nothing");
            }
            c.kind = ScriptCommand::Kind::Autoplay;
        } else if (verb == "screenshot") {
            if (w.size() != 2) {
                return fail("'screenshot' takes one PNG file name");
            }
            c.kind = ScriptCommand::Kind::Screenshot;
            c.name = w[1];
        } else if (verb == "resize") {
            int h = 0;
            if (w.size() != 3 || !ToInt(w[1], i) || !ToInt(w[2], h) || i < 1 || h < 1 || i > MAX_SCREEN_SIDE
                || h > MAX_SCREEN_SIDE) {
                return fail("'resize' takes a width and a height of 1 to " + std::to_string(MAX_SCREEN_SIDE)
                    + " pixels, e.g. 'resize 1080 2340'");
            }
            c.kind = ScriptCommand::Kind::Resize;
            c.width = i;
            c.height = h;
        } else if (verb == "safe-area") {
            if (w.size() != 5) {
                return fail(
                    "'safe-area' takes four insets in pixels: left top right bottom, e.g. 'safe-area 0 120 0 0'");
            }
            for (std::size_t k = 0; k < 4; ++k) {
                // Word 0 is the verb, so word k + 1 fills inset k. Unlike points, insets can't be
                // negative.
                if (!ToDouble(w[k + 1], d) || !(d >= 0.0) || d > MAX_SCRIPT_PIXELS) {
                    return fail("'safe-area' takes four insets of 0 or more pixels: left top right bottom");
                }
                c.insets[k] = static_cast<float>(d);
            }
            c.kind = ScriptCommand::Kind::SafeArea;
        } else {
            // A new verb needs a branch above, a Kind and a case in ScriptRunner::Step, which
            // otherwise ends the command without doing anything.
            return fail("unknown command '" + verb
                + "' (known: wait, frames, tap, hold, drag, press, move, release, button, slider, autoplay, "
                  "screenshot, resize, safe-area)");
        }
        result.commands.push_back(c);
    }
    return result;
}

ParsedScript LoadScript(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        ParsedScript r;
        r.error = path + ": cannot read the script";
        return r;
    }
    std::stringstream ss;
    // An empty file adds no characters, so the text is empty and the result has no commands and no
    // error.
    ss << in.rdbuf();
    return ParseScript(ss.str(), path);
}
