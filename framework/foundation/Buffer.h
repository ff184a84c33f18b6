#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Common.h"
#include "framework/foundation/Point.h"
#include "framework/foundation/ViloTransform.h"

namespace Vilo {

// Growable byte buffer with typed little-endian reads and writes. Read and
// write positions are bit indexes, so a field may start at any bit; bit p is
// bit (p mod 8) of byte p / 8, bit 0 the least significant.
//
// Every saved file passes through this class, so malformed content is read
// safely: reads past the end yield zeros, and a stored count or length that
// is negative or longer than the bytes left yields an empty value and moves
// the read position to the end, never allocating what the count claims.
// Strings are written with a 16-bit count of at most 32,767 units; longer
// strings are cut to that count so that count and bytes always agree. A
// write that would take the content past kMaxBytes is dropped.
class Buffer {
public:
    enum SeekMode {
        SEEK_READ_START = 0,
        SEEK_READ_FORWARD = 1,
        SEEK_READ_BACK = 2,
        SEEK_READ_END = 3,
        SEEK_WRITE_START = 4,
        SEEK_WRITE_FORWARD = 5,
        SEEK_WRITE_BACK = 6,
        SEEK_WRITE_END = 7
    };

    // Largest content: positions and the bit size are signed 32-bit bit counts.
    static constexpr int kMaxBytes = 268435455;
    // Largest count a 16-bit string prefix carries and reads back.
    static constexpr int kMaxStringCount = 32767;

    Buffer();
    Buffer(const Buffer& other);
    Buffer& operator=(const Buffer& other);
    virtual ~Buffer();

    // Content and positions.
    void Clear();
    void Resize(unsigned n);
    void SetData(const std::vector<unsigned char>& data);
    // The same, taking the bytes over without a copy.
    void SetData(std::vector<unsigned char>&& data);
    void SetData(unsigned char* data, int len);
    unsigned char* GetDataPtr();
    const unsigned char* GetDataPtr() const;
    int GetDataLen() const;

    void SeekReadBit(unsigned bit) const;
    void SeekWriteBit(unsigned bit) const;
    void SeekReadByte(unsigned byte) const;
    void SeekWriteByte(unsigned byte) const;
    void SeekFront() const;
    int GetCurrReadBytePos() const;
    int GetCurrWriteBytePos() const;
    void Seek(SeekMode mode, unsigned n) const;
    // Inline: stored fields are read one by one, each after a check of what is left.
    bool AtEnd() const { return mReadBitPos >= mDataBitSize; }
    int GetBitsAvailable() const { return AtEnd() ? 0 : mDataBitSize - mReadBitPos; }
    int GetBytesAvailable() const { return GetBitsAvailable() / 8; }

    // Writes; each advances the write position by the bits written.
    void WriteByte(unsigned char value);
    void WriteBoolean(bool value);
    void WriteInt8(signed char value);
    void WriteShort(short value);
    void WriteInt16(short value);
    void WriteLong(int value);
    void WriteInt32(long value);
    void WriteInt64(long long value);
    void WriteUnsignedLongLong(unsigned long long value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteTransform2D(const ViloTransform2D& transform);
    void WriteFPoint(const TPoint<float>& point);
    void WriteString(const std::string& text);
    // From the next byte boundary: a 16-bit character count, then UTF-8.
    // Characters UTF-8 readers refuse (surrogates, U+FFFE, U+FFFF and codes
    // above U+10FFFF) are written as U+FFFD, so every counted one reads back.
    void WriteUTF8String(const std::wstring& text);
    void WriteViloString(const ViloString& text);
    void WriteBytes(const unsigned char* data, int len);
    void WriteLine(const std::string& text);
    void WriteBuffer(const std::vector<unsigned char>& data);
    void WriteBuffer(const Buffer& other);

    // Reads; each advances the read position by the bits consumed.
    unsigned char ReadByte() const;
    bool ReadBoolean() const;
    signed char ReadInt8() const;
    short ReadShort() const;
    short ReadInt16() const;
    int ReadLong() const;
    long ReadInt32() const;
    long long ReadInt64() const;
    unsigned long long ReadUnsignedLongLong() const;
    float ReadFloat() const;
    double ReadDouble() const;
    ViloTransform2D ReadTransform2D() const;
    TPoint<float> ReadFPoint() const;
    std::string ReadString() const;
    std::wstring ReadUTF8String() const;
    ViloString ReadViloString() const;
    void ReadBytes(unsigned char* out, int len) const;
    void ReadBuffer(std::vector<unsigned char>* out) const;
    void ReadBuffer(Buffer* out) const;

    // The whole content decoded as UTF-8 (a leading byte-order mark dropped);
    // the read position is neither used nor changed.
    std::wstring UTF8ToWideString() const;

    std::vector<unsigned char> mData;
    int mDataBitSize;
    mutable int mReadBitPos;
    mutable int mWriteBitPos;

private:
    void WriteLittleEndian(uint64_t value, int byteCount);
    template <int kBytes>
    uint64_t ReadLittleEndian() const;
    // Checks a count just read of units of unitBytes bytes: the count when it
    // is not negative and the units fit in the bytes left, else -1 with the
    // read position moved to the end.
    int CheckedCount(int count, int unitBytes) const;
};

} // namespace Vilo
