/*
 * Checks the name, natural, date and random orders, the comparison behind natural order, and the
 * parsing of their names. ShowOrder returns indices into the keys it is given, each key being a
 * path and a time, so the tests either compare the indices or map them back to names through
 * Sorted.
 */
#include "picture_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The keys all get time 0, so only the names can decide. Names are looked up by index afterwards
// because ShowOrder leaves its input where it is.
std::vector<std::string> Sorted(std::vector<std::string> names, PictureOrder order) {
    std::vector<OrderKey> keys;
    for (const std::string& name : names) keys.push_back(OrderKey{name, 0});
    std::vector<std::string> out;
    for (size_t index : ShowOrder(keys, order, 1)) out.push_back(names[index]);
    return out;
}

TEST(PictureOrderTest, NaturalOrderTakesRunsOfDigitsByTheirValue) {
    const std::vector<std::string> expected = {"img1.jpg", "img2.jpg", "img10.jpg", "IMG11.jpg", "img100.jpg"};
    std::vector<std::string> shuffled = {"img10.jpg", "img100.jpg", "img2.jpg", "IMG11.jpg", "img1.jpg"};
    EXPECT_EQ(Sorted(shuffled, PictureOrder::Natural), expected);
    // By name, as the player sorts: byte by byte, case aside.
    EXPECT_EQ(Sorted(shuffled, PictureOrder::Name),
              (std::vector<std::string>{"img1.jpg", "img10.jpg", "img100.jpg", "IMG11.jpg", "img2.jpg"}));
}

TEST(PictureOrderTest, NaturalComparisonsAgreeWithFileManagers) {
    struct Case {
        const char* before;
        const char* after;
    };
    // Two pairs need more than the value of the digits: "x" comes before "x1" because it ends
    // first, and img01 and img1 have the same value, so the leading zero breaks the tie.
    const Case cases[] = {
        {"a2", "a10"},         {"2021-3-9", "2021-10-1"}, {"photo 9 b", "photo 10 a"}, {"x", "x1"},
        {"007.jpg", "8.jpg"},  {"a.jpg", "B.jpg"},       {"img01.jpg", "img1.jpg"},   {"DSC_0099", "DSC_0100"},
        {"99999999999999999999", "100000000000000000000"},  // longer than any integer type
    };
    for (const Case& c : cases) {
        // Both directions are checked because sorting needs a comparison that changes sign when
        // its sides are swapped.
        EXPECT_LT(CompareNatural(c.before, c.after), 0) << c.before << " / " << c.after;
        EXPECT_GT(CompareNatural(c.after, c.before), 0) << c.after << " / " << c.before;
    }
    EXPECT_EQ(CompareNatural("same.jpg", "same.jpg"), 0);
    EXPECT_NE(CompareNatural("Same.jpg", "same.jpg"), 0);  // a fixed order even so
}

TEST(PictureOrderTest, PathsCompareFolderByFolder) {
    // A folder's pictures stay together, whatever their names beside it.
    const std::vector<std::string> expected = {"2021/summer/a.jpg", "2021/summer/b2.jpg", "2021/summer/b10.jpg",
                                               "2021-extra.jpg", "img1.jpg"};
    // Compared as plain text, 2021-extra.jpg would come first, since '-' sorts before '/'. Folder
    // by folder, "2021" meets "2021-extra.jpg" and the shorter one wins.
    std::vector<std::string> shuffled = {"img1.jpg", "2021/summer/b10.jpg", "2021-extra.jpg", "2021/summer/a.jpg",
                                         "2021/summer/b2.jpg"};
    EXPECT_EQ(Sorted(shuffled, PictureOrder::Natural), expected);
}

TEST(PictureOrderTest, DateOrderGoesByTimeThenPathAndRandomKeepsEveryPicture) {
    const std::vector<OrderKey> keys = {{"c.jpg", 300}, {"b.jpg", 100}, {"a10.jpg", 200}, {"a2.jpg", 200}};
    // Index 1 has the earliest time, 100. Indices 2 and 3 share 200, so their paths decide, and a2
    // goes before a10 in natural order; index 0 with 300 is last.
    EXPECT_EQ(ShowOrder(keys, PictureOrder::Date, 1), (std::vector<size_t>{1, 3, 2, 0}));
    std::vector<OrderKey> many;
    for (int i = 0; i < 50; ++i) many.push_back(OrderKey{"p" + std::to_string(i), 0});
    std::vector<size_t> shuffled = ShowOrder(many, PictureOrder::Random, 7);
    std::vector<size_t> other = ShowOrder(many, PictureOrder::Random, 8);
    EXPECT_NE(shuffled, other);
    // A shuffle may only rearrange, so the sorted indices must run 0, 1, 2 and on; a repeated
    // index would break the run.
    std::sort(shuffled.begin(), shuffled.end());
    for (size_t i = 0; i < shuffled.size(); ++i) EXPECT_EQ(shuffled[i], i);
}

TEST(PictureOrderTest, OnlyTheFourOrdersAreKnown) {
    PictureOrder order = PictureOrder::Name;
    for (const char* name : {"name", "natural", "date", "random"}) EXPECT_TRUE(ParsePictureOrder(name, order)) << name;
    // Each successful parse overwrites the variable, so it holds the last name of the list.
    EXPECT_EQ(order, PictureOrder::Random);
    for (const char* name : {"", "Name", "size", "natural "}) EXPECT_FALSE(ParsePictureOrder(name, order)) << name;
}

}  // namespace
