/*
 * Exercises the free functions for text and paths: narrow, wide and UTF-8 conversion, case and
 * trimming, number parsing, URL and XML coding, and path joining and splitting. Most tests are
 * tables of input and expected output. The failure rules differ between groups: UTF-8 decoding
 * keeps the good part before an error, the number parsers report false and store 0, and the
 * single-character reader changes nothing.
 */
#include "framework/foundation/Common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vilo {
namespace {

TEST(CommonConversionTest, NarrowAndWideKeepByteValues) {
    const std::string bytes("a\xE9\xFF", 3);
    const std::wstring wide = StringToWString(bytes);
    EXPECT_EQ(wide, (std::wstring{L'a', 0xE9, 0xFF})); // bytes above 0x7F are not sign-extended
    bool ok = false;
    EXPECT_EQ(WStringToString(wide, &ok), bytes);
    EXPECT_TRUE(ok);

    // 0x20AC keeps just 0xAC. The literal is split because a hex escape would otherwise take the
    // following a as another digit.
    EXPECT_EQ(WStringToString(std::wstring{L'\u00E9', L'\u20AC', L'a'}, &ok), std::string("\xE9\xAC" "a"));
    EXPECT_FALSE(ok); // the euro sign was cut to its low 8 bits
    EXPECT_EQ(WStringToString(L"x"), "x"); // the report is optional
}

// Decoding returns what came before the bad sequence, so the B after an over-long form is lost
// too. The one-character results for 0x1F600 and 0x200000 need a wchar_t wider than 16 bits.
TEST(CommonConversionTest, Utf8DecodingStopsAtTheFirstBadSequence) {
    struct Case {
        const char* bytes;
        std::wstring expected;
    };
    const Case cases[] = {
        {"A\xC3\xA9" "B", L"A\u00E9B"},
        {"A\xC0\x80" "B", L"A"},               // over-long form of 0
        {"A\xED\xA0\x80", L"A"},               // surrogate
        {"\xF0\x9F\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {"A\x80" "B", L"A"},                   // continuation byte as lead
        {"A\xE2\x82", L"A"},                   // truncated sequence
        {"A\xEF\xBF\xBE", L"A"},               // U+FFFE
        {"\xF8\x88\x80\x80\x80", std::wstring(1, static_cast<wchar_t>(0x200000))}, // 5-byte form accepted
        {"A\xFE", L"A"},                       // no sequence starts with 0xFE
    };
    for (const Case& c : cases)
        EXPECT_EQ(UTF8StringToWString(c.bytes), c.expected) << c.bytes;
}

TEST(CommonConversionTest, Utf8EncodingUsesOneToFourBytesAndReplacesWhatItCannotCarry) {
    const struct {
        std::wstring text;
        const char* bytes;
    } cases[] = {
        {L"", ""},
        {L"Skip ad", "Skip ad"},
        {L"an\u00fancio \u20AC", "an\xC3\xBAncio \xE2\x82\xAC"},
        {std::wstring(1, wchar_t(0x1F600)), "\xF0\x9F\x98\x80"},
        {std::wstring(1, wchar_t(0xD800)) + L"x", "\xEF\xBF\xBDx"},     // a lone surrogate
        {std::wstring(1, wchar_t(0x110000)), "\xEF\xBF\xBD"},           // past the last code point
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WStringToUTF8String(c.text), c.bytes) << c.bytes;
        // Sizes are compared instead of text because a replaced character comes back as U+FFFD:
        // the lone surrogate and x still decode to two characters.
        EXPECT_EQ(UTF8StringToWString(WStringToUTF8String(c.text)).size(), c.text.size()) << c.bytes;
    }
}

TEST(CommonConversionTest, NextUtf8CharLeavesEverythingUntouchedOnFailure) {
    const char text[] = "\xE2\x82\xAC!";
    const char* p = text;
    wchar_t out = L'?';
    EXPECT_EQ(GetNextUTF8CharFromStream(&p, 2, &out), 0); // len cuts the sequence
    EXPECT_EQ(p, text);
    EXPECT_EQ(out, L'?');
    EXPECT_EQ(GetNextUTF8CharFromStream(&p, 0, &out), 0);
    // The return value is the number of bytes used, and p moves by as many, so the next call
    // starts at the exclamation mark.
    EXPECT_EQ(GetNextUTF8CharFromStream(&p, 4, &out), 3);
    EXPECT_EQ(out, L'\u20AC');
    EXPECT_EQ(p, text + 3);
    EXPECT_EQ(GetNextUTF8CharFromStream(&p, 1, &out), 1);
    EXPECT_EQ(out, L'!');
}

TEST(CommonCaseTest, OnlyAsciiLettersChangeAndTrimUsesCWhiteSpace) {
    EXPECT_EQ(StringToUpper(std::string("abc\xE9z1")), std::string("ABC\xE9Z1"));
    EXPECT_EQ(Upper(std::wstring(L"\u00E9a")), std::wstring(L"\u00E9A"));
    EXPECT_EQ(StringToUpper(std::wstring(L"mIx")), L"MIX");
    EXPECT_EQ(Lower(std::string("MiX\xC9")), std::string("mix\xC9"));
    EXPECT_EQ(StringToLower(std::string("ABC")), "abc");

    EXPECT_EQ(Trim(std::string(" \t\r\n\v\fa b\n")), "a b");
    EXPECT_EQ(Trim(std::string(" \t \n")), "");
    EXPECT_EQ(Trim(std::wstring(L"\u00A0x\u00A0")), std::wstring(L"\u00A0x\u00A0")); // no-break space is no white space
}

template <class T>
struct ParseCase {
    const char* text;
    bool ok;
    T value;
};

// Runs every case through the narrow and the wide form of a parser.
template <class T, class F>
void ExpectParses(const std::vector<ParseCase<T>>& cases, F parse) {
    for (const ParseCase<T>& c : cases) {
        auto check = [&](const auto& text) {
            // No case expects this start value, so a parser that left its output unwritten on
            // failure would be caught: those cases expect 0.
            T value = 99;
            EXPECT_EQ(parse(text, &value), c.ok) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        };
        check(std::string(c.text));
        check(StringToWString(c.text));
    }
}

TEST(CommonNumberTest, StringToIntIsStrict) {
    // After a minus sign a bare x works as the hex prefix, yet x1 alone fails. 4294967297 is 2^32
    // + 1, so 32 bits keep 1.
    ExpectParses<int>(
        {
            {"0x1F", true, 31}, {"-x1F", true, -31}, {"-42", true, -42}, {"-", true, 0},
            {"0x", true, 0},    {"", false, 0},      {"00x1", false, 0}, {"+5", false, 0},
            {"1 ", false, 0},   {"x1", false, 0},    {"12a", false, 0},  {"0xfF", true, 255},
            {"4294967297", true, 1}, // wraps
        },
        [](const auto& text, int* out) { return StringToInt(text, out); });
}

TEST(CommonNumberTest, StringToDoubleIsStrictAndExact) {
    ExpectParses<double>(
        {
            {"-2.50", true, -2.5}, {"0.3", true, 0.3}, {".", true, 0.0}, {"-", true, 0.0},  {"7.", true, 7.0},
            {".25", true, 0.25},   {"1e5", false, 0},  {"+1", false, 0}, {"1.2.3", false, 0}, {"", false, 0},
            {" 1", false, 0},
        },
        [](const auto& text, double* out) { return StringToDouble(text, out); });
    double value = 0;
    // Range errors still count as parsed: 400 nines exceed the largest double and give infinity,
    // and a 1 after 400 zeros is too small for a double and gives 0.
    EXPECT_TRUE(StringToDouble(std::string(400, '9'), &value));
    EXPECT_TRUE(std::isinf(value));
    EXPECT_TRUE(StringToDouble("0." + std::string(400, '0') + "1", &value));
    EXPECT_EQ(value, 0.0);
}

TEST(CommonTextTest, URLEncodeEscapesEverythingOutsideTheSafeSet) {
    EXPECT_EQ(URLEncode("a b&c=d"), "a%20b%26c%3Dd");
    EXPECT_EQ(URLEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(URLEncode("#/?+%,\t\n\r"), "%23%2F%3F%2B%25%2C%09%0A%0D");
    EXPECT_EQ(URLEncode("\xC3\xA9"), "%C3%A9");
}

TEST(CommonTextTest, XMLDecodeReplacesKnownEntities) {
    // An unknown but closed entity such as &foo; shrinks to a single ampersand, while &amp without
    // its semicolon is copied as it stands.
    EXPECT_EQ(XMLDecodeString(L"&lt;&foo;&#65;&#x42;&amp"), L"<&AB&amp");
    EXPECT_EQ(XMLDecodeString(L"&gt;&quot;&apos;&nbsp;&cr;"), L">\"' \n");
    // Four entities yield four characters: two ampersands, then two zeros. The zeros are appended
    // as characters because a wide literal converted to a string would end at the first one.
    EXPECT_EQ(XMLDecodeString(L"&LT;&#;&#zz;&#x;"), std::wstring(L"&&") + L'\0' + L'\0'); // case-sensitive names
    EXPECT_EQ(XMLDecodeString(L"a & b"), L"a & b");
    EXPECT_EQ(XMLDecodeString(L"&#8364;"), L"\u20AC");
}

TEST(CommonPathTest, GetPathFromResolvesLeadingComponents) {
    struct Case {
        const char* path;
        const char* dir;
        const char* expected;
    };
    // Only leading dots are resolved, so d/../e keeps its inner pair. In the data\f.dat case the
    // backslash in the path turns the folder's slashes into backslashes too. Of three .. against
    // /a/, two are used up and one remains.
    const Case cases[] = {
        {"../../x.txt", "/a/b/c", "/a/x.txt"},
        {"./d/../e", "/a/", "/a/d/../e"},
        {"/abs", "/a/", "/abs"},
        {"data\\f.dat", "/app/", "\\app\\data\\f.dat"},
        {"C:\\x", "/a", "C:\\x"},
        {"y", "D:\\root", "D:\\root\\y"},
        {"../z", "../", "../../z"},     // a ".." folder is kept and another added
        {"name", "", "name"},           // no folder: path unchanged
        {"../../../q", "/a/", "../q"},  // resolution stops once the folder is used up
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPathFrom(c.path, c.dir), c.expected) << c.path << " from " << c.dir;
}

TEST(CommonPathTest, FileNameAndFolder) {
    EXPECT_EQ(GetFileName(std::string("dir/sub\\name.tar.gz"), true), "name.tar");
    EXPECT_EQ(GetFileName(std::string("dir/sub\\name.tar.gz")), "name.tar.gz");
    // The dot belongs to the folder, not the name, so there is no extension to remove.
    EXPECT_EQ(GetFileName(std::string("a.b/c"), true), "c");
    EXPECT_EQ(GetFileName(std::string("plain.txt"), true), "plain");
    EXPECT_EQ(GetFileName(std::wstring(L"x\\y.z"), true), L"y");
    // The flag keeps the closing slash; without it the result ends before the separator.
    EXPECT_EQ(GetFileDir("a/b/c.txt", true), "a/b/");
    EXPECT_EQ(GetFileDir("a\\b/c.txt"), "a\\b");
    EXPECT_EQ(GetFileDir("c.txt"), "");
    EXPECT_EQ(RemoveTrailingSlash("a/b/"), "a/b");
    EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
    EXPECT_EQ(RemoveTrailingSlash("a"), "a");
}

} // namespace
} // namespace Vilo
