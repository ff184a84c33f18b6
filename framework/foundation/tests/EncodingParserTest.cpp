/*
 * Writes byte sequences to a file and reads them back one character at a time through
 * EncodingParser, with the encoding either detected from the mark or forced before opening.
 * ReadAll turns the reader's results into a list of numbers, so decoded characters and rejected
 * sequences can be compared in order. The last tests cover pushed-back characters, which need no
 * file, and opening and closing.
 */
#include "framework/foundation/EncodingParser.h"

#include "framework/app/ViloAppBase.h"

#include <string>
#include <vector>

#include "hostkit/testing/Testing.h"

namespace {

using Vilo::EncodingParser;

// What a reader gives until the end: characters, with -1 for CharInvalid.
std::vector<long> ReadAll(EncodingParser& parser)
{
    std::vector<long> out;
    // The bound keeps a reader that never reports the end from hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        wchar_t ch = 0;
        const int result = parser.GetChar(&ch);
        if (result == EncodingParser::CharEndOfInput)
            return out;
        out.push_back(result == EncodingParser::CharRead ? static_cast<long>(ch) : -1);
    }
    ADD_FAILURE() << "the reader never reached the end";
    return out;
}

class EncodingParserTest : public hostkit::testing::HostTest {
protected:
    std::vector<long> Decode(const std::string& bytes, int forced = -1)
    {
        roots.WriteContent("text.txt", bytes);
        EncodingParser parser;
        // A negative value leaves the encoding to detection. The type is set before the file is
        // opened.
        if (forced >= 0)
            parser.SetEncodingType(static_cast<EncodingParser::EncodingType>(forced));
        EXPECT_TRUE(parser.OpenFile("text.txt"));
        std::vector<long> chars = ReadAll(parser);
        EXPECT_TRUE(parser.EndOfFile()) << "the file layer agrees that the input has ended";
        return chars;
    }

    Vilo::ViloAppBase app; // initialises the file driver's folders
};

TEST_F(EncodingParserTest, DetectsTheEncodingFromTheMark)
{
    // Without a mark each byte is one character. D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 =
    // 0x1F600, which also needs a wchar_t wider than 16 bits. A low surrogate alone passes
    // through, while a high one without its partner is invalid. Texts with zero bytes carry an
    // explicit length, as the literal would otherwise end at the first zero.
    const struct {
        std::string bytes;
        std::vector<long> chars;
    } cases[] = {
        { "", {} },
        { "A", { 'A' } },
        { "\xFF\xFE", {} },
        { "\xEF\xBB\xBF" "A", { 'A' } },
        { std::string("\xFE\xFF\x00" "A", 4), { 'A' } },
        { std::string("\xFF\xFE" "A\x00", 4), { 'A' } },
        { "A\xE9\xFF", { 'A', 0xE9, 0xFF } },
        { "\xEF\xBB\xBF\xC3\xA9", { 0xE9 } },
        { std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), { 0x1F600 } },
        { std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), { 0x1F600 } },
        // A high surrogate before a plain unit: both units are consumed.
        { std::string("\xFF\xFE\x3D\xD8" "A\x00" "B\x00", 8), { -1, 'B' } },
        { std::string("\xFF\xFE\x00\xDC", 4), { 0xDC00 } },
        // Odd lengths: the lone last byte ends the input.
        { std::string("\xFF\xFE" "A\x00" "B", 5), { 'A' } },
        { std::string("\xFF\xFE\x3D\xD8\x00", 5), { -1 } },
        { std::string("\xFE\xFF\x00", 3), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.chars) << testing::PrintToString(c.bytes);
}

TEST_F(EncodingParserTest, ForcedUtf8RejectsMalformedSequences)
{
    // The mark is dropped at the start but is a character later on. Overlong forms, surrogates and
    // FFFE are rejected. A sequence broken by a wrong byte takes that byte with it, so E2 followed
    // by A gives one failure and no A. FC is refused alone, leaving the 80 after it as a second
    // failure. Five-byte forms are decoded: the 8 in 88 shifted left by 18 bits is 0x200000.
    const struct {
        std::string bytes;
        std::vector<long> chars;
    } cases[] = {
        { "A\xC3\xA9", { 'A', 0xE9 } },
        { "\xEF\xBB\xBF" "A\xEF\xBB\xBF", { 'A', 0xFEFF } },
        { "\xC0\x80", { -1 } },
        { "\xE0\x80\x80", { -1 } },
        { "\xED\xA0\x80", { -1 } },
        { "\xEF\xBF\xBE", { -1 } },
        { "\x80" "A", { -1, 'A' } },
        { "\xFC\x80", { -1, -1 } },
        { "\xE2\x82", { -1 } },
        { "\xE2" "A", { -1 } },
        { "\xF0\x9F\x98\x80", { 0x1F600 } },
        { "\xF8\x88\x80\x80\x80", { 0x200000 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.bytes, EncodingParser::Utf8), c.chars) << testing::PrintToString(c.bytes);
}

TEST_F(EncodingParserTest, ForcedByteOrdersKeepTheMark)
{
    // A forced type switches off the search for a mark, so the mark arrives as character FEFF.
    EXPECT_EQ(Decode(std::string("\xFE\xFF\x00" "A", 4), EncodingParser::Utf16Be), (std::vector<long> { 0xFEFF, 'A' }));
    EXPECT_EQ(Decode(std::string("\xFF\xFE" "A\x00", 4), EncodingParser::Utf16Le), (std::vector<long> { 0xFEFF, 'A' }));
    EXPECT_EQ(Decode(std::string("\xD8\x3D\xDE\x00" "x", 5), EncodingParser::Utf16Be), (std::vector<long> { 0x1F600 }));
    EXPECT_EQ(Decode("\xEF\xBB\xBF", EncodingParser::Ascii), (std::vector<long> { 0xEF, 0xBB, 0xBF }));
    EXPECT_EQ(Decode("\xC3\xA9", static_cast<EncodingParser::EncodingType>(9)), (std::vector<long> { 0xC3, 0xA9 }))
        << "an unknown type changes nothing and forces nothing";
}

TEST_F(EncodingParserTest, PushedBackCharactersComeFirst)
{
    roots.WriteContent("file.txt", "F");
    EncodingParser parser;
    // With nothing open, closing fails, the input counts as ended, and a null target is reported
    // as such rather than as the end.
    EXPECT_FALSE(parser.CloseFile());
    EXPECT_TRUE(parser.EndOfFile());
    EXPECT_EQ(parser.GetChar(nullptr), EncodingParser::CharNoTarget);

    ASSERT_TRUE(parser.OpenFile("file.txt"));
    parser.SetStringSource(L"xy");
    parser.PutString(L"ab");
    parser.PutChar(L'!');
    // What was put last comes out first, while a string keeps its own order. The string source
    // follows, and the file is read after that.
    EXPECT_EQ(ReadAll(parser), (std::vector<long> { '!', 'a', 'b', 'x', 'y', 'F' }));
    EXPECT_TRUE(parser.CloseFile());
    EXPECT_FALSE(parser.CloseFile());

    parser.PutChar(L'z');
    // A waiting character is enough to make the input not ended, even with the file closed.
    EXPECT_FALSE(parser.EndOfFile());
    EXPECT_EQ(ReadAll(parser), (std::vector<long> { 'z' })) << "a string source needs no file";
}

TEST_F(EncodingParserTest, MissingFileDoesNotOpen)
{
    EncodingParser parser;
    EXPECT_FALSE(parser.OpenFile("nowhere.txt"));
    // A failed open leaves nothing to close.
    EXPECT_FALSE(parser.CloseFile());
}

} // namespace
