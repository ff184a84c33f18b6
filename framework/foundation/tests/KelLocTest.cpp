/*
 * Checks a table of texts keyed by integer, whose lookups fall back to the caller's text.
 */
#include "framework/foundation/KelLoc.h"

#include <gtest/gtest.h>

namespace {

TEST(KelLocTest, KeepsOrReplacesTexts)
{
    Vilo::KelLoc table;
    EXPECT_EQ(table.GetString(7, L"English"), L"English");
    EXPECT_TRUE(table.SetString(7, L"a", false));
    EXPECT_EQ(table.GetString(7, L"English"), L"a");
    // Without the replace flag the stored text stays and the call answers false.
    EXPECT_FALSE(table.SetString(7, L"b", false));
    EXPECT_EQ(table.GetString(7, L""), L"a");
    EXPECT_TRUE(table.SetString(7, L"b", true));
    EXPECT_EQ(table.GetString(7, L""), L"b");
    EXPECT_EQ(table.GetString(-7, L"none"), L"none");
}

} // namespace
