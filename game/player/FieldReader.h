#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/Buffer.h"

namespace Vilo {

// Reads the fields of a stored file and notes when the data runs short or a
// count or length claims more than the bytes left: from then on every read
// gives 0 or an empty value, so a damaged file is told apart from a whole one
// without reading past its end or allocating what a count claims.
class FieldReader {
public:
    explicit FieldReader(const Buffer& buffer) : mBuffer(buffer) {}

    bool Damaged() const { return mDamaged; }
    bool Bool() { return Need(1) && mBuffer.ReadBoolean(); }
    int Byte() { return Need(1) ? mBuffer.ReadByte() : 0; }
    int Int8() { return Need(1) ? mBuffer.ReadInt8() : 0; }
    int Int16() { return Need(2) ? mBuffer.ReadShort() : 0; }
    int Int32() { return Need(4) ? mBuffer.ReadLong() : 0; }
    int64_t Int64() { return Need(8) ? mBuffer.ReadInt64() : 0; }
    uint64_t UInt64() { return Need(8) ? mBuffer.ReadUnsignedLongLong() : 0; }
    float Float() { return Need(4) ? mBuffer.ReadFloat() : 0.0f; }
    double Double() { return Need(8) ? mBuffer.ReadDouble() : 0.0; }
    // A 32-bit count of values of at least unitBytes each, bounded by the bytes left.
    int Count(int unitBytes) { return Bounded(Int32(), unitBytes); }
    // A 16-bit count of one-byte values.
    int Count16() { return Bounded(Int16(), 1); }
    // A UTF-8 string with its 16-bit character count.
    std::wstring Utf8() {
        const int count = PeekLength();
        if (mDamaged) return std::wstring();
        std::wstring text = mBuffer.ReadUTF8String();
        if (static_cast<int>(text.size()) != count) mDamaged = true;
        return text;
    }
    // A narrow string with its 16-bit length.
    std::string Narrow() {
        PeekLength();
        return mDamaged ? std::string() : mBuffer.ReadString();
    }

private:
    int Bounded(int count, int unitBytes) {
        if (count < 0 || count > mBuffer.GetBytesAvailable() / unitBytes) mDamaged = true;
        return mDamaged ? 0 : count;
    }
    bool Need(int bytes) {
        if (mBuffer.GetBytesAvailable() < bytes) mDamaged = true;
        return !mDamaged;
    }
    // The 16-bit length in front of a string, checked against the bytes left.
    int PeekLength() {
        if (!Need(2)) return 0;
        const int position = mBuffer.GetCurrReadBytePos();
        const int count = mBuffer.ReadShort();
        mBuffer.SeekReadByte(static_cast<unsigned>(position));
        if (count < 0 || count > mBuffer.GetBytesAvailable() - 2) mDamaged = true;
        return count;
    }

    const Buffer& mBuffer;
    bool mDamaged = false;
};

} // namespace Vilo
