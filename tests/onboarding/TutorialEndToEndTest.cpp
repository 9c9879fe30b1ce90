#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Headless.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/store/Store.h"
#include "game/onboarding/OnboardingManager.h"

namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> ReadTrace(const fs::path& file)
{
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            events.push_back(nlohmann::json::parse(line));
        }
    }
    return events;
}

std::vector<int> StepsShown(const std::vector<nlohmann::json>& trace)
{
    std::vector<int> shown;
    for (const auto& e : trace) {
        if (e.value("ev", "") == "tutorial_step") {
            shown.push_back(e.at("index").get<int>());
        }
    }
    return shown;
}

TEST(TutorialEndToEnd, TheTeachingLevelTeachesTapHoldDragAndTapInOrderThenNeverAgain)
{
    const fs::path dir = fs::path(ZEZOD_BINARY_DIR) / "test-onboarding" / "e2e";
    fs::remove_all(dir);
    fs::create_directories(dir);

    Options play;
    play.headless = true;
    play.quiet = true;
    play.dataDir = (dir / "data").string();
    play.trace = (dir / "walk.jsonl").string();
    play.script = std::string(ZEZOD_FIXTURES_DIR) + "/onboarding/tutorial-walk.txt";
    ASSERT_EQ(RunHeadless(play), 0);

    const std::vector<nlohmann::json> trace = ReadTrace(play.trace);
    ASSERT_FALSE(trace.empty());
    const auto loaded
        = std::find_if(trace.begin(), trace.end(), [](const auto& e) { return e.value("ev", "") == "level_loaded"; });
    ASSERT_NE(loaded, trace.end());
    EXPECT_EQ(loaded->value("name", ""), "First Steps") << "the teaching level comes first";
    EXPECT_EQ(StepsShown(trace), (std::vector<int> { 0, 1, 2, 3 }));
    int refusedHolds = 0;
    for (const auto& e : trace) {
        if (e.value("ev", "") == "tutorial_step" && e.at("index") == 1) {
            break;
        }
        const std::string text = e.value("ev", "") == "log" ? e.value("text", "") : "";
        refusedHolds += text == "❌ Cannot trigger TransparencyTriggered yet! Previous step not completed." ? 1 : 0;
        EXPECT_EQ(text.find("FigureRotated"), std::string::npos) << "the locked orbit turned: " << text;
    }
    EXPECT_EQ(refusedHolds, 1) << "the long drag in step 1 turned the figure see-through once";
    {
        engine::Engine eng;
        engine::Store& store = eng.Service<engine::Store>();
        ASSERT_TRUE(store.Open(dir / "data" / engine::Store::FILE_NAME));
        EXPECT_EQ(store.GetInt(OnboardingManager::OB_SAVE_NAME, -1), 4);
    }

    Options again = play;
    again.script.clear();
    again.seconds = 3.0;
    again.trace = (dir / "again.jsonl").string();
    ASSERT_EQ(RunHeadless(again), 0);
    EXPECT_TRUE(StepsShown(ReadTrace(again.trace)).empty());
}

} // namespace
