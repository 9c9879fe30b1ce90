// The catalogue is read only as far as the first frame needs it (the level it shows and every
// entry before it, which decides that level's index), the rest from the second frame on: the
// saved progress opens the same level as a whole read would, every skipped entry is reported
// once with the same words, and the level map lists the whole catalogue whenever it opens.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedPlay.h"
#include "engine/core/Scene.h"
#include "game/comforts/LevelMapScreen.h"
#include "game/levels/LevelCatalogue.h"

namespace fs = std::filesystem;

namespace {
using Json = nlohmann::json;

// Two playable levels (turn-2x4 is index 0, buffer index 1) with a missing entry between them
// and a broken one and a number after them.
fs::path ContentWithBrokenEntries()
{
    const fs::path dir = TwoLevelContent();
    std::ofstream(dir / "levels" / "broken.json") << "{ \"name\": ";
    fs::remove(dir / "levels" / "catalogue.json");
    std::ofstream(dir / "levels" / "catalogue.json")
        << R"({ "levels": ["turn-2x4.json", "missing.json", "buffer.json", "broken.json", 7] })";
    return dir;
}

// The messages a whole read of the catalogue gives, in its order.
std::vector<std::string> WholeReadMessages(const fs::path& content)
{
    return LoadLevelCatalogue(content / "levels" / "catalogue.json").errors;
}

// The logged texts, in order, that some whole-read message is.
std::vector<std::string> LoggedCatalogueMessages(const TraceLog& t, const std::vector<std::string>& whole)
{
    std::vector<std::string> out;
    for (const Json& e : t.All("log")) {
        const std::string text = e.value("text", "");
        if (std::find(whole.begin(), whole.end(), text) != whole.end()) {
            out.push_back(text);
        }
    }
    return out;
}

int LoggedFrame(const TraceLog& t, const std::string& text)
{
    return t.Frame("log", { { "text", text } });
}

} // namespace

TEST(CatalogueReading, ASkippedEntryBeforeTheSavedLevelKeepsItsIndexAndEveryMessageComesOnce)
{
    const fs::path content = ContentWithBrokenEntries();
    const fs::path data = FreshDir("data");
    const std::vector<std::string> whole = WholeReadMessages(content);
    ASSERT_EQ(whole.size(), 3u); // the number, missing.json, broken.json
    const std::string number = whole[0], missing = whole[1], broken = whole[2];
    ASSERT_NE(missing.find("missing.json"), std::string::npos) << missing;
    ASSERT_NE(broken.find("broken.json"), std::string::npos) << broken;

    // Winning level 0 saves index 1. (A catalogue is read once per process: the first play
    // reads a copy.)
    const fs::path copy = ContentWithBrokenEntries();
    PlayOutcome first
        = RunPlay({ .script = "tap brick 0\nwait 0.4\ntap brick 1\nwait 0.5\n", .dataDir = data, .contentDir = copy });
    ASSERT_TRUE(first.trace.Has("progress_saved", { { "level", 1 }, { "number", 2 } })) << first.trace.Story();

    // The next start opens index 1, buffer.json, past the missing entry; the messages of what
    // was read for it come with the first frame, the broken entry's later.
    PlayOutcome next = RunPlay({ .script = "frames 30\n", .dataDir = data, .contentDir = content });
    const TraceLog& t = next.trace;
    const std::optional<Json> loaded = t.First("level_loaded");
    ASSERT_TRUE(loaded) << t.Story();
    EXPECT_EQ((*loaded)["level"], 1);
    EXPECT_EQ((*loaded)["name"], "Waiting Row") << "buffer.json";
    EXPECT_EQ(LoggedCatalogueMessages(t, whole), whole) << t.Story();
    EXPECT_LE(LoggedFrame(t, missing), 1);
    EXPECT_GT(LoggedFrame(t, broken), 1);
    fs::remove_all(copy);
    fs::remove_all(content);
    fs::remove_all(data);
}

TEST(CatalogueReading, TheMapOpenedAtOnceListsTheWholeCatalogue)
{
    const fs::path content = ContentWithBrokenEntries();
    const std::vector<std::string> whole = WholeReadMessages(content);
    LivePlay play({ .script = "button map\n", .contentDir = content });
    play.Frames(1);
    const LevelMapScreen* map = play.Scene().FindObjectOfType<LevelMapScreen>(true);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->IsOpen());
    EXPECT_EQ(map->m_Rows.size(), 2u);
    EXPECT_EQ(map->StateOf(0), LevelMapScreen::RowState::Open);
    EXPECT_EQ(map->StateOf(1), LevelMapScreen::RowState::Locked);
    play.Frames(30);
    EXPECT_EQ(LoggedCatalogueMessages(play.Trace(), whole), whole) << play.Trace().Story();
    fs::remove_all(content);
}
