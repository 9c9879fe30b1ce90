#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/common/SerializedDictionary.h"

namespace {

using C = ColorType;
using Entries = std::vector<std::pair<C, int>>;

template <class Dict> auto EntriesOf(const Dict& dict)
{
    std::vector<std::pair<typename Dict::key_type, typename Dict::mapped_type>> out;
    for (const auto& [key, value] : dict) {
        out.emplace_back(key, value);
    }
    return out;
}

TEST(SerializedDictionaryTest, LoadAssignsPairwiseAndDropsTheLongerListsTail)
{
    struct Case {
        const char* name;
        std::vector<C> keys;
        std::vector<int> values;
        Entries expected;
    };
    const Case cases[] = {
        { "repeated key: last value, first place", { C::Color_1, C::Color_2, C::Color_1 }, { 3, 4, 5 },
            { { C::Color_1, 5 }, { C::Color_2, 4 } } },
        { "more keys", { C::Color_3, C::Color_4, C::Color_5 }, { 7 }, { { C::Color_3, 7 } } },
        { "more values", { C::Color_6 }, { 1, 2, 3 }, { { C::Color_6, 1 } } },
        { "no keys", {}, { 1, 2 }, {} },
        { "authored order kept", { C::Color_5, C::NONE, C::Color_1 }, { 1, 2, 3 },
            { { C::Color_5, 1 }, { C::NONE, 2 }, { C::Color_1, 3 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorToCountDict dict;
        dict[C::Color_2] = 99; // whatever was there before the load goes
        dict.keyData = c.keys;
        dict.valueData = c.values;
        dict.OnAfterDeserialize();
        EXPECT_EQ(EntriesOf(dict), c.expected);
        EXPECT_EQ(dict.size(), c.expected.size());
    }

    DifficultyToColorDict colors;
    colors.keyData = { LevelDifficulty::Easy, LevelDifficulty::Medium };
    colors.valueData = { glm::vec4(0.1f, 0.9f, 0.1f, 1) };
    colors.OnAfterDeserialize();
    EXPECT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors.at(LevelDifficulty::Easy), glm::vec4(0.1f, 0.9f, 0.1f, 1));
    EXPECT_FALSE(colors.contains(LevelDifficulty::Medium));
}

TEST(SerializedDictionaryTest, SaveWritesTheMapPairwiseInInsertionOrder)
{
    ColorToCountDict dict;
    dict.keyData = { C::Color_1, C::Color_2, C::Color_1 };
    dict.valueData = { 3, 4, 5 };
    dict.OnAfterDeserialize();
    dict.OnBeforeSerialize();
    EXPECT_EQ(dict.keyData, (std::vector<C> { C::Color_1, C::Color_2 }));
    EXPECT_EQ(dict.valueData, (std::vector<int> { 5, 4 }));

    // Assignment keeps a key's place; erasing and adding again moves it to the end.
    dict[C::Color_3] = 1;
    dict[C::Color_1] = 6;
    dict.erase(C::Color_2);
    dict.insert_or_assign(C::Color_2, 8);
    EXPECT_FALSE(dict.insert(C::Color_3, 100));
    dict.OnBeforeSerialize();
    EXPECT_EQ(dict.keyData, (std::vector<C> { C::Color_1, C::Color_3, C::Color_2 }));
    EXPECT_EQ(dict.valueData, (std::vector<int> { 6, 1, 8 }));

    // A save replaces stale stored lists, including longer ones.
    ColorToCountDict empty;
    empty.keyData = { C::Color_4, C::Color_5 };
    empty.valueData = { 1 };
    empty.OnBeforeSerialize();
    EXPECT_TRUE(empty.keyData.empty());
    EXPECT_TRUE(empty.valueData.empty());
}

TEST(SerializedDictionaryTest, MapOperations)
{
    ColorTypeToName names { { C::Color_2, "Blue" }, { C::Color_1, "Red" } };
    EXPECT_EQ(names.at(C::Color_1), "Red");
    EXPECT_THROW(names.at(C::Color_6), std::out_of_range);
    EXPECT_THROW(std::as_const(names).at(C::Color_6), std::out_of_range);
    EXPECT_EQ(names.TryGet(C::Color_6), nullptr);
    ASSERT_NE(names.TryGet(C::Color_2), nullptr);
    EXPECT_EQ(*names.TryGet(C::Color_2), "Blue");
    EXPECT_EQ(names[C::Color_6], ""); // operator[] adds a default value
    EXPECT_TRUE(names.contains(C::Color_6));
    EXPECT_EQ(names.erase(C::Color_5), 0u);
    EXPECT_EQ(names.find(C::Color_5), names.end());

    // Copies are independent and keep the order; lookups on the copy see the copy's entries.
    ColorTypeToName copy = names;
    copy[C::Color_1] = "Crimson";
    copy.erase(C::Color_2);
    EXPECT_EQ(names.at(C::Color_1), "Red");
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(copy.at(C::Color_1), "Crimson");
    EXPECT_EQ(
        EntriesOf(copy), (std::vector<std::pair<C, std::string>> { { C::Color_1, "Crimson" }, { C::Color_6, "" } }));

    // Copy assignment works as copy construction does, also over entries already there.
    ColorTypeToName assigned { { C::Color_4, "Green" } };
    assigned = names;
    assigned[C::Color_2] = "Navy";
    EXPECT_EQ(names.at(C::Color_2), "Blue");
    EXPECT_FALSE(assigned.contains(C::Color_4));
    EXPECT_EQ(EntriesOf(assigned),
        (std::vector<std::pair<C, std::string>> { { C::Color_2, "Navy" }, { C::Color_1, "Red" }, { C::Color_6, "" } }));

    ColorTypeToName moved = std::move(copy);
    moved[C::Color_6] = "Orange";
    EXPECT_EQ(moved.at(C::Color_6), "Orange");
    EXPECT_EQ(moved.size(), 2u);

    names.clear();
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(names.contains(C::Color_1));
}

} // namespace

namespace {
// Small tables are searched in order and large ones (or ones given room ahead) through an
// index: a table that grows past the switch, shrinks, is copied, moved and cleared finds every
// key it holds, no key it does not hold, and keeps its entries in insertion order throughout.
TEST(SerializedDictionaryTest, LookupsHoldAcrossTheSizesOfTheTable)
{
    for (const int count : { 3, 8, 9, 40 }) {
        SCOPED_TRACE(count);
        SerializedDictionary<int, int> dict;
        // Room asked for ahead: the smallest one is indexed from its first entry on.
        dict.reserve(count == 3 ? 50 : 0);
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < count; ++i) {
            const int key = (i * 7) % 101;
            EXPECT_TRUE(dict.insert(key, i));
            EXPECT_FALSE(dict.insert(key, -1));
            expected.emplace_back(key, i);
        }
        auto check = [&](const SerializedDictionary<int, int>& d) {
            EXPECT_EQ(EntriesOf(d), expected);
            for (const auto& [key, value] : expected) {
                ASSERT_TRUE(d.contains(key));
                EXPECT_EQ(d.at(key), value);
                EXPECT_EQ(d.find(key)->second, value);
            }
            EXPECT_FALSE(d.contains(1000));
            EXPECT_EQ(d.find(1000), d.end());
            EXPECT_EQ(d.TryGet(1000), nullptr);
        };
        check(dict);
        // Every other entry goes, one comes back at the end.
        for (std::size_t i = 0; i < expected.size(); i += 2) {
            EXPECT_EQ(dict.erase(expected[i].first), 1u);
            EXPECT_EQ(dict.erase(expected[i].first), 0u);
        }
        std::vector<std::pair<int, int>> kept;
        for (std::size_t i = 1; i < expected.size(); i += 2) {
            kept.push_back(expected[i]);
        }
        expected = kept;
        dict[500] = 5;
        expected.emplace_back(500, 5);
        check(dict);
        const SerializedDictionary<int, int> copy(dict);
        check(copy);
        SerializedDictionary<int, int> moved(std::move(dict));
        check(moved);
        EXPECT_TRUE(dict.empty());
        EXPECT_FALSE(dict.contains(500));
        dict[1] = 1;
        EXPECT_EQ(dict.at(1), 1);
        moved.clear();
        EXPECT_FALSE(moved.contains(500));
        moved[500] = 6;
        EXPECT_EQ(EntriesOf(moved), (std::vector<std::pair<int, int>> { { 500, 6 } }));
    }
}
} // namespace
