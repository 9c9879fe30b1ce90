// Every shipped catalogue level, played once by the built-in player, is won. One test per
// level, so ctest can run them side by side.

#include <filesystem>

#include <gtest/gtest.h>

#include "game/levels/LevelCatalogue.h"
#include "tools/common/levelcheck/LevelPlays.h"

namespace {

namespace fs = std::filesystem;

// The function-local static loads the catalogue on the first call, so it is ready when the test
// range below asks for the level count, before a test body runs.
const LevelCatalogue& Shipped()
{
    static const LevelCatalogue catalogue
        = LoadLevelCatalogue(fs::path(ZEZOD_SOURCE_DIR) / "content" / "levels" / "catalogue.json");
    return catalogue;
}

class ShippedLevel : public ::testing::TestWithParam<int> { };

TEST_P(ShippedLevel, IsWonByTheBuiltInPlayer)
{
    ASSERT_TRUE(Shipped().errors.empty()) << Shipped().errors.front();
    const LevelCatalogueEntry& entry = Shipped().levels.at(static_cast<std::size_t>(GetParam()));
    Options base;
    base.contentDir = (fs::path(ZEZOD_SOURCE_DIR) / "content").string();
    base.quiet = true;
    const std::vector<PlayRecord> plays = PlayLevel(base, GetParam(), entry.level, { 1 });
    // Stops the test here if no play came back, since front() on an empty vector is undefined.
    ASSERT_EQ(plays.size(), 1u);
    const PlayRecord& play = plays.front();
    EXPECT_TRUE(play.error.empty()) << entry.file << ": " << play.error;
    EXPECT_TRUE(play.won) << entry.file << " is " << (play.stuck ? "stuck" : "lost") << " after " << play.taps
                          << " taps; run zezod-levelcheck " << entry.file;
    // A won play must use exactly one tap per brick.
    EXPECT_EQ(play.taps, static_cast<int>(entry.level.bricks.size())) << entry.file;
    // The message is streamed only when the expectation fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(play.harmful.empty()) << entry.file << ": a box of " << play.harmful.front().color
                                      << " was refused while its bricks had no room";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedLevel, ::testing::Range(0, static_cast<int>(Shipped().levels.size())),
    [](const ::testing::TestParamInfo<int>& info) {
        // Test names may hold only letters, digits and underscores: index 3 with red-owl.json
        // becomes 3_red_owl. The index keeps names unique when two stems turn out equal.
        std::string name = fs::path(Shipped().levels.at(static_cast<std::size_t>(info.param)).file).stem().string();
        for (char& c : name) {
            // The cast matters because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return std::to_string(info.param) + "_" + name;
    });

} // namespace
