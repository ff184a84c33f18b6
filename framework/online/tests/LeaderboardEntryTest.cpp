/*
 * Checks that an entry keeps its named fields in the order they were first set, replaces a field
 * whole when its name is set again, and shares nothing with its copies.
 */
#include <gtest/gtest.h>

#include "framework/online/LeaderboardEntry.h"

namespace Vilo {
namespace {

TEST(LeaderboardEntryTest, FieldsAreFoundByNameAndReplacedInPlace) {
    LeaderboardEntry entry;
    EXPECT_EQ(entry.GetField("rank"), nullptr);
    // The same -1 comes back for a field of another kind, so only GetField tells a missing field
    // from one that holds no integer.
    EXPECT_EQ(entry.GetInt64Value("rank"), -1) << "a missing field reads as -1";

    entry.SetField("rank", int64_t{7});
    // Too large for 32 bits, so a narrowed value would not read back equal.
    entry.SetField("points_total", int64_t{5000000000});
    entry.SetField("rank", int64_t{3});
    ASSERT_EQ(entry.GetFields().size(), 2u) << "setting an existing name adds no field";
    EXPECT_EQ(entry.GetFields()[0].first, "rank");
    EXPECT_EQ(entry.GetFields()[1].first, "points_total");
    EXPECT_EQ(entry.GetInt64Value("rank"), 3);
    EXPECT_EQ(entry.GetInt64Value("points_total"), 5000000000);

    // The whole value is replaced, kind included: a field of another kind
    // holds no integer.
    LeaderboardEntry::FieldData other;
    other.mValue = 12;
    entry.SetField("rank", other);
    ASSERT_NE(entry.GetField("rank"), nullptr);
    EXPECT_EQ(entry.GetField("rank")->mKind, 0);
    EXPECT_EQ(entry.GetInt64Value("rank"), -1);
}

TEST(LeaderboardEntryTest, CopiesAreIndependent) {
    LeaderboardEntry entry;
    entry.SetField("points_total", int64_t{10});
    LeaderboardEntry copy = entry;
    copy.SetField("points_total", int64_t{20});
    EXPECT_EQ(entry.GetInt64Value("points_total"), 10);
    EXPECT_EQ(copy.GetInt64Value("points_total"), 20);
}

} // namespace
} // namespace Vilo
