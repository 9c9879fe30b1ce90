// zezod-levelcheck: plays catalogue levels with both built-in players and reports, per level,
// the casual player's win rate (the measured difficulty, against the level's label), the
// careful player's wins, taps, game seconds and largest buffer use, and box spawns refused
// while bricks of the colour remained.
//
//   zezod-levelcheck                       every catalogue level; table and curve to docs/
//   zezod-levelcheck 3 "Toy Robot" duck    only these (index, name or file); docs untouched
//   zezod-levelcheck --seeds 10 --jobs 4   fewer careful plays, four levels at a time
//
// Exit status: 0 when the careful player won every play of every checked level, 1 when it did
// not (or the catalogue could not be read), 2 on a usage error. See tools/levelcheck/README.md.
//
// With --jobs N each level is played in a child process (this program with --worker), because
// the game's engine is one global per process; the parent only starts children and collects
// their results.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/GameSession.h"
#include "game/levels/LevelCatalogue.h"
#include "tools/common/levelcheck/CurvePicture.h"
#include "tools/common/levelcheck/LevelPlays.h"
#include "tools/common/levelcheck/LevelReport.h"
#include "tools/common/levelcheck/Pacing.h"
#include "tools/levelcheck/ProgressLine.h"

// POSIX leaves this declaration to the program. PlayInChild hands it to posix_spawn so that the
// worker runs with the parent's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Filled once by the command line parser in main and only read afterwards, so the level threads
// share it without a lock. A worker value of 0 or more turns the process into a worker for that
// catalogue index; -1 is a normal run.
struct CheckOptions {
    std::vector<std::string> levels;
    int seeds = 16;
    int casualSeeds = 32;
    std::uint64_t firstSeed = 1;
    int jobs = 1;
    std::string contentDir;
    std::string tuning;
    std::string docsDir;
    bool noDocs = false;
    int worker = -1;
    std::string workerOut;
};

// Consecutive seeds from firstSeed: firstSeed 5 and count 3 give 5, 6, 7. Careful and casual plays
// both start at firstSeed, so they share seeds as far as the shorter list goes.
std::vector<std::uint64_t> Seeds(const CheckOptions& o, int count)
{
    std::vector<std::uint64_t> seeds;
    for (int i = 0; i < count; ++i)
        seeds.push_back(o.firstSeed + static_cast<std::uint64_t>(i));
    return seeds;
}

// Both players' results for one level. When a worker fails, careful holds a single record with the
// error and casual is empty.
struct LevelPlays {
    std::vector<PlayRecord> careful;
    std::vector<PlayRecord> casual;
};

// Runs both players in this process. The braces evaluate their elements left to right, so the
// careful plays finish before the casual ones begin.
LevelPlays PlayBoth(const CheckOptions& o, const Options& base, int index, const LevelFileData& level)
{
    return { PlayLevel(base, index, level, Seeds(o, o.seeds), PlayerKind::Careful),
        PlayLevel(base, index, level, Seeds(o, o.casualSeeds), PlayerKind::Casual) };
}

Options GameOptions(const CheckOptions& o)
{
    Options base;
    base.contentDir = o.contentDir;
    base.tuning = o.tuning;
    base.quiet = true;
    return base;
}

// A level named on the command line: its catalogue index, its name or its file name (with or
// without .json). -1 when nothing matches.
int FindLevel(const LevelCatalogue& catalogue, const std::string& wanted)
{
    // Text made only of digits is taken as an index and never tried as a name: with 5 levels, "7"
    // gives -1 even if a level is called "7". The empty test is needed because all_of is true for
    // an empty string, which stoi would reject by throwing.
    if (!wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int index = std::stoi(wanted);
        return index < static_cast<int>(catalogue.levels.size()) ? index : -1;
    }
    // The first match in catalogue order wins when two levels share a name.
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        const LevelCatalogueEntry& entry = catalogue.levels[i];
        if (entry.level.name == wanted || entry.file == wanted || entry.file == wanted + ".json")
            return static_cast<int>(i);
    }
    return -1;
}

// A file that cannot be opened gives an empty string, not an error. PlayInChild relies on this: an
// absent result file becomes empty text, which the JSON parser refuses by throwing.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs this program as a worker for one level; returns its plays, or one careful play carrying
// the error when the child failed.
LevelPlays PlayInChild(const CheckOptions& o, int index)
{
    // Shared by all level threads. The process id keeps two runs of the program apart in the
    // temporary folder, and the counter keeps apart the workers of one run.
    static std::atomic<int> counter { 0 };
    const fs::path stem = fs::temp_directory_path()
        / ("zezod-levelcheck-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    const std::string outPath = stem.string() + ".json";
    const std::string logPath = stem.string() + ".log";

    // The worker gets the same seed settings as the parent, so a level is played with the same
    // seeds whether or not it runs in a child. Each argument is its own array entry and no shell
    // is involved, so paths with spaces need no quoting.
    std::vector<std::string> args = { "/proc/self/exe", "--worker", std::to_string(index), "--worker-out", outPath,
        "--seeds", std::to_string(o.seeds), "--casual-seeds", std::to_string(o.casualSeeds), "--first-seed",
        std::to_string(o.firstSeed) };
    if (!o.contentDir.empty())
        args.insert(args.end(), { "--content", o.contentDir });
    if (!o.tuning.empty())
        args.insert(args.end(), { "--tuning", o.tuning });
    // These pointers refer to the characters inside args, so args must stay alive and unchanged
    // until posix_spawn returns. The array has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child: stdout is opened on the log first, then stderr
    // is made a copy of it. Swapped, stderr would still go to the parent's stdout and break into
    // the progress line.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    LevelPlays plays;
    std::string failure;
    // posix_spawn returns the error number itself, and 0 on success.
    if (spawned != 0) {
        failure = "could not start a worker process";
    } else {
        int status = 0;
        // Blocks only the calling thread, which waits for its own child; the other threads go on
        // with their levels.
        waitpid(pid, &status, 0);
        // Success is judged by the result file. A worker that stops before writing it leaves
        // nothing to parse, and the exception leads to the failure text below.
        try {
            const nlohmann::json result = nlohmann::json::parse(ReadFile(outPath));
            for (const auto& play : result.at("plays"))
                plays.careful.push_back(PlayRecordFromJson(play));
            for (const auto& play : result.at("casualPlays"))
                plays.casual.push_back(PlayRecordFromJson(play));
        } catch (const std::exception&) {
            std::string log = ReadFile(logPath);
            // Keeps the end of the log, where the last messages are: of 1000 characters, those
            // from offset 400 on. The status in the text is the raw value from waitpid, so on
            // Linux an exit code of 1 reads as 256.
            if (log.size() > 600)
                log = "..." + log.substr(log.size() - 600);
            failure = "the worker process failed (status " + std::to_string(status) + "): " + log;
        }
    }
    // Cleans up after success and failure alike; the error_code overloads keep a failed removal
    // from throwing.
    std::error_code ec;
    fs::remove(outPath, ec);
    fs::remove(logPath, ec);
    // Replaces whatever was parsed before the failure, so a half-read result is never reported as
    // a full set of plays.
    if (!failure.empty()) {
        PlayRecord play;
        play.error = failure;
        plays = { { play }, {} };
    }
    return plays;
}

// The child's side of PlayInChild. The keys "plays" and "casualPlays" must match those read there,
// and stderr ends up in the log that the parent quotes on failure.
int RunWorker(const CheckOptions& o, const LevelCatalogue& catalogue)
{
    if (o.worker >= static_cast<int>(catalogue.levels.size())) {
        std::cerr << "zezod-levelcheck: no catalogue level " << o.worker << "\n";
        return 1;
    }
    const LevelPlays plays
        = PlayBoth(o, GameOptions(o), o.worker, catalogue.levels[static_cast<std::size_t>(o.worker)].level);
    auto list = [](const std::vector<PlayRecord>& records) {
        nlohmann::json json = nlohmann::json::array();
        for (const PlayRecord& p : records)
            json.push_back(ToJson(p));
        return json;
    };
    std::ofstream(o.workerOut) << nlohmann::json {
        { "plays", list(plays.careful) }, { "casualPlays", list(plays.casual) }
    }.dump();
    return 0;
}

// One line for the progress display. The first play with an error ends the text, so one message
// appears even when several plays failed.
std::string Summary(const LevelReport& r, int holds)
{
    std::string text = "careful " + std::to_string(r.Wins()) + "/" + std::to_string(r.plays.size()) + " won, buffer "
        + std::to_string(r.LargestBufferUse()) + "/" + std::to_string(holds) + ", casual "
        + std::to_string(r.CasualWins()) + "/" + std::to_string(r.casualPlays.size()) + ": " + ToString(r.Measured());
    if (!r.LabelAgrees())
        text += std::string(" (labelled ") + ToString(r.label) + ")";
    if (r.PlaysWithHarmfulRefusals() > 0)
        text += ", refused spawns with bricks left";
    for (const PlayRecord& p : r.plays) {
        if (!p.error.empty())
            return text + ": " + p.error;
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    CheckOptions o;
    CLI::App app { "Plays Zezod catalogue levels with the built-in player and reports how they play." };
    app.add_option("levels", o.levels, "levels to check: catalogue index, level name or file (default: all)");
    app.add_option("--seeds", o.seeds, "careful plays per level, each with its own seed")->check(CLI::Range(1, 1000));
    app.add_option("--casual-seeds", o.casualSeeds, "casual plays per level (its win rate is the difficulty)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--first-seed", o.firstSeed, "seed of the first play; the others follow");
    app.add_option("--jobs,-j", o.jobs, "levels played at once, each in its own process")->check(CLI::Range(1, 64));
    app.add_option("--content", o.contentDir, "content folder (default: the source tree's content/)");
    app.add_option("--tuning", o.tuning, "a tuning file laid over content/tuning.json")->check(CLI::ExistingFile);
    app.add_option(
        "--docs", o.docsDir, "folder for levels.md, levels.json and levels.png (default: docs/ of the source tree)");
    app.add_flag("--no-docs", o.noDocs, "write no table files");
    // An empty group hides the option from the help text; the two worker options are meant for
    // PlayInChild.
    app.add_option("--worker", o.worker)->group("");
    app.add_option("--worker-out", o.workerOut)->group("");
    CLI11_PARSE(app, argc, argv);

    const std::string content = GameSession::FindContentDir(o.contentDir);
    const LevelCatalogue catalogue = LoadLevelCatalogue(fs::path(content) / "levels" / "catalogue.json");
    // Has to come before the normal run, or a worker would go on to check levels and write the
    // tables itself.
    if (o.worker >= 0)
        return RunWorker(o, catalogue);
    for (const std::string& error : catalogue.errors)
        std::cerr << "zezod-levelcheck: " << error << "\n";
    if (!catalogue.errors.empty() || catalogue.levels.empty()) {
        std::cerr << "zezod-levelcheck: the catalogue " << content << "/levels/catalogue.json cannot be checked\n";
        return 1;
    }

    // All names are resolved before any level is played, so a mistyped one ends the run at once
    // with status 2. A level named twice is checked twice.
    std::vector<int> indexes;
    for (const std::string& wanted : o.levels) {
        const int index = FindLevel(catalogue, wanted);
        if (index < 0) {
            std::cerr << "zezod-levelcheck: no catalogue level '" << wanted << "'\n";
            return 2;
        }
        indexes.push_back(index);
    }
    // Must be read before the list is filled below, since afterwards a full run looks like one
    // that named every level.
    const bool wholeCatalogue = indexes.empty();
    if (wholeCatalogue) {
        for (std::size_t i = 0; i < catalogue.levels.size(); ++i)
            indexes.push_back(static_cast<int>(i));
    }

    const Options base = GameOptions(o);
    const int holds = HoldPositions(base);
    // Sized in full before the threads start. Each thread writes only to the element whose number
    // it drew, so the vector needs no lock but must not grow.
    std::vector<LevelReport> reports(indexes.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const LevelCatalogueEntry& entry = catalogue.levels[static_cast<std::size_t>(indexes[i])];
        LevelReport& r = reports[i];
        r.index = indexes[i];
        r.file = entry.file;
        r.name = entry.level.name;
        r.bricks = static_cast<int>(entry.level.bricks.size());
        std::set<ColorType> colours;
        for (const auto& brick : entry.level.bricks)
            colours.insert(brick.color);
        r.colours = static_cast<int>(colours.size());
        r.boxType = entry.level.boxType;
        r.label = entry.level.difficulty;
    }

    ProgressLine progress(static_cast<int>(reports.size()), stdout);
    std::atomic<std::size_t> next { 0 };
    auto work = [&](bool inProcess) {
        // The atomic next++ hands out each number once, so a thread that finishes a short level
        // simply takes the next one. With 3 reports the numbers 0, 1 and 2 are played, and a
        // thread that draws 3 or more stops.
        for (std::size_t i = next++; i < reports.size(); i = next++) {
            LevelReport& r = reports[i];
            progress.Started(r.name);
            LevelPlays plays = inProcess
                ? PlayBoth(o, base, r.index, catalogue.levels[static_cast<std::size_t>(r.index)].level)
                : PlayInChild(o, r.index);
            r.plays = std::move(plays.careful);
            r.casualPlays = std::move(plays.casual);
            progress.Finished(r.name, Summary(r, holds));
        }
    };
    if (o.jobs <= 1) {
        work(true);
    } else {
        std::vector<std::thread> threads;
        // No more threads than levels: 8 jobs for 3 levels start 3.
        for (int j = 0; j < std::min<int>(o.jobs, static_cast<int>(reports.size())); ++j)
            threads.emplace_back(work, false);
        // The reports may be read only after every thread has been joined.
        for (std::thread& t : threads)
            t.join();
    }
    progress.Close();

    std::string markdown = ToMarkdown(reports, holds, o.seeds, o.casualSeeds);
    if (wholeCatalogue)
        markdown += "\n" + PacingMarkdown(reports);
    // The console gets the text from the table's header row on, while levels.md gets all of it.
    // The header must contain "| #", as substr throws when find has no match.
    std::cout << markdown.substr(markdown.find("| #"));
    if (wholeCatalogue && !o.noDocs) {
        const fs::path docs = o.docsDir.empty() ? fs::path(ZEZOD_SOURCE_DIR) / "docs" : fs::path(o.docsDir);
        std::error_code ec;
        fs::create_directories(docs, ec);
        std::ofstream(docs / "levels.md") << markdown;
        std::ofstream(docs / "levels.json") << ToJson(reports, holds).dump(2) << "\n";
        std::string error;
        // A picture that cannot be written gives status 1 whatever the levels' results; levels.md
        // and levels.json have been handled by then.
        if (!WritePng(DrawCurve(reports), (docs / "levels.png").string(), error)) {
            std::cerr << "zezod-levelcheck: " << error << "\n";
            return 1;
        }
        std::cout << "wrote " << (docs / "levels.md").string() << ", levels.json and levels.png\n";
    }
    // Decided after all output, so a run that ends with status 1 still shows its table.
    const bool allShip = std::all_of(reports.begin(), reports.end(), [](const LevelReport& r) { return r.Ships(); });
    return allShip ? 0 : 1;
}
