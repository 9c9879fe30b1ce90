// Whole launches: the saved progress carries a win into the next launch, and the program's
// command line answers with the documented exit statuses.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "PlayTimings.h"
#include "ScriptedPlay.h"

namespace fs = std::filesystem;

namespace {
using Json = nlohmann::json;

// The program's standard output (stderr dropped) and exit status.
std::pair<std::string, int> RunProgramOutput(const std::string& arguments)
{
    const std::string command = std::string(ZEZOD_BINARY_DIR) + "/zezod " + arguments + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return { out, -1 };
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
    }
    const int status = ::pclose(pipe);
    return { out, WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
}

} // namespace

TEST(Launch, SecondLaunchWithTheSameDataStartsTheNextLevelAfterAWin)
{
    const fs::path content = TwoLevelContent();
    const fs::path data = FreshDir("data");

    PlayOutcome first = RunPlay(
        { .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 0.5\n", .dataDir = data, .contentDir = content });
    ASSERT_EQ(first.exitStatus, 0) << first.trace.Story();
    EXPECT_TRUE(first.trace.Has("level_loaded", { { "level", 0 }, { "number", 1 }, { "name", "Two Bars Tall Box" } }))
        << first.trace.Story();
    ASSERT_TRUE(first.trace.Has("progress_saved", { { "level", 1 }, { "number", 2 } }));

    PlayOutcome second = RunPlay({ .script = "frames 2\n", .dataDir = data, .contentDir = content });
    ASSERT_EQ(second.exitStatus, 0);
    EXPECT_TRUE(second.trace.Has("level_loaded", { { "level", 1 }, { "number", 2 }, { "name", "Waiting Row" } }))
        << second.trace.Story();
    fs::remove_all(content);
    fs::remove_all(data);
}

// The display's skip button moves on to the next catalogue level as a win would (saved at
// once, the number shown goes on) but counts no win; pressed after a win it does not move on
// a second time.
TEST(Launch, SkipButtonMovesOnToTheNextLevelOnce)
{
    struct Case {
        const char* name;
        const char* script;
        bool won;
    } cases[] = {
        { "before a win", "wait 0.2\nbutton skip-level\nframes 3\n", false },
        { "after a win", "tap brick 0\nwait 0.4\ntap brick 1\nwait 0.5\nbutton skip-level\nframes 3\n", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path content = TwoLevelContent();
        PlayOutcome play = RunPlay({ .script = c.script, .contentDir = content });
        const TraceLog& t = play.trace;
        ASSERT_EQ(play.exitStatus, 0) << t.Story();
        EXPECT_EQ(t.Has("game_won"), c.won) << t.Story();
        EXPECT_EQ(t.Count("progress_saved", { { "level", 1 }, { "number", 2 } }), 1) << t.Story();
        const std::vector<Json> loaded = t.All("level_loaded");
        ASSERT_EQ(loaded.size(), 2u) << t.Story();
        EXPECT_EQ(loaded[1]["level"], 1);
        EXPECT_EQ(loaded[1]["number"], 2);
        fs::remove_all(content);
    }
}

// A win on a level file (played outside the catalogue) leaves the saved progress alone: the
// next launch on the catalogue goes on where the player was.
TEST(Launch, WinOnALevelFileKeepsTheSavedProgress)
{
    const fs::path content = TwoLevelContent();
    const fs::path data = FreshDir("data");
    const std::string win = "tap brick 0\nwait 0.4\ntap brick 1\nwait 0.5\n";
    PlayOutcome first = RunPlay({ .script = win, .dataDir = data, .contentDir = content });
    ASSERT_TRUE(first.trace.Has("progress_saved", { { "level", 1 }, { "number", 2 } })) << first.trace.Story();

    PlayOutcome file = RunPlay({ .level = "turn-2x4.json", .script = win, .dataDir = data, .contentDir = content });
    ASSERT_TRUE(file.trace.Has("game_won")) << file.trace.Story();
    EXPECT_FALSE(file.trace.Has("progress_saved")) << file.trace.Story();

    PlayOutcome next = RunPlay({ .script = "frames 2\n", .dataDir = data, .contentDir = content });
    EXPECT_TRUE(next.trace.Has("level_loaded", { { "level", 1 }, { "number", 2 } })) << next.trace.Story();
    fs::remove_all(content);
    fs::remove_all(data);
}

TEST(Launch, CommandLineExitStatuses)
{
    EXPECT_EQ(RunProgram("--headless --no-such-flag"), 2);
    EXPECT_EQ(RunProgram("--headless --autoplay --player sloppy"), 2);

    const fs::path dir = FreshDir("cli");
    std::ofstream(dir / "play.txt") << "tap brick 0\nwait 0.4\ntap brick 1\nwait 2.5\n";
    const fs::path trace = dir / "trace.jsonl";
    ASSERT_EQ(RunProgram("--headless --level " + FixturePath("levels/turn-2x4.json").string() + " --tuning "
                  + FixturePath("tuning/one-slot.json").string() + " --script " + (dir / "play.txt").string()
                  + " --trace " + trace.string() + " --data-dir " + (dir / "data").string() + " --seed 7"),
        0);

    std::vector<Json> events;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        events.push_back(Json::parse(line));
    }
    const TraceLog t(std::move(events));
    EXPECT_EQ(t.FramesBetween("game_won", {}, "panel", { { "panel", "GameWon" } }), WIN_PANEL_FRAMES) << t.Story();

    // The casual player plays a level to its end too: status 0 for its win.
    EXPECT_EQ(RunProgram("--headless --autoplay --player casual --level " + FixturePath("levels/turn-2x4.json").string()
                  + " --data-dir " + (dir / "casual").string()),
        0);
    fs::remove_all(dir);
}

// Without --level the stored progress picks the level; the built-in player's summary names
// that catalogue index (it printed "level -1").
TEST(Launch, AutoplaySummaryNamesTheCatalogueIndexThatWasPlayed)
{
    const fs::path content = TwoLevelContent();
    const fs::path data = FreshDir("data");
    PlayOutcome first = RunPlay(
        { .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 0.5\n", .dataDir = data, .contentDir = content });
    ASSERT_TRUE(first.trace.Has("progress_saved", { { "level", 1 } })) << first.trace.Story();

    const auto [out, status] = RunProgramOutput(
        "--headless --quiet --autoplay --content " + content.string() + " --data-dir " + data.string());
    EXPECT_EQ(out.rfind("level 1 'Waiting Row': ", 0), 0u) << out;
    fs::remove_all(content);
    fs::remove_all(data);
}

// A tuning overlay is reported only for the keys nothing reads: keys that only have built-in
// defaults (not in content/tuning.json) are read like any other.
TEST(Launch, TuningOverlayWarnsOnlyAboutKeysNothingReads)
{
    PlayOutcome play
        = RunPlay({ .level = "turn-3x3.json", .tuning = "read-and-unknown-keys.json", .script = "frames 2\n" });
    ASSERT_EQ(play.exitStatus, 0);
    std::vector<std::string> unknown;
    for (const Json& e : play.trace.All("log")) {
        const std::string text = e.value("text", "");
        if (text.find("unknown tuning key") != std::string::npos) {
            unknown.push_back(text);
        }
    }
    ASSERT_EQ(unknown.size(), 1u) << play.trace.Story();
    EXPECT_NE(unknown[0].find("'noSuchKey'"), std::string::npos) << unknown[0];
}
