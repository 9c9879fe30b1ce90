// The browser build's quick number reading (engine/platform/web/compat/PlainDecimal.h) against
// the desktop library's from_chars: the same value to the bit and the same end, or a refusal
// that sends the text the long way.

#include <bit>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/web/compat/PlainDecimal.h"

namespace {

// True when the quick reading took the text; then it must agree with from_chars exactly.
bool AgreesWithFromChars(const std::string& text)
{
    double quick = 12345.0;
    const char* end = zezod_compat::ReadPlainDecimal(text.data(), text.data() + text.size(), quick);
    if (!end) {
        EXPECT_EQ(quick, 12345.0) << text;
        return false;
    }
    double reference = 0.0;
    const auto [referenceEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), reference);
    EXPECT_EQ(ec, std::errc()) << text;
    EXPECT_EQ(end, referenceEnd) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(quick), std::bit_cast<std::uint64_t>(reference)) << text;
    return true;
}

TEST(PlainDecimal, ReadsWhatFromCharsReadsOrLeavesItToIt)
{
    struct Case {
        const char* text;
        bool quick;
    };
    const Case cases[] = {
        { "0", true },
        { "-0", true },
        { "7", true },
        { "-12", true },
        { "0.86", true },
        { "-0.05", true },
        { ".5", true },
        { "-.25", true },
        { "007", true },
        { "0.1", true },
        { "123456789012345", true },
        { "0.00000000000001", true },
        { "0.000000000000001", false }, // 16 digits, the leading 0 counted
        { "9.99999999999999", true },
        { "1.5,", true }, // the number ends at the comma
        { "2]", true },
        { "1.2.3", true }, // reads 1.2
        { "1234567890123456", false }, // 16 digits
        { "1e5", false },
        { "2.5E-3", false },
        { "1.", false },
        { ".", false },
        { "-", false },
        { "", false },
        { "x1", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AgreesWithFromChars(c.text), c.quick) << c.text;
    }
}

TEST(PlainDecimal, EveryNumberOfTheShippedLevelsAndManyRandomOnes)
{
    std::vector<std::string> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZEZOD_SOURCE_DIR) + "/content/levels")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string s = text.str();
        for (std::size_t i = 0; i < s.size();) {
            const std::size_t start = s.find_first_of("-.0123456789", i);
            if (start == std::string::npos) {
                break;
            }
            std::size_t end = s.find_first_not_of("-.0123456789eE+", start);
            end = end == std::string::npos ? s.size() : end;
            numbers.push_back(s.substr(start, end - start));
            i = end;
        }
    }
    ASSERT_GT(numbers.size(), 1000u);
    std::size_t quick = 0;
    for (const std::string& n : numbers) {
        quick += AgreesWithFromChars(n) ? 1 : 0;
    }
    // Content numbers are plain: nearly all of them take the quick way.
    EXPECT_GT(quick, numbers.size() * 9 / 10);

    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        std::string text = random() % 2 ? "-" : "";
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        EXPECT_TRUE(AgreesWithFromChars(text)) << text;
    }
}

} // namespace
