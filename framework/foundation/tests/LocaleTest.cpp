/*
 * Checks digit grouping of signed and unsigned integers, first with the defaults and then with a
 * table of groupings and separators. The settings are static, so the fixture puts the defaults
 * back after each test.
 */
#include "framework/foundation/Locale.h"

#include <gtest/gtest.h>

#include <climits>

namespace Vilo {
namespace {

class LocaleTest : public ::testing::Test {
protected:
    // Group sizes are character values, not digits: wchar_t(3) means three, not L'3'.
    ~LocaleTest() override { Locale::SetSeperators(std::wstring(1, wchar_t(3)), L","); }
};

TEST_F(LocaleTest, GroupsOfThreeByDefault) {
    EXPECT_EQ(Locale::UCommaSeparate(0), L"0");
    EXPECT_EQ(Locale::UCommaSeparate(999), L"999");
    EXPECT_EQ(Locale::UCommaSeparate(1000), L"1,000");
    EXPECT_EQ(Locale::UCommaSeparate(1234567), L"1,234,567");
    EXPECT_EQ(Locale::UCommaSeparate(UINT_MAX), L"4,294,967,295");
    EXPECT_EQ(Locale::CommaSeparate(-1234), L"-1,234");
    EXPECT_EQ(Locale::CommaSeparate(999), L"999");
    // INT_MIN has no positive int counterpart, so plain negation would overflow.
    EXPECT_EQ(Locale::CommaSeparate(INT_MIN), L"-2,147,483,648");
}

TEST_F(LocaleTest, GroupSizesAndSeparatorCanChange) {
    struct Case {
        std::wstring grouping, separator;
        unsigned value;
        std::wstring expected;
    };
    // Sizes apply from the right and the last one repeats: {3, 2} cuts 12345678 into 678, 45, 23
    // and 1.
    const Case cases[] = {
        {{3, 2}, L",", 12345678, L"1,23,45,678"},
        {{2}, L".", 1234567, L"1.23.45.67"},
        {{3}, L" x", 1234567, L"1 234 567"}, // only the first character counts
        {{0}, L",", 1234567, L"1234567"},
        {{127}, L",", 1234567, L"1234567"},
        {{200}, L",", 1234567, L"1234567"}, // a byte read as negative
        {{}, L",", 1234567, L"1234567"},
        {{3}, L"", 1234567, L"1234567"},
    };
    for (const Case& c : cases) {
        Locale::SetSeperators(c.grouping, c.separator);
        EXPECT_EQ(Locale::UCommaSeparate(c.value), c.expected) << c.value;
    }
}

} // namespace
} // namespace Vilo
