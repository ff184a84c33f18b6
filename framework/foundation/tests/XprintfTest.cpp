/*
 * Checks the formatting engine, from single conversions up to many threads formatting at once.
 * StrFormat returns a string and gives the empty text for a format it refuses; xsnprintf and
 * wxsnprintf write to a caller's buffer and report a cut with -1. Formats may take arguments in
 * order or by index, and may call named handlers from a registry shared by the whole process.
 * Where the engine and the C library agree, CText supplies the expected text; the engine's own
 * extensions and its differences from C are spelled out as literals.
 */
#include "framework/foundation/Common.h"
#include "framework/foundation/xprintf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Vilo::StrFormat;
using namespace xprintf;

// snprintf's text, for values where the C library and the engine agree.
template <class... A>
std::string CText(const char* format, A... args) {
    // The first call only measures; the second writes that many characters plus the terminator,
    // which lands on the string's own closing zero.
    const int length = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

TEST(XprintfNativeTest, Integers) {
    EXPECT_EQ(StrFormat("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042");
    EXPECT_EQ(StrFormat("%+d|% d|%+d", 0, 7, -3), "+0| 7|-3");
    // C would left-align here and give three blanks after the number.
    EXPECT_EQ(StrFormat("%*d", -5, 42), "42"); // a negative width argument means no fill
    EXPECT_EQ(StrFormat("%*d|%.*d", 4, 1, 3, 2), "   1|002");
    // A precision turns zero filling off: three digits from the precision, then blanks up to the
    // width.
    EXPECT_EQ(StrFormat("%08.3d", 5), "     005");
    EXPECT_EQ(StrFormat("%-05d|", 3), "3    |");
    // The 0x prefix counts towards the width, so 8 leaves six digits.
    EXPECT_EQ(StrFormat("%#08x|%#X|%#o", 255, 255, 8), "0x0000ff|0XFF|010");
    EXPECT_EQ(StrFormat("%x|%u", -1, -1), "ffffffff|4294967295");
    EXPECT_EQ(StrFormat("%I64x", -1LL), "ffffffffffffffff");
    EXPECT_EQ(StrFormat("%d", INT_MIN), "-2147483648");
    EXPECT_EQ(StrFormat("%I64d", std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(StrFormat("%#b|%B", 5, 6), "0b101|110");
    // The tilde flag reverses the bytes of the value before it is printed.
    EXPECT_EQ(StrFormat("%~x|%~I64x", 0x11223344, 0x1122334455667788LL), "44332211|8877665544332211");
    // Bytes are written as characters from the lowest up, 0x41 first, and the zero bytes above
    // 0x4241 add nothing.
    EXPECT_EQ(StrFormat("%m|%I64m", 0x44434241, 0x4241LL), "ABCD|AB");
    EXPECT_EQ(StrFormat("%p|%#p", reinterpret_cast<void*>(0x1abc), reinterpret_cast<void*>(0x1abc)),
              "0000000000001ABC|0X0000000000001ABC");
    // The group size is an argument of its own, read before the value. Groups are counted from the
    // left, so the short one comes last.
    EXPECT_EQ(StrFormat("%^d", 3, 1234567), "123 456 7");
    // The precision pads to 8 digits first, and the grouping then splits the padded text.
    EXPECT_EQ(StrFormat("%^.8x", 4, 0xbeef), "0000 beef");
    // The l is taken as the conversion and reads no argument; the d after it is ordinary text.
    EXPECT_EQ(StrFormat("%ld", 5), "d"); // an unknown conversion character writes nothing
}

TEST(XprintfNativeTest, CharactersAndStrings) {
    EXPECT_EQ(StrFormat("%c|%'c|%C", 'x', 'A', 0x141), "x|'A'|A"); // the low 8 bits
    EXPECT_EQ(StrFormat("[%c]", 0), "[]");
    // A zero character writes nothing and has no length, so the whole width is filled.
    EXPECT_EQ(StrFormat("[%3c]", 0), "[   ]");
    EXPECT_EQ(StrFormat("%'s", "ab"), "\"ab\"");
    // The precision cuts the text before the quotes go on, while the width counts them: three
    // characters and two blanks.
    EXPECT_EQ(StrFormat("%'5.1s", "abc"), "  \"a\"");
    EXPECT_EQ(StrFormat("%.2s|%5s|%-5s|%05s", "abcdef", "ab", "ab", "ab"), "ab|   ab|ab   |000ab");
    EXPECT_EQ(StrFormat("%s|%.3s", static_cast<char*>(nullptr), static_cast<char*>(nullptr)), "(null)|(nu");
    EXPECT_EQ(StrFormat("%S|%3.2S", L"wide", L"xyz"), "wide| xy");
    // A precision stops the read: the text needs no terminator.
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(StrFormat("%.3s", unterminated), "abc");
}

TEST(XprintfNativeTest, ThousandsSeparators) {
    EXPECT_EQ(StrFormat("%,d", 1234567), "1,234,567");
    EXPECT_EQ(StrFormat("%,d", -1234567), "-1,234,567");
    // The magnitude of INT_MIN does not fit in an int, so a plain negation before grouping would
    // overflow.
    EXPECT_EQ(StrFormat("%,d", INT_MIN), "-2,147,483,648");
    EXPECT_EQ(StrFormat("%,u", 3000000000u), "3,000,000,000");
    // Separators count towards the width: 1,000 takes five places and leaves seven blanks.
    EXPECT_EQ(StrFormat("%,12d|", 1000), "       1,000|");
}

TEST(XprintfNativeTest, FloatingPoint) {
    EXPECT_EQ(StrFormat("%.3f", 0.012), "0.012");
    EXPECT_EQ(StrFormat("%7.1f|%-7.1f|", -2.5, 2.5), "   -2.5|2.5    |");
    EXPECT_EQ(StrFormat("%#.0f|%.0f|%f", 3.0, 3.0, 0.5), "3.|3|0.500000");
    // Zeros go between the sign and the digits, and the sign counts towards the width of 10.
    EXPECT_EQ(StrFormat("%010.3f|%+.1f|% .1f", -1.5, 2.0, 2.0), "-00001.500|+2.0| 2.0");
    EXPECT_EQ(StrFormat("%.0f|%.0f", 0.4, 0.6), "0|1");
    // The e conversions write at least three exponent digits, whereas g below writes at least two,
    // as in 1e-05.
    EXPECT_EQ(StrFormat("%e", 1234.5), "1.234500e+003");
    EXPECT_EQ(StrFormat("%E", 0.0), "0.000000E+000");
    EXPECT_EQ(StrFormat("%.2e", -0.000123), "-1.23e-004");
    EXPECT_EQ(StrFormat("%.0e|%#.0e", 5e10, 5e10), "5e+010|5.e+010");
    EXPECT_EQ(StrFormat("%e", 1e-300), "1.000000e-300");
    // An exponent of -4 is still written in fixed form; -5 switches to the exponent form.
    EXPECT_EQ(StrFormat("%g|%g", 0.0001, 1e-5), "0.0001|1e-05");
    EXPECT_EQ(StrFormat("%10g|%-10g|%010g|%+G", 1.5, 1.5, -1.5, 1e-10), "       1.5|1.5       |-0000001.5|+1E-10");
    EXPECT_EQ(StrFormat("%#g|%.3g", 1.0, 3.14159), "1.00000|3.14");
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity is filled with blanks even when zeros were asked for, and the letter case follows
    // the conversion character.
    EXPECT_EQ(StrFormat("%f|%e|%05f|%E", inf, -inf, inf, std::nan("")), "inf|-inf|  inf|NAN");
}

// Fixed texts of up to 9 decimals, as the C library rounds them: ties of
// exact binary fractions to even, values a unit in the last place beside
// them, the largest magnitudes below 2^32 and beyond, tiny ones and
// subnormals, and values spread over every size.
TEST(XprintfNativeTest, FixedDecimalsRoundAsTheCLibraryDoes) {
    std::vector<double> values = {0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 1e-10, 4e-10, 5e-10, 6e-10, 5e-324, 1e-300,
                                  4294967295.5, 4294967295.9999998, 4294967296.0, 4294967296.5, 1e15 + 0.5};
    for (int k = 1; k < 64; ++k) {
        // An odd number divided by 2^n has exactly n decimals and ends in 5, so it is a tie at n -
        // 1 decimals. For k = 1 the exponent is -2, giving 3/4 = 0.75, a tie at one decimal that
        // rounds to 0.8. The remainder of -k is zero or negative, so n runs from 1 to 12.
        const double tie = std::ldexp(2 * k + 1, -k % 12 - 1);
        // The neighbours on both sides of a tie must round away from each other: just below 0.75
        // gives 0.7, just above gives 0.8.
        for (const double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)})
            values.push_back(v);
    }
    // A fixed seed makes each run test the same values. It must not be zero, since shifts and
    // exclusive ors would then yield only zeros.
    uint64_t state = 88172645463325252u;
    for (int i = 0; i < 2000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // Dropping 11 bits leaves 53, which a double holds exactly. The scale runs from 2^-100 to
        // 2^-11, so the values stay below 2^42.
        values.push_back(std::ldexp(double(state >> 11), int(state % 90) - 100));
    }
    for (const double v : values)
        for (int precision = 0; precision <= 10; ++precision) {
            // ASSERT stops at the first mismatch instead of reporting thousands of them.
            ASSERT_EQ(StrFormat("%.*f", precision, v), CText("%.*f", precision, v)) << v;
            if (v != 0) { // the engine shows -0.0 without its sign
                ASSERT_EQ(StrFormat("%.*f", precision, -v), CText("%.*f", precision, -v)) << v;
            }
        }
}

TEST(XprintfNativeTest, LongNumbersAreWholeAndExact) {
    // Texts far beyond any fixed conversion buffer.
    for (const double x : {1e300, -1.7976931348623157e308, 1.0 / 3, 5e-324}) {
        EXPECT_EQ(StrFormat("%f", x), CText("%f", x));
        EXPECT_EQ(StrFormat("%.400f", x), CText("%.400f", x));
        EXPECT_EQ(StrFormat("%.1200f", x), CText("%.1200f", x)); // beyond the exact digits: zeros
        EXPECT_EQ(StrFormat("%.300g", x), CText("%.300g", x));
    }
    const std::string e = StrFormat("%.900e", 0.1);
    const std::string c = CText("%.900e", 0.1);
    // The engine's exponent has three digits and the C library's two, so the tails are cut at 5
    // and 4 characters and only the digits before them are compared.
    EXPECT_EQ(e.substr(0, e.size() - 5), c.substr(0, c.size() - 4));
    EXPECT_EQ(e.substr(e.size() - 5), "e-001");
    EXPECT_EQ(StrFormat("%3000d|", 7), CText("%3000d|", 7));
    EXPECT_EQ(StrFormat("%.3000d|", 7), CText("%.3000d|", 7));
    EXPECT_EQ(StrFormat("%500g|", 2.5), CText("%500g|", 2.5));
}

TEST(XprintfNativeTest, StoresThePositionThroughN) {
    int position = -1;
    long long position64 = -1;
    char buffer[32];
    // Both directives store the count reached so far, 3, and write nothing themselves; the dash
    // then makes the total 4. The I64 form needs a 64-bit target.
    EXPECT_EQ(xsnprintf(buffer, sizeof(buffer), "abc%n%I64n-", &position, &position64), 4);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(position64, 3);
    // An indexed format renders element by element: it stops where the writer fills.
    position = -1;
    EXPECT_EQ(xsnprintf(buffer, sizeof(buffer), "%{1:s}%{0:n}", &position, "abc"), 3);
    EXPECT_EQ(position, 3);
    position = -1;
    // The text fills the two places before the store is reached, so position keeps its -1.
    EXPECT_EQ(xsnprintf(buffer, 2, "%{1:s}%{0:n}", &position, "abc"), -1);
    EXPECT_EQ(position, -1);
}

TEST(XprintfDriverTest, GrammarAndArgumentIndices) {
    EXPECT_EQ(StrFormat("%d%%", 50), "50%");
    EXPECT_EQ(StrFormat("%d%%{0:d}", 50), "50%{0:d}"); // "%%" ends before the brace: text
    // Each pair of percent signs gives one.
    EXPECT_EQ(StrFormat(std::string(600, '%').c_str()), std::string(300, '%'));
    EXPECT_EQ(StrFormat("a%{-note-}b"), "ab");
    // A comment that is never closed swallows the rest of the format.
    EXPECT_EQ(StrFormat("a%{-never closed"), "a");
    EXPECT_EQ(StrFormat("ab%"), "ab");
    EXPECT_EQ(StrFormat("ab%-"), "ab");
    EXPECT_EQ(StrFormat("%{1:s} %{0:s}", "a", "b"), "b a");
    // An argument can be stepped over only when its type is known. Nothing names the type of
    // argument 0, so the whole text is refused; the silent form with @ in the next case supplies
    // the type without printing.
    EXPECT_EQ(StrFormat("%{1:s}", "a", "b"), ""); // index 0 is never used
    EXPECT_EQ(StrFormat("%{@0:s}%{1:s}", "a", "b"), "b");
    // Plain and indexed directives share one numbering: the plain one here takes index 0, and
    // below, after an indexed 0, it takes index 1.
    EXPECT_EQ(StrFormat("%s %{0:s}", "x"), "x x");
    EXPECT_EQ(StrFormat("%{0:s}%s", "x", "y"), "xy");
    EXPECT_EQ(StrFormat("%d,%d,%{2:d:05}", 1, 2, 3), "1,2,00003");
    EXPECT_EQ(StrFormat("%{0:d}/%{0:x}", 255), "255/ff");
    // The part after the second colon holds the flags, width and precision. 2.25 is an exact tie
    // and goes to the even digit, 2.2.
    EXPECT_EQ(StrFormat("%{1:f:.1} %{0:s}", "m", 2.25), "2.2 m");
    EXPECT_EQ(StrFormat("%*d|%d", 5, 42, 7), "   42|7");
    // A directive ends at its closing brace or at the format's end.
    EXPECT_EQ(StrFormat("%{0:d}}|%{0:d:3", 5), "5}|  5");
    EXPECT_EQ(StrFormat("%{0:s:}|%{@0:s}%{0:s}", "x"), "x|x");
}

TEST(XprintfDriverTest, MalformedFormatsGiveTheEmptyText) {
    // One bad directive empties the whole result, including the ordinary text around it, as the
    // case with x and y shows.
    for (const char* format : {"%{nosuchname}", "x%{nosuchname}y", "%{256:d}", "%{5}", "%{@s}",
                               "%{0:d}%{0:s}"}) // one argument read as two types
        EXPECT_EQ(StrFormat(format, 1, 2), "") << format;
    EXPECT_EQ(StrFormat(("%{0:" + std::string(256, 'n') + "}").c_str(), 1), "");
    EXPECT_EQ(StrFormat(("%{0:d:" + std::string(256, '1') + "}").c_str(), 1), "");
    std::string many;
    for (int i = 0; i < 257; ++i)
        many += "%c";
    // No arguments are passed, so the format has to be refused before the first one is read.
    EXPECT_EQ(StrFormat(many.c_str()), "");
}

TEST(XprintfDriverTest, Handlers) {
    // An index outside the list, whether too high or negative, picks the last alternative.
    EXPECT_EQ(StrFormat("%{switch:zero|one|two}", 9), "two");
    EXPECT_EQ(StrFormat("%{switch:zero|one|two}", -1), "two");
    EXPECT_EQ(StrFormat("%{switch:zero|one|two}", 1), "one");
    // Handler names ignore letter case. Zero selects the second alternative, any other number the
    // first.
    EXPECT_EQ(StrFormat("%{IF:yes|no}|%{if:yes|no}", 0, 5), "no|yes");
    EXPECT_EQ(StrFormat("%d %{0:switch:item|items}", 2), "2 items");
    const float v[3] = {1.0f, 2.5f, -3.0f};
    // The handler takes a pointer to three floats and applies its own specification to each of
    // them; without one it writes six decimals.
    EXPECT_EQ(StrFormat("%{pvec3:.2}", v), "(1.00, 2.50, -3.00)");
    EXPECT_EQ(StrFormat("%{pvec3}", v), "(1.000000, 2.500000, -3.000000)");
    EXPECT_EQ(StrFormat("[%{pvec3:*}]", v), "[]"); // no argument for '*'
    EXPECT_EQ(StrFormat(L"%{pvec3:.1}!", v), L"(1.0, 2.5, -3.0)!"); // wide format, narrow handler
    EXPECT_EQ(StrFormat(L"%{switch:a|b}", 1), L"b");
}

// Reads exactly one int and writes the text after the name that many times, so 3 with ab gives
// ababab. Reading more or less would shift the arguments of the directives that follow.
void Shout(TBufferWriter<char>* writer, const char*, CVaList& args, char* spec) {
    const int count = args.Arg<int>();
    for (int i = 0; i < count; ++i)
        writer->BufferWriteString(spec, 0);
}

TEST(XprintfDriverTest, RegistrationByProgramFormats) {
    // The name is part of the format while the function and its size come as arguments. The null
    // buffer drops the output, but the registration stays in force after the call.
    EXPECT_EQ(xsnprintf(nullptr, 0, "%{register:h2shout}", Shout, 4), 0);
    // The 9 printed by the last directive shows that the handler used up only its own argument.
    EXPECT_EQ(StrFormat("%{H2SHOUT:ab}|%d", 3, 9), "ababab|9");
    EXPECT_FALSE(RegisterHandler(std::string(56, 'n').c_str(), Shout, 4));
    EXPECT_FALSE(RegisterHandler("h2odd", Shout, 6));
    EXPECT_FALSE(RegisterHandler("", Shout, 4));
}

// Formats from data (the StrFormat front ends) may neither store through a
// pointer nor register code.
TEST(XprintfDriverTest, DataFormatsRefuseNAndRegistration) {
    int position = 7;
    EXPECT_EQ(StrFormat("ab%n", &position), "");
    EXPECT_EQ(StrFormat("ab%-5.2I64n", &position), "");
    EXPECT_EQ(StrFormat("%{0:n}", &position), "");
    EXPECT_EQ(position, 7);
    EXPECT_EQ(StrFormat("%{register:h2evil}x", Shout, 4), "");
    // Had the call above registered the name, this would write x; the empty text shows that it is
    // still unknown.
    EXPECT_EQ(StrFormat("%{h2evil:x}", 1), "");
    EXPECT_EQ(StrFormat(L"%{register:h2evil}x", Shout, 4), L"");

    char buffer[16];
    EXPECT_EQ(xsnprintf(buffer, sizeof(buffer), "ab%n", &position), 2); // program formats may
    EXPECT_EQ(position, 2);
}

TEST(XprintfDriverTest, TranslationsAreCheckedAgainstTheirDefaultText) {
    struct Case {
        const wchar_t* reference;
        const wchar_t* candidate;
        bool compatible;
    };
    // A translation may reorder arguments, leave out trailing ones or read them through a handler
    // of the same type. It may not read more of them or read one as another type: a star takes an
    // extra int, and I64d is refused for a double although both are 8 bytes wide.
    const Case cases[] = {
        {L"%d items", L"%{0:d} Dinge", true},
        {L"%d of %s", L"%{1:s}: %{0:d}", true},
        {L"%d %d", L"%d", true},                // a trailing argument left out
        {L"%d", L"%{switch:one|many}", true},   // a handler reading one int
        {L"%d", L"%s", false},
        {L"%d", L"%d %d", false},
        {L"%d", L"%*d", false},
        {L"%d", L"%n", false},
        {L"%d", L"%{register:x}", false},
        {L"%d", L"%{nosuchname}", false},
        {L"%f", L"%I64d", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatArgsCompatible(c.reference, c.candidate), c.compatible) << c.candidate;
    EXPECT_TRUE(FormatArgsCompatible("%s=%d", "%{1:d}=%{0:s}"));
}

TEST(XprintfDriverTest, BufferWritesAndTheirLimits) {
    char buffer[8] = "zzzzzzz";
    // A text needs one place more than its length. With 4 places the characters are all stored,
    // but the result is -1 and no terminator is written.
    EXPECT_EQ(xsnprintf(buffer, 4, "abcd"), -1); // exactly full counts as cut
    // Built with an explicit length, as the text has no end mark; the fifth character shows that
    // nothing was written past the limit.
    EXPECT_EQ(std::string(buffer, 5), "abcdz");  // no terminator
    EXPECT_EQ(xsnprintf(buffer, 5, "abcd"), 4);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(xsnprintf(buffer, 3, "%d", 12345), -1);
    EXPECT_EQ(std::string(buffer, 3), "123");
    // A refused format returns 0 and leaves a terminated empty string, which differs from the -1
    // of a cut.
    EXPECT_EQ(xsnprintf(buffer, 8, "%{nosuchname}"), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(xsnprintf(nullptr, 0, "abc"), 0); // discarded

    wchar_t wide[8];
    EXPECT_EQ(wxsnprintf(wide, 8, L"%s-%S", L"w", "n"), 3);
    EXPECT_STREQ(wide, L"w-n");
}

TEST(XprintfDriverTest, MemWriterCountsTheFillingCharacter) {
    char buffer[4];
    TMemBufferWriter<char> writer(buffer, 3);
    EXPECT_TRUE(writer.BufferWriteChar('a'));
    // The result counts only b. The c is stored as the third character, but the writer is full
    // with it, so the call ends there, while the position does include it.
    EXPECT_EQ(writer.BufferWriteString("bcd", 0), 1); // 'c' fills the buffer and is stored
    EXPECT_TRUE(writer.BufferIsFull());
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_FALSE(writer.BufferWriteChar('x'));
    EXPECT_EQ(writer.BufferGetPosition(), 3);

    // The shared null writer refuses every character, and its string stays empty.
    TNullBufferWriter<wchar_t>& null = TNullBufferWriter<wchar_t>::GetInstance();
    EXPECT_FALSE(null.BufferWriteChar(L'x'));
    EXPECT_STREQ(null.BufferGetString(), L"");
}

TEST(XprintfDriverTest, LongTextsReadTheirArgumentsAgainOnEveryAttempt) {
    // The first attempt fills 160 characters; later ones must start from
    // the first argument again.
    const std::string head(200, 'h');
    // The first attempt runs out inside the first string, so arguments left half read would show
    // up as wrong numbers or text at the end.
    EXPECT_EQ(StrFormat("%s|%d|%.1f|%s", head.c_str(), 7, 2.5, "end"), head + "|7|2.5|end");
    const std::string big(5000, 'b');
    EXPECT_EQ(StrFormat("%{1:s}%{0:d}", 42, big.c_str()), big + "42");
    EXPECT_EQ(StrFormat(L"%S%d", big.c_str(), 3), std::wstring(big.begin(), big.end()) + L"3");
    // Widths and precisions from a format may be huge: the text stops at
    // the limit (and gives the empty string), a silent one writes nothing.
    EXPECT_EQ(StrFormat("%2000000d", 1), "");
    EXPECT_EQ(StrFormat("%^.999999999d", 3, 5), "");
    EXPECT_EQ(StrFormat("%.999999999e", 1.5), "");
    // Silent directives still parse their width, but write nothing, so the limit on the length is
    // not reached.
    EXPECT_EQ(StrFormat("%{@0:d:999999999}x", 1), "x");
    EXPECT_EQ(StrFormat("%{@0:d:99999999999999999999}x", 1), "x"); // saturates, never wraps
}

TEST(XprintfWideTest, WideEngine) {
    // In a wide format s reads wide text and S narrow, the reverse of the narrow formats above.
    EXPECT_EQ(StrFormat(L"%s|%S", L"wide", "narrow"), L"wide|narrow");
    // The expected character goes through the same cast, so the check holds whether wchar_t has 16
    // or 32 bits.
    EXPECT_EQ(StrFormat(L"%c%C", 0x20AC, 0x1F600), std::wstring(L"\u20AC") + static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(StrFormat(L"%m|%,d|%'c", 0x44434241, -1234567, 'q'), L"ABCD|-1,234,567|'q'");
    EXPECT_EQ(StrFormat(L"%e|%-8.2f|%g", 1234.5, 2.5, 0.25), L"1.234500e+003|2.50    |0.25");
    EXPECT_EQ(StrFormat(L"%{1:s} %{0:d}", 5, L"x"), L"x 5");
    EXPECT_EQ(StrFormat(L"%{nosuchname}"), L"");
}

// Many threads format at once, the handler registry growing meanwhile:
// every text must come out whole.
TEST(XprintfThreadTest, ConcurrentFormattingAndRegistration) {
    Vilo::InitXprintf();
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counts need no lock; they are read after the
    // joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                // An eighth is exact in binary, so three decimals show the value without rounding.
                const double x = t * 1000 + i + 0.125;
                const std::string expected = CText("%.3f %.2e", x, x);
                const std::string text = StrFormat("%.3f %.2e", x, x);
                // Inserts the engine's third exponent digit: 1.25e-01 from the C library becomes
                // 1.25e-001.
                const std::string e = expected.substr(0, expected.size() - 2) + "0" + expected.substr(expected.size() - 2);
                if (text != e || StrFormat("%{switch:a|b}", 1) != "b")
                    ++failures[t];
            }
        });
    }
    // Adds 40 names while the other threads look up switch, so the registry changes during their
    // searches.
    threads.emplace_back([] {
        for (int i = 0; i < 40; ++i)
            RegisterHandler(("h2t" + std::to_string(i)).c_str(), Shout, 4);
    });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    // The last name added must be usable once all threads have ended.
    EXPECT_EQ(StrFormat("%{h2t39:z}", 2), "zz");
}

} // namespace
