// Integer-to-text routines and the bounded wide formatter.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "framework/foundation/Xitoa.h"

namespace {

TEST(XitoaTest, DigitsInEachBaseWithTheSignOnlyInBase10) {
    // Base 2 is the longest case: 64 digits, with room left for a sign and the terminator.
    char text[66];
    wchar_t wide[66];
    const struct {
        long long value;
        int base;
        const char* signedText;
        const char* unsignedText; // of the same bits as a 64-bit unsigned value
    } cases[] = {
        {0, 10, "0", "0"},
        {255, 16, "ff", "ff"},
        {-1, 10, "-1", "18446744073709551615"},
        {-1, 16, "ffffffffffffffff", "ffffffffffffffff"},
        {35, 36, "z", "z"},
        {LLONG_MIN, 10, "-9223372036854775808", "9223372036854775808"},
        {5, 2, "101", "101"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(xprintf::XI64TOA(c.value, text, c.base), c.signedText) << c.value;
        // The cast keeps the bits, so -1 becomes 2^64 - 1 and both functions agree in every base
        // but 10.
        EXPECT_STREQ(xprintf::XUI64TOA(static_cast<unsigned long long>(c.value), text, c.base), c.unsignedText);
        // Runs the wide overload and widens the expected text character by character, which is
        // enough for digits and plain letters.
        EXPECT_EQ(std::wstring(xprintf::XI64TOA(c.value, wide, c.base)),
                  std::wstring(c.signedText, c.signedText + std::char_traits<char>::length(c.signedText)));
    }
    EXPECT_STREQ(xprintf::XITOA(INT_MIN, text, 10), "-2147483648");
    // XITOA works on 32 bits, hence 8 digits here against 16 for the same value in the table.
    EXPECT_STREQ(xprintf::XITOA(-1, text, 16), "ffffffff");
    EXPECT_STREQ(xprintf::XUITOA(4000000000ul, text, 10), "4000000000");
    // A base outside 2 to 36 writes nothing rather than dividing by it.
    for (int base : {0, 1, 37, -8}) EXPECT_STREQ(xprintf::XITOA(42, text, base), "") << base;
}

TEST(XitoaTest, TheWideFormatterNeverWritesPastItsBuffer) {
    wchar_t buffer[8];
    buffer[7] = L'#';
    wchar_t guard[4] = {L'G', L'G', L'G', 0};
    // The result counts characters without the terminator.
    EXPECT_EQ(viloswprintf(buffer, 8, L"%d-%ls", 42, L"ab"), 5);
    EXPECT_EQ(std::wstring(buffer), L"42-ab");
    // A cut text is reported by a negative result, yet the buffer still holds a terminated string
    // of 3 characters.
    EXPECT_LT(viloswprintf(buffer, 4, L"%ls", L"much too long"), 0);
    EXPECT_EQ(std::wstring(buffer).size(), 3u); // cut and terminated inside the 4 characters
    EXPECT_EQ(std::wstring(guard), L"GGG");
    EXPECT_EQ(viloswprintf(buffer, 0, L"x"), -1);
}

} // namespace
