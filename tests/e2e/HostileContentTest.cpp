// Whole runs on content that someone broke on purpose: each broken file or key fails alone,
// with a message naming it, and the level still plays; only a missing content folder or
// tuning file stops the game, with status 1.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/wait.h>

#include "ScriptedPlay.h"

namespace fs = std::filesystem;

namespace {
using Json = nlohmann::json;

// The tests copy a small content folder, break one thing in it, run the game on it and look for an
// exit status and for log text in the trace. Content makes the folder and applies the edit, and
// Retune is the edit for cases that change a tuning value. RunPlay takes the folder through
// contentDir, while the tests of the command line start the built program with RunProgram or
// popen. Each test deletes the folder it made once its checks are done.
const fs::path SHIPPED = fs::path(ZEZOD_SOURCE_DIR) / "content";

// The two-level content with one change.
fs::path Content(const std::function<void(const fs::path&)>& edit)
{
    // The edit works on the folder returned here, and the caller has to remove that folder.
    const fs::path dir = TwoLevelContent();
    edit(dir);
    return dir;
}

// The shipped tuning with one change.
void Retune(const fs::path& dir, const std::function<void(Json&)>& change)
{
    // The change starts from the shipped tuning each time, so a case differs from it in the
    // changed keys alone.
    std::ifstream in(SHIPPED / "tuning.json");
    Json tuning = Json::parse(in);
    change(tuning);
    // Opening a stream on a link would write to the link's target, so the entry goes first and the
    // stream then creates a plain file.
    fs::remove(dir / "tuning.json");
    std::ofstream(dir / "tuning.json") << tuning.dump(2);
}

// The texts of all log events, whatever their level, in trace order; a missing key reads as an
// empty string instead of throwing.
std::vector<std::string> LoggedProblems(const TraceLog& trace)
{
    std::vector<std::string> out;
    for (const Json& e : trace.Events()) {
        if (e.value("ev", "") == "log") {
            out.push_back(e.value("text", ""));
        }
    }
    return out;
}

} // namespace

TEST(HostileContent, EachBrokenFileOrKeyFailsAloneAndTheLevelStillPlays)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> edit;
        // One message containing this piece is enough; other messages may stand beside it.
        const char* named; // a piece of one logged message
        const char* level; // the level that loads
    };
    // The numbers fail in different ways: 10000000000 is above the int limit of 2147483647,
    // 1000000 fits an int but not the key's range, and 1e19 fits a double but no signed 64-bit
    // integer.
    const Case cases[] = {
        { "camera of the wrong type",
            [](const fs::path& d) { Retune(d, [](Json& t) { t["camera"]["position"] = "up"; }); }, "camera/position",
            "Two Bars Tall Box" },
        { "count past int", [](const fs::path& d) { Retune(d, [](Json& t) { t["holdPositions"] = 10000000000; }); },
            "holdPositions", "Two Bars Tall Box" },
        { "count past its range",
            [](const fs::path& d) { Retune(d, [](Json& t) { t["waitingPositions"] = 1000000; }); }, "waitingPositions",
            "Two Bars Tall Box" },
        { "tutorial file is a folder",
            [](const fs::path& d) {
                // The name still exists after this, but there is no file content to read behind
                // it.
                fs::remove(d / "tutorial.json");
                fs::create_directories(d / "tutorial.json");
            },
            "tutorial.json", "Two Bars Tall Box" },
        { "tutorial brick past int",
            [](const fs::path& d) {
                fs::remove(d / "tutorial.json");
                std::ofstream(d / "tutorial.json") << R"({ "level": "First Steps", "firstBrick": 1e19 })";
            },
            "firstBrick", "Two Bars Tall Box" },
        { "sound clip outside its folder",
            [](const fs::path& d) {
                // One path climbs out with "..", the other is absolute; only the first has to be
                // named in a message.
                Retune(d, [](Json& t) { t["sounds"]["GameWin"]["clips"] = { "../tuning.json", "/etc/passwd" }; });
            },
            "'../tuning.json'", "Two Bars Tall Box" },
        { "sound volume of the wrong type",
            [](const fs::path& d) { Retune(d, [](Json& t) { t["sounds"]["GameWin"]["volume"] = "loud"; }); },
            "sounds/GameWin/volume", "Two Bars Tall Box" },
        { "first level holds a number past a double",
            [](const fs::path& d) {
                // Written as raw text because a double ends near 1.8e308, so a Json value could
                // not hold 1e309 as a number. This level fails to load, so the case expects the
                // second one, "Waiting Row".
                std::ofstream(d / "levels" / "turn-2x4.json")
                    << R"({ "name": "Broken", "boxType": "_3x3", "difficulty": "Easy", "colorSequence": [],
                    "bricks": [{ "id": 0, "color": "Color_1", "size": [1, 1], "position": [1e309, 0, 0],
                    "rotation": 0, "blockedBy": [] }] })";
            },
            "turn-2x4.json", "Waiting Row" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path content = Content(c.edit);
        PlayOutcome play = RunPlay({ .script = "frames 2\n", .contentDir = content });
        EXPECT_EQ(play.exitStatus, 0);
        EXPECT_TRUE(play.trace.Has("level_loaded", { { "name", c.level } })) << play.trace.Story();
        const std::vector<std::string> problems = LoggedProblems(play.trace);
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& text) {
            return text.find(c.named) != std::string::npos;
        })) << play.trace.Story();
        fs::remove_all(content);
    }
}

TEST(HostileContent, NoContentFolderOrNoTuningStopsWithStatusOne)
{
    // Only the parent is made, so the content path itself does not exist.
    const fs::path missing = FreshDir("gone") / "content";
    EXPECT_EQ(RunPlay({ .script = "frames 2\n", .contentDir = missing }).exitStatus, 1);

    const fs::path content = Content([](const fs::path& d) { fs::remove(d / "tuning.json"); });
    PlayOutcome play = RunPlay({ .script = "frames 2\n", .contentDir = content });
    EXPECT_EQ(play.exitStatus, 1);
    const std::vector<std::string> problems = LoggedProblems(play.trace);
    ASSERT_FALSE(problems.empty());
    // The first logged message must already name the file, not just a later one.
    EXPECT_NE(problems[0].find("tuning.json"), std::string::npos) << problems[0];
    fs::remove_all(content);
}

TEST(HostileContent, ALevelIndexPastAnyNumberIsAUsageError)
{
    // Twenty digits overflow even an unsigned 64-bit integer; the next value, 2147483648, is just
    // one above the int limit.
    EXPECT_EQ(RunProgram("--headless --frames 1 --level 99999999999999999999"), 2);
    EXPECT_EQ(RunProgram("--headless --frames 1 --level 2147483648"), 2);
}

TEST(HostileContent, AutoplayOfEveryLevelPlaysTheLevelsThatLoad)
{
    const fs::path content = Content([](const fs::path& d) {
        // Well-formed JSON nested 100000 arrays deep, which can exhaust the stack of a reader that
        // recurses per level.
        std::ofstream(d / "levels" / "deep.json") << std::string(100000, '[') << std::string(100000, ']');
        // The deep file comes first, so the run has to get past it to reach the level that loads.
        std::ofstream(d / "levels" / "catalogue.json") << R"({ "levels": ["deep.json", "turn-2x4.json"] })";
    });
    // Stderr is joined to stdout so that the message about deep.json lands in the same text as the
    // summary.
    const std::string command = std::string(ZEZOD_BINARY_DIR) + "/zezod --headless --quiet --level all --autoplay "
        + "--seed 1 --content " + content.string() + " --data-dir " + (content / "data").string() + " 2>&1";
    std::string summary;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    // Reading to the end before pclose lets the program finish writing; lines longer than the
    // buffer arrive in pieces and are joined again.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        summary += buffer;
    }
    EXPECT_EQ(pclose(pipe), 0) << summary;
    // The level that failed to load is left out of the total too: 1 of 1, not 1 of 2.
    EXPECT_NE(summary.find("1 of 1 levels won"), std::string::npos) << summary;
    EXPECT_NE(summary.find("deep.json"), std::string::npos) << summary;
    fs::remove_all(content);
}

TEST(HostileContent, AMessageWithBytesThatAreNotUtf8StaysInTheTrace)
{
    const fs::path dir = FreshDir("trace-bytes");
    const fs::path trace = dir / "trace.jsonl";
    // The hex escape ends at the dot, so the name holds the single byte E9.
    const std::string level = (dir / "caf\xe9.json").string(); // Latin-1, not UTF-8
    RunProgram("--headless --frames 1 --level '" + level + "' --trace " + trace.string() + " --data-dir "
        + (dir / "data").string());
    std::ifstream in(trace);
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        // Json::parse throws on invalid UTF-8, so a raw E9 byte in any trace line would fail the
        // test here.
        const Json event = Json::parse(line);
        if (event["ev"] == "log"
            && event["text"].get<std::string>().find("caf\xef\xbf\xbd.json") != std::string::npos) {
            found = true;
        }
    }
    EXPECT_TRUE(found) << "no log line names the level file";
    fs::remove_all(dir);
}
