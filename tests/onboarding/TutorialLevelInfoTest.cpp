/*
 * Loads the tutorial level description from the source tree, then feeds the loader an absent file
 * and a row of malformed ones. An empty result with an empty error means there is no file, while
 * an empty result with text means the file is there but cannot be used.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/scene/TutorialLevelLink.h"

namespace {

namespace fs = std::filesystem;

TEST(TutorialLevelInfo, ReadsTheShippedFileAndNamesWhatIsWrongInABadOne)
{
    std::string error;
    const auto shipped = LoadTutorialLevelInfo(fs::path(ZEZOD_SOURCE_DIR) / "content" / "tutorial.json", error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->level, "First Steps");
    EXPECT_EQ(shipped->firstBrick, 24);

    const fs::path dir = fs::path(ZEZOD_BINARY_DIR) / "test-onboarding" / "info";
    fs::create_directories(dir);
    EXPECT_FALSE(LoadTutorialLevelInfo(dir / "missing.json", error));
    EXPECT_TRUE(error.empty()) << "no file: no level carries the tutorial, and that is fine";

    // Only a fragment of each message is checked. The last row is refused although 1.5 is a
    // number.
    const struct {
        const char* text;
        const char* expected;
    } bad[] = {
        { R"({ "level": "A", )", "tutorial.json:" },
        { R"([1, 2])", "expected an object" },
        { R"({ "level": "A", "firstBrick": 1, "brick": 2 })", "unknown key 'brick'" },
        { R"({ "firstBrick": 1 })", "'level'" },
        { R"({ "level": "A", "firstBrick": "top" })", "'firstBrick'" },
        { R"({ "level": "A", "firstBrick": 1.5 })", "'firstBrick'" },
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens it.
        std::ofstream(dir / "tutorial.json") << c.text;
        EXPECT_FALSE(LoadTutorialLevelInfo(dir / "tutorial.json", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

} // namespace
