/*
 * Checks the serialiser's byte layout and its answers to damaged input by writing into a
 * Serialiser and reading the same object back. Writing and reading keep separate positions, so a
 * test can write everything first and then read from the start without rewinding. Values have to
 * be read in the order they were written, because a reader takes whatever tag or byte comes next.
 * FileOfChunks supplies the valid file that one test walks and another damages. Failures show in
 * ReadFailed and in what is left in the caller's variables.
 */
#include "game/board/Serialiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using Vilo::CurvedVal;
using Vilo::GameChunkHeader;
using Vilo::Serialiser;

// Reads four bytes at a byte offset in the machine's own byte order, without touching the read
// position. Nothing checks the bounds: offset + 4 must lie within the written data. The memcpy
// avoids reading an int through an unaligned pointer.
int WordAt(const Serialiser& s, int offset) {
    int word = 0;
    std::memcpy(&word, s.GetDataPtr() + offset, 4);
    return word;
}

// A file of the given chunk ids, each holding one int pair.
Serialiser FileOfChunks(std::initializer_list<int> ids) {
    Serialiser s;
    s.WriteFileHeader(101, 4, 0);
    for (int id : ids) {
        // The chunk header goes in before its data, so the start offset is kept and handed back
        // once the data is written. With one pair of 8 bytes per chunk, the first chunk covers
        // bytes 28 to 55 and a second one starts at 56.
        const long start = s.WriteGameChunkHeader(id, -1);
        s.WriteValuePair(1, id * 10);
        // EXPECT_ rather than ASSERT_: a fatal assertion returns without a value, which a function
        // returning a Serialiser cannot do.
        EXPECT_TRUE(s.FinalizeGameChunkHeader(static_cast<unsigned>(start)));
    }
    EXPECT_TRUE(s.FinalizeFileHeader());
    return s;
}

TEST(SerialiserTest, HeaderAndChunksAreWrittenAndWalked) {
    for (auto ids : {std::vector<int>{0}, std::vector<int>{0, 7}}) {
        // An initializer_list cannot be built from a vector at run time, so the two id lists are
        // spelled out again here and must match those in the loop.
        Serialiser s = ids.size() == 1 ? FileOfChunks({0}) : FileOfChunks({0, 7});
        EXPECT_EQ(WordAt(s, 0), 37803);
        EXPECT_EQ(WordAt(s, 4), Serialiser::kFormat);
        EXPECT_EQ(WordAt(s, 8), 101);
        EXPECT_EQ(WordAt(s, 12), 2);
        // This length counts from its own offset: 16 + 12 = 28, where the first chunk begins.
        EXPECT_EQ(WordAt(s, 16), 12);
        EXPECT_EQ(WordAt(s, 20), 4);
        EXPECT_EQ(WordAt(s, 24), static_cast<int>(ids.size()));
        // Each chunk: magic, 20, id, 8 bytes of data, its own offset.
        EXPECT_EQ(WordAt(s, 28 + 12), 8);
        EXPECT_EQ(WordAt(s, 28 + 16), 28);

        int format = 0, version = 0, revision = 0;
        ASSERT_TRUE(s.ReadFileHeader(format, version, revision));
        EXPECT_EQ(s.GetCurrReadBytePos(), 28);
        for (int id : ids) {
            GameChunkHeader header;
            unsigned start = 0;
            // Success leaves the read position behind the 20-byte chunk header, so the pair read
            // next is the chunk's own data.
            ASSERT_TRUE(s.CheckReadGameChunkHeader(static_cast<Vilo::GameChunkId>(id), header, start));
            int value = 0;
            s.ReadValuePair(value);
            EXPECT_EQ(value, id * 10);
        }
        EXPECT_FALSE(s.ReadFailed());
    }
    // The wrong id is refused, and nothing after it is read.
    Serialiser s = FileOfChunks({0});
    int format, version, revision;
    ASSERT_TRUE(s.ReadFileHeader(format, version, revision));
    GameChunkHeader header;
    // 99 is a marker: finding 28 afterwards proves that the chunk's start is reported even when
    // its id is refused.
    unsigned start = 99;
    EXPECT_FALSE(s.CheckReadGameChunkHeader(Vilo::GAMECHUNK_POKER_BOARD, header, start));
    EXPECT_EQ(start, 28u);
}

TEST(SerialiserTest, ValuePairsRoundTripWithTheirTags) {
    Serialiser s;
    CurvedVal curve("b#,0,1,0.02,1,#  ~", nullptr);
    curve.IncInVal(0.3f);
    std::vector<int> vector{4, -5, 6};
    Serialiser inner;
    // A serialiser nested as a value: its bytes travel inside the outer one and come back as a
    // separate object with its own read position.
    inner.WriteLong(77);
    int ints[3] = {1, 2, 3};
    float floats[2] = {0.5f, -2.5f};
    s.WriteValuePair(1, 42);
    s.WriteValuePair(2, -2L);
    s.WriteValuePair(3, 0xFFFFFFFEUL);
    s.WriteValuePair(4, 1.25f);
    s.WriteValuePair(5, 3.5);
    s.WriteValuePair(6, true);
    s.WriteValuePair(7, curve);
    s.WriteStringPair(8, std::string("narrow"));
    s.WriteByte(1); // a wide string starts at a whole byte wherever it is
    s.WriteStringPair(9, std::wstring(L"wide \u00e9\u4e2d"));
    s.WriteArrayPair(10, 3, ints);
    s.WriteArrayPair(11, 2, floats);
    s.WriteVectorPair(12, vector);
    s.WriteBufferPair(13, inner);
    // The block header stores only the count and the size. The 2 * 3 = 6 values are written
    // separately, and the reader has to fetch the same number itself.
    s.WriteSpecialBlock(14, 2, 3);
    for (int i = 0; i < 6; ++i) s.WriteLong(i);
    // The first pair fills bytes 0 to 7, a tag word and a 4-byte value, so the second tag lies at
    // byte 8. It joins the pair's id, 2, with the type bits for a long.
    EXPECT_EQ(WordAt(s, 8), 2 | 0x200000);

    int i = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    CurvedVal c;
    std::string narrow;
    std::wstring wide;
    s.ReadValuePair(i);
    s.ReadValuePair(l);
    s.ReadValuePair(ul);
    s.ReadValuePair(f);
    s.ReadValuePair(d);
    s.ReadValuePair(b);
    s.ReadValuePair(c);
    s.ReadStringPair(narrow);
    int skipped = 0;
    // The filler byte has to be consumed here, or the wide string's tag would be read one byte too
    // early.
    s.ReadByte(skipped);
    s.ReadStringPair(wide);
    int intsOut[3] = {};
    float floatsOut[2] = {};
    EXPECT_EQ(s.ReadArrayPair(3, intsOut), 3);
    EXPECT_EQ(s.ReadArrayPair(2, floatsOut), 2);
    std::vector<int> vectorOut;
    EXPECT_EQ(s.ReadVectorPair(vectorOut), 3);
    Serialiser innerOut;
    s.ReadBufferPair(innerOut);
    int count = 0, size = 0;
    s.ReadSpecialBlock(count, size);
    int sum = 0;
    for (int k = 0; k < count * size; ++k) {
        int value = 0;
        s.ReadLong(value);
        // Adds up 0 + 1 + 2 + 3 + 4 + 5 = 15, which the check on the sum below expects.
        sum += value;
    }
    EXPECT_FALSE(s.ReadFailed()) << s.GetReadError();
    EXPECT_EQ(i, 42);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(static_cast<long>(ul), -2); // sign-extended from 32 bits
    EXPECT_EQ(f, 1.25f);
    EXPECT_EQ(d, 3.5);
    EXPECT_TRUE(b);
    EXPECT_EQ(c.mCurveType, CurvedVal::CurveData);
    EXPECT_EQ(c.GetInVal(), curve.GetInVal());
    EXPECT_EQ(c.GetOutVal(), curve.GetOutVal());
    EXPECT_EQ(narrow, "narrow");
    EXPECT_EQ(wide, L"wide \u00e9\u4e2d");
    EXPECT_EQ(intsOut[2], 3);
    EXPECT_EQ(floatsOut[1], -2.5f);
    EXPECT_EQ(vectorOut, vector);
    EXPECT_EQ(innerOut.ReadLong(), 77);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(sum, 15);
    // Together with the clean failure state this shows that the readers consumed exactly what the
    // writers produced.
    EXPECT_TRUE(s.AtEnd());
}

TEST(SerialiserTest, CurvedValueForms) {
    CurvedVal empty;
    CurvedVal constant;
    constant.SetConstant(0.75f);
    // An empty value is stored as its form byte alone; a constant adds 8 bytes to that, giving 9.
    for (auto [value, bytes] : {std::pair{&empty, 1}, std::pair{&constant, 9}}) {
        Serialiser s;
        s.WriteCurvedVal(*value);
        EXPECT_EQ(s.GetDataLen(), bytes);
        // The target starts as a real curve, so a reader that left the old type in place would be
        // noticed.
        CurvedVal back("b#,0,1,0.1,1,#~", nullptr);
        s.ReadCurvedVal(back);
        EXPECT_EQ(back.mCurveType, value->mCurveType);
        EXPECT_EQ(back.GetOutVal(), value->GetOutVal());
    }
    // A built-in curve has no text: the reader keeps its own curve text and
    // takes the stored state.
    CurvedVal eased;
    eased.mCurveType = CurvedVal::CurveEaseIn;
    eased.mInIncrement = 0.1f;
    eased.mInVal = 0.4f;
    Serialiser s;
    s.WriteCurvedVal(eased);
    CurvedVal back("b#,0,1,0.1,1,#~", nullptr);
    s.ReadCurvedVal(back);
    EXPECT_EQ(back.mCurveType, CurvedVal::CurveEaseIn);
    EXPECT_EQ(back.mInVal, 0.4f);
    EXPECT_EQ(back.mCache.curveText, "b#,0,1,0.1,1,#~");
    EXPECT_FALSE(s.ReadFailed());
}

// Numbers play never puts in a curve (no number, endless, far out of range)
// are refused and leave the curve as it was: the game turns curve outputs
// into places and whole numbers.
TEST(SerialiserTest, CurvedValuesOutOfRangeAreRefused) {
    const float nan = std::nanf("");
    // Three of these cases hold finite numbers, -3e7, 3e38 and -2e30, so a test for infinity or
    // NaN alone would let them through; the reader needs a range limit as well.
    const std::vector<std::pair<const char*, std::function<void(CurvedVal&)>>> cases = {
        {"output not a number", [&](CurvedVal& c) { c.mOutMax = nan; }},
        {"output far out", [](CurvedVal& c) { c.mOutMin = -3e7f; }},
        {"last output endless", [](CurvedVal& c) { c.mLastOut = INFINITY; }},
        {"input not a number", [&](CurvedVal& c) { c.mInVal = nan; }},
        {"input range endless", [](CurvedVal& c) { c.mInMax = 3e38f; }},
        {"constant far out", [](CurvedVal& c) { c.SetConstant(-2e30f); }},
    };
    for (const auto& [name, damage] : cases) {
        CurvedVal source("b#,0,1,0.02,1,#  ~", nullptr);
        source.IncInVal(0.3f);
        // The damage comes after the curve has been advanced, so that IncInVal cannot recompute
        // the damaged field. Writing does not object to it; the refusal happens on reading.
        damage(source);
        Serialiser s;
        s.WriteCurvedVal(source);
        CurvedVal back;
        // The constant 4 is the known earlier state. Still finding it after the failed read shows
        // that nothing was partly assigned.
        back.SetConstant(4);
        s.ReadCurvedVal(back);
        EXPECT_TRUE(s.ReadFailed()) << name;
        EXPECT_EQ(back.GetOutVal(), 4) << name;
    }
}

// Old and newer layouts: format 101 has a 16-byte header and no chunk
// headers; a format above the current one has its chunks after the header's
// extension.
TEST(SerialiserTest, OlderAndNewerHeaders) {
    Serialiser old;
    // Four words make the whole 16-byte header, with neither a header length nor a chunk count.
    for (int word : {37803, 101, 101, 2}) old.WriteLong(word);
    old.WriteValuePair(1, 5);
    int format, version, revision;
    ASSERT_TRUE(old.ReadFileHeader(format, version, revision));
    EXPECT_EQ(old.GetCurrReadBytePos(), 16);
    GameChunkHeader header;
    unsigned start = 0;
    // With no chunk header stored, the check accepts the asked id and consumes nothing: the pair
    // read next still yields 5.
    EXPECT_TRUE(old.CheckReadGameChunkHeader(Vilo::GAMECHUNK_QUEST_GOAL, header, start));
    int value = 0;
    old.ReadValuePair(value);
    EXPECT_EQ(value, 5);

    Serialiser newer;
    constexpr int kLater = Serialiser::kFormat + 1;
    // Nine words, 36 bytes. The fifth says 20, counted from offset 16, so the chunks start at 16 +
    // 20 = 36 and the two -1 words of the extension are skipped.
    for (int word : {37803, kLater, 101, 2, 20, 0, 1, -1, -1}) newer.WriteLong(word);
    newer.WriteGameChunkHeader(0, 0);
    ASSERT_TRUE(newer.ReadFileHeader(format, version, revision));
    EXPECT_EQ(format, kLater);
    EXPECT_EQ(newer.GetCurrReadBytePos(), 36);
    EXPECT_TRUE(newer.CheckReadGameChunkHeader(Vilo::GAMECHUNK_BOARD, header, start));
}

TEST(SerialiserTest, BadHeadersFail) {
    // Each case overwrites bytes of a valid one-chunk file in place. Offset 28 is the first
    // chunk's magic and 40 its data length, so ReadFileHeader must look into that chunk header
    // too. The truncated case cuts the 28-byte header to 20 bytes and sets the bit size to match,
    // 20 * 8 = 160.
    const std::vector<std::pair<const char*, std::function<void(Serialiser&)>>> cases = {
        {"bad magic", [](Serialiser& s) { s.SeekWriteByte(0), s.WriteLong(1234); }},
        {"format 100", [](Serialiser& s) { s.SeekWriteByte(4), s.WriteLong(100); }},
        {"version 100", [](Serialiser& s) { s.SeekWriteByte(8), s.WriteLong(100); }},
        {"chunk count 10^9", [](Serialiser& s) { s.SeekWriteByte(24), s.WriteLong(1000000000); }},
        {"negative chunk count", [](Serialiser& s) { s.SeekWriteByte(24), s.WriteLong(-1); }},
        {"bad chunk magic", [](Serialiser& s) { s.SeekWriteByte(28), s.WriteLong(1); }},
        {"chunk past the data", [](Serialiser& s) { s.SeekWriteByte(40), s.WriteLong(0x40000000); }},
        {"extension past the end", [](Serialiser& s) { s.SeekWriteByte(4), s.WriteLong(Serialiser::kFormat + 1), s.WriteLong(101),
                                                           s.WriteLong(2), s.WriteLong(5000); }},
        {"truncated header", [](Serialiser& s) { s.mData.resize(20), s.mDataBitSize = 160; }},
    };
    for (const auto& [name, damage] : cases) {
        Serialiser s = FileOfChunks({0});
        damage(s);
        int format, version, revision;
        EXPECT_FALSE(s.ReadFileHeader(format, version, revision)) << name;
        EXPECT_TRUE(s.ReadFailed()) << name;
    }
}

TEST(SerialiserTest, BadValuesAreReportedAndNothingIsAllocatedForAClaim) {
    const std::vector<std::pair<const char*, std::function<void(const Serialiser&)>>> readers = {
        {"vector", [](const Serialiser& s) { std::vector<int> v; s.ReadVectorPair(v); EXPECT_TRUE(v.empty()); }},
        {"bytes", [](const Serialiser& s) { std::vector<unsigned char> v; s.ReadByteVectorPair(v); EXPECT_TRUE(v.empty()); }},
        {"array", [](const Serialiser& s) { int a[2] = {7, 7}; s.ReadArrayPair(2, a); EXPECT_EQ(a[0], 7); }},
    };
    // Same order as the readers above, since both are indexed by r; a new reader needs its tag at
    // the same place.
    const int tags[] = {Serialiser::kTagIntVector, Serialiser::kTagByteBuffer, Serialiser::kTagIntArray};
    for (size_t r = 0; r < readers.size(); ++r)
        for (int count : {-1, 0x40000000}) {
            // Only one int follows the claimed count. 0x40000000 ints of 4 bytes are 2^32 bytes,
            // which wraps to 0 in 32-bit arithmetic, so a size check has to be done in a wider
            // type or by division.
            Serialiser s;
            s.WriteLong(1 | tags[r]);
            s.WriteLong(count);
            s.WriteLong(9);
            readers[r].second(s);
            EXPECT_TRUE(s.ReadFailed()) << readers[r].first << " " << count;
        }

    // More values than the caller holds: nothing beyond the capacity.
    Serialiser longer;
    int five[5] = {1, 2, 3, 4, 5};
    longer.WriteArrayPair(1, 5, five);
    // The fourth element is a guard outside the capacity of 3 passed below; it must keep its -9.
    int three[4] = {0, 0, 0, -9};
    // The result is the stored count, 5, not the number copied. A caller has to limit it to its
    // own capacity before using it as an index bound.
    EXPECT_EQ(longer.ReadArrayPair(3, three), 5);
    EXPECT_EQ(three[2], 3);
    EXPECT_EQ(three[3], -9);
    EXPECT_TRUE(longer.ReadFailed());

    // A tag that does not fit, an unknown curve form, a read past the end.
    Serialiser tagged;
    // The pair is tagged as a float, so reading it as an int is reported instead of reinterpreting
    // the bits.
    tagged.WriteValuePair(1, 2.0f);
    int i = 0;
    tagged.ReadValuePair(i);
    EXPECT_TRUE(tagged.ReadFailed());
    Serialiser form;
    form.WriteByte(3);
    CurvedVal curve;
    curve.SetConstant(4);
    form.ReadCurvedVal(curve);
    EXPECT_TRUE(form.ReadFailed());
    EXPECT_EQ(curve.GetOutVal(), 4);
    Serialiser shortFile;
    // Two bytes are present where a double needs eight. The output is set to 0 instead of keeping
    // its 1, unlike a refused curve, which keeps its value.
    shortFile.WriteShort(5);
    double d = 1;
    shortFile.ReadDouble(d);
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(shortFile.ReadFailed());
    // A narrow string with a negative length.
    Serialiser text;
    // The pair is put together by hand, tag first and then a 16-bit length, because the string
    // writer would not produce a negative one.
    text.WriteLong(1 | Serialiser::kTagNarrowString);
    text.Buffer::WriteShort(-3);
    std::string out = "x";
    text.ReadStringPair(out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(text.ReadFailed());
}

} // namespace
