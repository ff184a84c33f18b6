#include "framework/foundation/Buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <numbers>

using Vilo::Buffer;

namespace {

std::vector<unsigned char> Bytes(const Buffer& b) {
    return std::vector<unsigned char>(b.mData.begin(), b.mData.end());
}

using Bytes_ = std::vector<unsigned char>;

// Every typed field written after `lead` bits of padding reads back unchanged.
class BufferRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(BufferRoundTrip, EveryTypedFieldReadsBackAtAnyStartBit) {
    const int lead = GetParam();
    Buffer b;
    b.WriteBytes(reinterpret_cast<const unsigned char*>("\xFF\xFF"), 2);
    b.SeekWriteBit(lead);
    b.SeekReadBit(lead);

    Vilo::ViloTransform2D t;
    t.Translate(3.5f, -2.0f);
    t.RotateRad(0.25f);
    const std::vector<unsigned char> blob = {1, 2, 3, 250};

    b.WriteByte(0xA5);
    b.WriteBoolean(true);
    b.WriteInt8(-5);
    b.WriteShort(-1234);
    b.WriteInt16(32767);
    b.WriteLong(INT_MIN);
    b.WriteInt32(0xFEDCBA98L);
    b.WriteInt64(-1234567890123456789LL);
    b.WriteUnsignedLongLong(0xFFFFFFFFFFFFFFFFULL);
    b.WriteFloat(-0.15625f);
    b.WriteDouble(std::numbers::pi);
    b.WriteTransform2D(t);
    b.WriteFPoint(Vilo::TPoint<float>(1.5f, -2.25f));
    b.WriteString("hello");
    b.WriteViloString(L"w\x1F600");
    b.WriteBuffer(blob);
    b.WriteUTF8String(L"\x20AC\x1F600z");
    b.WriteByte(0x5A);

    EXPECT_EQ(b.ReadByte(), 0xA5);
    EXPECT_TRUE(b.ReadBoolean());
    EXPECT_EQ(b.ReadInt8(), -5);
    EXPECT_EQ(b.ReadShort(), -1234);
    EXPECT_EQ(b.ReadInt16(), 32767);
    EXPECT_EQ(b.ReadLong(), INT_MIN);
    EXPECT_EQ(b.ReadInt32(), 0xFEDCBA98L);
    EXPECT_EQ(b.ReadInt64(), -1234567890123456789LL);
    EXPECT_EQ(b.ReadUnsignedLongLong(), 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(b.ReadFloat(), -0.15625f);
    EXPECT_EQ(b.ReadDouble(), std::numbers::pi);
    const Vilo::ViloTransform2D r = b.ReadTransform2D();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(r.m[i][j], t.m[i][j]);
    const Vilo::TPoint<float> p = b.ReadFPoint();
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, -2.25f);
    EXPECT_EQ(b.ReadString(), "hello");
    EXPECT_EQ(b.ReadViloString(), L"w\x1F600");
    std::vector<unsigned char> blobBack;
    b.ReadBuffer(&blobBack);
    EXPECT_EQ(blobBack, blob);
    EXPECT_EQ(b.ReadUTF8String(), L"\x20AC\x1F600z");
    EXPECT_EQ(b.ReadByte(), 0x5A);
    EXPECT_TRUE(b.AtEnd());
    EXPECT_EQ(static_cast<int>(b.mData.size()), b.GetDataLen());
}

INSTANTIATE_TEST_SUITE_P(StartBits, BufferRoundTrip, ::testing::Values(0, 3, 8, 13));

TEST(Buffer, NewBufferReadsZerosAndEmpties) {
    Buffer b;
    EXPECT_TRUE(b.AtEnd());
    EXPECT_EQ(b.GetDataPtr(), nullptr);
    EXPECT_EQ(b.GetDataLen(), 0);
    EXPECT_EQ(b.ReadLong(), 0);
    EXPECT_EQ(b.ReadString(), "");
    EXPECT_EQ(b.ReadUTF8String(), L"");
    EXPECT_EQ(b.ReadDouble(), 0.0);
    EXPECT_EQ(b.mReadBitPos, 0);
}

TEST(Buffer, ReadPastEndKeepsExistingLowBytes) {
    Buffer b;
    b.WriteShort(0x1234);
    EXPECT_EQ(b.ReadLong(), 0x1234);
    EXPECT_EQ(b.mReadBitPos, 16);
    // An unaligned byte needs the byte after the one it starts in.
    b.SeekReadBit(4);
    EXPECT_EQ(b.ReadByte(), 0x23);
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.mReadBitPos, 12);
}

TEST(Buffer, SignedAndUnsignedThirtyTwoBitReads) {
    Buffer b;
    b.WriteInt32(-1);
    b.WriteLong(-1);
    EXPECT_EQ(b.ReadInt32(), 4294967295L);
    EXPECT_EQ(b.ReadLong(), -1);
}

TEST(Buffer, FixedLayouts) {
    Buffer line;
    line.WriteLine("ab");
    EXPECT_EQ(Bytes(line), (Bytes_{'a', 'b', 0x0D, 0x0A}));

    Buffer point;
    point.WriteFPoint(Vilo::TPoint<float>(1.5f, -2.25f));
    EXPECT_EQ(point.GetDataLen(), 16);

    Buffer utf;
    utf.WriteUTF8String(L"\x20AC");
    EXPECT_EQ(Bytes(utf), (Bytes_{1, 0, 0xE2, 0x82, 0xAC}));

    Buffer shifted;
    shifted.WriteByte(0x07);
    shifted.SeekWriteBit(3);
    shifted.WriteUTF8String(L"\x20AC");
    EXPECT_EQ(Bytes(shifted), (Bytes_{0x07, 1, 0, 0xE2, 0x82, 0xAC}));

    Buffer vilo;
    vilo.WriteViloString(L"\x1F600");
    EXPECT_EQ(Bytes(vilo), (Bytes_{1, 0, 0x00, 0xF6, 0x01, 0x00}));

    Buffer blob;
    blob.WriteBuffer(Bytes_{9, 8});
    EXPECT_EQ(Bytes(blob), (Bytes_{2, 0, 0, 0, 9, 8}));
}

TEST(Buffer, UnalignedWritesPlaceBitsLowFirst) {
    Buffer b;
    b.SeekWriteBit(0);
    b.WriteByte(0x05); // bits 0-7
    b.SeekWriteBit(4);
    b.WriteByte(0xAB); // low nibble B into bits 4-7 of byte 0, high nibble A into byte 1
    EXPECT_EQ(Bytes(b), (Bytes_{0xB5, 0x0A}));
    EXPECT_EQ(b.mDataBitSize, 12);
    b.SeekReadBit(4);
    EXPECT_EQ(b.ReadByte(), 0xAB);
}

TEST(Buffer, OverwriteInsideDataKeepsSurroundingBits) {
    Buffer b;
    b.WriteLong(0x44332211);
    b.Seek(Buffer::SEEK_WRITE_START, 0);
    b.WriteByte(0xAA);
    EXPECT_EQ(Bytes(b), (Bytes_{0xAA, 0x22, 0x33, 0x44}));
    EXPECT_EQ(b.mDataBitSize, 32);
    EXPECT_EQ(b.mWriteBitPos, 8);

    b.SeekWriteByte(3);
    b.WriteByte(0xBB);
    EXPECT_EQ(Bytes(b), (Bytes_{0xAA, 0x22, 0x33, 0xBB}));
    EXPECT_EQ(b.mDataBitSize, 32);

    b.SeekWriteBit(12);
    b.WriteByte(0x00);
    EXPECT_EQ(Bytes(b), (Bytes_{0xAA, 0x02, 0x30, 0xBB}));

    const unsigned char three[] = {1, 2, 3};
    b.SeekWriteByte(2);
    b.WriteBytes(three, 3);
    EXPECT_EQ(Bytes(b), (Bytes_{0xAA, 0x02, 1, 2, 3}));
    EXPECT_EQ(b.mDataBitSize, 40);
}

TEST(Buffer, SeekModes) {
    Buffer b;
    b.Resize(10);
    b.SeekReadBit(9);
    EXPECT_EQ(b.GetCurrReadBytePos(), 2);
    b.Seek(Buffer::SEEK_READ_FORWARD, 1);
    EXPECT_EQ(b.mReadBitPos, 24);
    b.Seek(Buffer::SEEK_READ_BACK, 2);
    EXPECT_EQ(b.mReadBitPos, 8);
    b.Seek(Buffer::SEEK_READ_END, 0);
    EXPECT_EQ(b.mReadBitPos, 80);
    EXPECT_TRUE(b.AtEnd());
    EXPECT_EQ(b.GetBitsAvailable(), 0);
    b.Seek(Buffer::SEEK_READ_START, 0);
    EXPECT_EQ(b.GetBytesAvailable(), 10);
    b.Seek(Buffer::SEEK_WRITE_FORWARD, 4);
    b.Seek(Buffer::SEEK_WRITE_BACK, 1);
    EXPECT_EQ(b.mWriteBitPos, 24);
    b.Seek(Buffer::SEEK_WRITE_END, 0);
    EXPECT_EQ(b.mWriteBitPos, 80);
    // A seek before the start lands on the start.
    b.Seek(Buffer::SEEK_READ_BACK, 100);
    EXPECT_EQ(b.mReadBitPos, 0);
    b.Seek(static_cast<Buffer::SeekMode>(42), 3);
    EXPECT_EQ(b.mReadBitPos, 0);
}

TEST(Buffer, ContentOperations) {
    Buffer b;
    b.WriteLong(7);
    b.SeekReadBit(16);
    b.SetData(Bytes_{1, 2, 3});
    EXPECT_EQ(b.mReadBitPos, 16);
    EXPECT_EQ(b.mDataBitSize, 24);

    Buffer copy(b);
    EXPECT_EQ(Bytes(copy), Bytes(b));
    EXPECT_EQ(copy.mReadBitPos, 16);
    EXPECT_EQ(copy.mWriteBitPos, b.mWriteBitPos);

    Buffer inner;
    inner.SeekReadBit(3);
    b.Seek(Buffer::SEEK_WRITE_END, 0);
    b.WriteBuffer(Buffer(copy));
    b.SeekReadByte(3);
    b.ReadBuffer(&inner);
    EXPECT_EQ(Bytes(inner), (Bytes_{1, 2, 3}));
    EXPECT_EQ(inner.mDataBitSize, 24);
    EXPECT_EQ(inner.mReadBitPos, 3);

    b.Clear();
    EXPECT_EQ(b.GetDataLen(), 0);
    EXPECT_EQ(b.mWriteBitPos, 0);
}

TEST(Buffer, WholeContentUTF8DropsOnlyALeadingByteOrderMark) {
    Buffer b;
    b.SetData(Bytes_{0xEF, 0xBB, 0xBF, 0x41});
    EXPECT_EQ(b.UTF8ToWideString(), L"A");
    b.SetData(Bytes_{0x41, 0xEF, 0xBB, 0xBF});
    EXPECT_EQ(b.UTF8ToWideString(), L"A\xFEFF");
    b.SetData(Bytes_{0x41, 0xC0, 0x80, 0x42});
    EXPECT_EQ(b.UTF8ToWideString(), L"A");
}

// A string longer than its 16-bit count can carry is cut with its count, so
// the fields after it still read back.
TEST(Buffer, OverlongStringsAreCutWithTheirCount) {
    Buffer b;
    const std::string narrow(40000, 'n');
    const std::wstring wide(40000, L'w');
    b.WriteString(narrow);
    b.WriteUTF8String(wide);
    b.WriteViloString(wide);
    b.WriteLong(0x600DF00D);

    EXPECT_EQ(b.ReadString(), narrow.substr(0, 32767));
    EXPECT_EQ(b.ReadUTF8String(), wide.substr(0, 32767));
    EXPECT_EQ(b.ReadViloString(), wide.substr(0, 32767));
    EXPECT_EQ(b.ReadLong(), 0x600DF00D);
}

// Characters the UTF-8 reader refuses are written as U+FFFD: every counted
// character is written and the next field stays in place.
TEST(Buffer, UnencodableCharactersBecomeReplacementCharacters) {
    Buffer b;
    std::wstring text = L"a";
    text += static_cast<wchar_t>(0xD800);
    text += static_cast<wchar_t>(0x110000);
    text += static_cast<wchar_t>(0xFFFF);
    text += L"b";
    b.WriteUTF8String(text);
    b.WriteShort(77);
    EXPECT_EQ(b.ReadUTF8String(), L"a\xFFFD\xFFFD\xFFFD" L"b");
    EXPECT_EQ(b.ReadShort(), 77);
}

// Stored counts and lengths from damaged data: a negative value or one longer
// than the bytes left gives an empty value, reads nothing more and leaves the
// read position at the end.
TEST(Buffer, DamagedCountsFailCleanly) {
    struct Case {
        const char* name;
        Bytes_ data;
        int field; // 0 string, 1 display string, 2 byte vector, 3 buffer
    };
    const Case cases[] = {
        {"string longer than the rest", {10, 0, 'a', 'b'}, 0},
        {"string with negative count", {0xFF, 0xFF, 'a', 'b'}, 0},
        {"display string longer than the rest", {2, 0, 1, 0, 0, 0, 2, 0}, 1},
        {"vector of 2 GB", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, 2},
        {"vector with negative length", {0xFE, 0xFF, 0xFF, 0xFF, 1, 2}, 2},
        {"buffer longer than the rest", {5, 0, 0, 0, 1, 2, 3, 4}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer b;
        b.SetData(c.data);
        switch (c.field) {
        case 0: EXPECT_EQ(b.ReadString(), ""); break;
        case 1: EXPECT_EQ(b.ReadViloString(), L""); break;
        case 2: {
            std::vector<unsigned char> out = {42};
            b.ReadBuffer(&out);
            EXPECT_TRUE(out.empty());
            break;
        }
        case 3: {
            Buffer out;
            out.WriteLong(1);
            b.ReadBuffer(&out);
            EXPECT_EQ(out.GetDataLen(), 0);
            break;
        }
        }
        EXPECT_TRUE(b.AtEnd());
        EXPECT_EQ(b.ReadByte(), 0);
    }
}

TEST(Buffer, UTF8StringStopsAtUndecodableByte) {
    Buffer b;
    b.SetData(Bytes_{3, 0, 'a', 0xC0, 0x80});
    EXPECT_EQ(b.ReadUTF8String(), L"a");
    EXPECT_EQ(b.mReadBitPos, 24);
    // A count larger than the bytes left is damage: nothing is decoded.
    b.SetData(Bytes_{9, 0, 'x', 'y'});
    b.SeekFront();
    EXPECT_EQ(b.ReadUTF8String(), L"");
    EXPECT_TRUE(b.AtEnd());
}

// A write position moved past the data is reached through zero bytes, so the
// byte count always matches the bit size.
TEST(Buffer, WritePastTheEndPadsWithZeros) {
    Buffer b;
    b.WriteByte(1);
    b.SeekWriteByte(3);
    b.WriteByte(2);
    EXPECT_EQ(Bytes(b), (Bytes_{1, 0, 0, 2}));
    b.SeekWriteBit(44);
    b.WriteByte(0xFF);
    EXPECT_EQ(Bytes(b), (Bytes_{1, 0, 0, 2, 0, 0xF0, 0x0F}));
    EXPECT_EQ(b.mDataBitSize, 52);
    EXPECT_EQ(b.GetDataLen(), 7);
}

} // namespace
