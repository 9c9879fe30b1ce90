/*
 * Checks the play script from text to finger events. Tables of bad lines and one full script
 * exercise ParseScript, and a separate table covers ParseSafeArea. The runner tests go through
 * Play, which parses a text, feeds the commands to a ScriptRunner and steps it at 60 frames a
 * second against a RecordingHost. The host writes each finger event and button click with its
 * frame number, so the expected strings pin down timing as well as position. Failures during a run
 * are read from the runner's Errors(), not from the log.
 */
#include <gtest/gtest.h>

#include <deque>

#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"

namespace {

// One rejected script line and a fragment its message has to contain. The fragment is searched for
// as plain text, so it must match the parser's wording and quotes exactly.
struct BadLine {
    const char* text;
    const char* expected; // part of the message
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> { };

TEST_P(ScriptErrors, NamesTheLineAndTheProblem)
{
    ParsedScript s = ParseScript(std::string("wait 1\n") + GetParam().text + "\n", "play.txt");
    EXPECT_TRUE(s.commands.empty());
    EXPECT_NE(s.error.find("play.txt:2:"), std::string::npos) << s.error;
    EXPECT_NE(s.error.find(GetParam().expected), std::string::npos) << s.error;
}

// Covers missing, surplus and mistyped arguments. Some commands have several forms, and the
// message may name the form that was attempted: 'press 1 y' must mention 'press X Y', while 'press
// brick' gets the general text.
INSTANTIATE_TEST_SUITE_P(Script, ScriptErrors,
    ::testing::Values(BadLine { "wait", "'wait' takes" }, BadLine { "wait -1", "'wait' takes" },
        BadLine { "frames 1.5", "'frames' takes" }, BadLine { "tap brick x", "brick id" },
        BadLine { "tap 1", "'tap' takes" }, BadLine { "hold", "'hold' takes" },
        BadLine { "hold 1 brick", "'hold' takes" }, BadLine { "drag 1 2", "'drag' takes" },
        BadLine { "press brick", "'press' takes" }, BadLine { "press 1 y", "'press X Y'" },
        BadLine { "move 1 2", "'move' takes" }, BadLine { "release now", "'release' takes" },
        BadLine { "button", "'button' takes" }, BadLine { "slider zoom", "'slider' takes" },
        BadLine { "jump 3", "unknown command 'jump'" }));

// Numbers that no run could sensibly mean: a 'wait nan' would never end.
INSTANTIATE_TEST_SUITE_P(AbsurdNumbers, ScriptErrors,
    ::testing::Values(BadLine { "wait nan", "'wait' takes" }, BadLine { "wait inf", "'wait' takes" },
        BadLine { "wait 1e308", "'wait' takes" }, BadLine { "wait 3600.5", "'wait' takes" },
        BadLine { "frames 216001", "'frames' takes" }, BadLine { "tap nan nan", "'tap' takes" },
        BadLine { "tap 1e6 0", "'tap' takes" }, BadLine { "drag nan nan 0.5", "'drag' takes" },
        BadLine { "drag 1 2 -inf", "'drag' takes" }, BadLine { "drag 1 2 0.5 inf 3", "'drag DX DY S X Y'" },
        BadLine { "hold nan brick 3", "'hold' takes" }, BadLine { "hold 1 nan 3", "'hold S X Y'" },
        BadLine { "slider zoom nan", "'slider' takes" }, BadLine { "slider zoom 1.5", "'slider' takes" },
        BadLine { "move nan 0 1", "'move' takes" }, BadLine { "move 1 2 1e308", "'move' takes" },
        BadLine { "press inf 3", "'press" }));

// The counterpart of the absurd numbers: the limits themselves are inclusive. A wait of 3600
// passes where 3600.5 fails, and 216000 frames pass where 216001 fails; at 60 frames a second
// 216000 frames are also 3600 seconds. A hold of 0 seconds is valid.
TEST(Script, NumbersAtTheirLimitsAreAccepted)
{
    ParsedScript s = ParseScript(
        "wait 3600\nframes 216000\ntap -100000 100000\nhold 0 brick 1\ndrag 100000 -100000 3600\nslider zoom 1\n", "s");
    EXPECT_TRUE(s.error.empty()) << s.error;
    EXPECT_EQ(s.commands.size(), 6u);
}

// A screen that no window could have, and insets that are not a part of a screen.
INSTANTIATE_TEST_SUITE_P(ScreenShape, ScriptErrors,
    ::testing::Values(BadLine { "resize 1080", "'resize' takes" }, BadLine { "resize 0 960", "'resize' takes" },
        BadLine { "resize 9000 960", "'resize' takes" }, BadLine { "resize 1.5 960", "'resize' takes" },
        BadLine { "safe-area 0 120 0", "'safe-area' takes" }, BadLine { "safe-area 0 -1 0 0", "'safe-area' takes" },
        BadLine { "safe-area 0 nan 0 0", "'safe-area' takes" },
        BadLine { "safe-area 0 1e9 0 0", "'safe-area' takes" }));

TEST(Options, SafeAreaIsFourInsetsOfZeroOrMore)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // Spaces after the commas are allowed, but each part must be a number to its end, so '1x'
    // fails. There must be exactly four parts, and each must be finite and not negative.
    for (const Case& c : { Case { "0,120,0,0", true }, Case { "12.5, 0, 12.5, 34", true }, Case { "0,120,0", false },
             Case { "0,120,0,0,0", false }, Case { "0,-1,0,0", false }, Case { "0,nan,0,0", false },
             Case { "0,inf,0,0", false }, Case { "a,b,c,d", false }, Case { "0,1x,0,0", false }, Case { "", false } }) {
        SCOPED_TRACE(c.text);
        // The array starts at 7 so that a partial write shows up: '0,120,0' would leave 120 in
        // insets[1] if values were stored before the whole text was accepted.
        float insets[4] = { 7, 7, 7, 7 };
        EXPECT_EQ(ParseSafeArea(c.text, insets), c.ok);
        if (!c.ok) {
            EXPECT_EQ(insets[1], 7.0f) << "left untouched";
        }
    }
    float insets[4] = {};
    ASSERT_TRUE(ParseSafeArea("1,2,3,4", insets));
    EXPECT_EQ(std::vector<float>(insets, insets + 4), (std::vector<float> { 1, 2, 3, 4 }));
}

TEST(Script, ParsesEveryCommandAndSkipsComments)
{
    ParsedScript s
        = ParseScript("# start\nwait 0.5\nframes 3\ntap brick 4 # the roof\ntap 10 20\nhold 1\nhold 2 brick 7\n"
                      "hold 1 30 40\ndrag 100 -50 0.5\ndrag 1 2 3 4 5\nbutton retry\nslider zoom 0.25\nautoplay\n"
                      "press\npress brick 3\npress 7 8\nmove -5 6 0.25\nrelease\n",
            "s");
    ASSERT_TRUE(s.error.empty()) << s.error;
    using K = ScriptCommand::Kind;
    std::vector<K> kinds;
    for (auto& c : s.commands) {
        kinds.push_back(c.kind);
    }
    // The three forms of hold share one kind, as do those of press, and differ only in their
    // fields. Tap instead has separate kinds for a brick and a point.
    EXPECT_EQ(kinds,
        (std::vector<K> { K::Wait, K::Frames, K::TapBrick, K::TapPoint, K::Hold, K::Hold, K::Hold, K::Drag, K::Drag,
            K::Button, K::Slider, K::Autoplay, K::Press, K::Press, K::Press, K::Move, K::Release }));
    EXPECT_EQ(s.commands[2].brick, 4);
    EXPECT_EQ(s.commands[2].line, 4);
    EXPECT_EQ(s.commands[5].brick, 7);
    EXPECT_TRUE(s.commands[6].hasPoint);
    // In 'drag 1 2 3 4 5' the order is DX DY S X Y, so the start point's y is the last number.
    EXPECT_FLOAT_EQ(s.commands[8].y, 5.0f);
    EXPECT_FLOAT_EQ(s.commands[10].value, 0.25f);
    EXPECT_FALSE(s.commands[12].hasPoint);
    EXPECT_EQ(s.commands[13].brick, 3);
    EXPECT_FLOAT_EQ(s.commands[14].x, 7.0f);
    EXPECT_FLOAT_EQ(s.commands[15].dx, -5.0f);
    EXPECT_DOUBLE_EQ(s.commands[15].seconds, 0.25);
}

// Records what the runner does, frame by frame.
class RecordingHost : public ScriptHost {
public:
    std::vector<std::string> log;
    int frame = 0;
    std::optional<glm::vec2> BrickScreenPoint(int id) override
    {
        // Brick 1 is the sole brick with a screen point. Any other id stands for a brick that
        // cannot be found, which the tests use to provoke an error.
        return id == 1 ? std::optional<glm::vec2>(glm::vec2(5, 6)) : std::nullopt;
    }
    glm::vec2 ScreenCentre() override { return { 50, 60 }; }
    void FingerDown(int, glm::vec2 p) override { Add("down", p); }
    void FingerMove(int, glm::vec2 p) override { Add("move", p); }
    void FingerUp(int, glm::vec2 p) override { Add("up", p); }
    // The click is logged before its outcome is known, so failed clicks appear in the log too. The
    // message is set even on success, so a runner that looked at the text instead of the return
    // value would report an error for 'retry'.
    bool ClickButton(const std::string& n, std::string& e) override
    {
        log.push_back(std::to_string(frame) + " button " + n);
        e = "nope";
        return n == "retry";
    }
    bool SetSlider(const std::string&, float, std::string&) override { return true; }
    void StartAutoplay() override { }
    bool AutoplayFinished() override { return true; }
    bool Screenshot(const std::string&, std::string&) override { return true; }
    void Add(const char* what, glm::vec2 p)
    {
        // Coordinates are cut to whole numbers, which keeps the expected strings short but hides
        // fractions: 19.9 would be logged as 19.
        log.push_back(
            std::to_string(frame) + " " + what + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

// Runs a script for a fixed number of frames and returns a copy of the host's log. The runner is
// kept in a static deque because callers read it through out after this returns, and adding to the
// end of a deque does not move the elements already there.
std::vector<std::string> Play(const std::string& text, int frames, RecordingHost& host, ScriptRunner** out = nullptr)
{
    ParsedScript s = ParseScript(text, "t");
    EXPECT_TRUE(s.error.empty()) << s.error;
    static std::deque<ScriptRunner> keep;
    keep.emplace_back(s.commands, host, "t");
    if (out) {
        *out = &keep.back();
    }
    // The loop counter is the host's own frame field, so whatever the runner does inside
    // BeforeFrame is logged under the current frame.
    for (host.frame = 0; host.frame < frames; ++host.frame) {
        keep.back().BeforeFrame(1.0 / 60.0);
    }
    return host.log;
}

TEST(ScriptRunner, TapIsDownThenUpOnTheNextFrameAndWaitsCountFrames)
{
    RecordingHost host;
    auto log = Play("tap brick 1\nwait 0.05\ntap 7 8\n", 10, host);
    // tap: frames 0-1, the wait of 3 frames: 2-4, the next tap starts on frame 5.
    EXPECT_EQ(log, (std::vector<std::string> { "0 down 5,6", "1 up 5,6", "5 down 7,8", "6 up 7,8" }));
}

TEST(ScriptRunner, DragMovesEveryFrameAndLiftsAtTheEnd)
{
    RecordingHost host;
    auto log = Play("drag 30 0 0.05 10 10\n", 6, host);
    // 0.05 seconds are 3 frames, so 30 pixels are covered in steps of 10. The last step is not a
    // move of its own: the finger lifts at 40 on frame 3.
    EXPECT_EQ(log, (std::vector<std::string> { "0 down 10,10", "1 move 20,10", "2 move 30,10", "3 up 40,10" }));
}

// A pressed finger stays down across other commands (a screenshot can be taken meanwhile),
// moves every frame of its move, and is lifted where the moves left it.
TEST(ScriptRunner, PressedFingerStaysDownMovesAndIsReleasedWhereItIs)
{
    RecordingHost host;
    // The press takes frame 0, the two waiting frames are 1 and 2, the move fills 3 to 5, the
    // release is on 6 and the tap on 7 and 8. Unlike a drag, the move logs its end point as a
    // move, because the lift is a separate command.
    auto log = Play("press 10 10\nframes 2\nmove 30 0 0.05\nrelease\ntap brick 1\n", 10, host);
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "0 down 10,10", "3 move 20,10", "4 move 30,10", "5 move 40,10", "6 up 40,10", "7 down 5,6", "8 up 5,6" }));

    RecordingHost unpressed;
    ScriptRunner* runner = nullptr;
    // The rejected release and move take no frame, so the first press still lands on frame 0, at
    // the screen centre because it names no point. The second press adds an error but no second
    // 'down'.
    auto none = Play("release\nmove 1 1 0.1\npress\npress\n", 6, unpressed, &runner);
    EXPECT_EQ(none, (std::vector<std::string> { "0 down 50,60" }));
    ASSERT_EQ(runner->Errors().size(), 3u);
    EXPECT_NE(runner->Errors()[0].find("t:1: 'release' needs a pressed finger"), std::string::npos);
    EXPECT_NE(runner->Errors()[1].find("t:2: 'move' needs a pressed finger"), std::string::npos);
    EXPECT_NE(runner->Errors()[2].find("t:4: 'press' while a finger is already pressed"), std::string::npos);
}

TEST(ScriptRunner, CommandsThatTakeNoFrameRunBackToBackAndFailuresAreCollected)
{
    RecordingHost host;
    ScriptRunner* runner = nullptr;
    // Both clicks, the failed tap and the start of the hold all happen on frame 0. A hold of 0.02
    // seconds is 1.2 frames, and the finger lifts on frame 2, the first frame by which that time
    // has passed. The errors do not stop the script.
    auto log = Play("button retry\nbutton missing\ntap brick 9\nhold 0.02\n", 5, host, &runner);
    EXPECT_EQ(log, (std::vector<std::string> { "0 button retry", "0 button missing", "0 down 50,60", "2 up 50,60" }));
    ASSERT_EQ(runner->Errors().size(), 2u);
    EXPECT_NE(runner->Errors()[0].find("t:2: nope"), std::string::npos);
    EXPECT_NE(runner->Errors()[1].find("no brick with id 9"), std::string::npos);
    EXPECT_TRUE(runner->Finished());
}

} // namespace
