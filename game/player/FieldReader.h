#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/foundation/Buffer.h"

namespace Vilo {

// Reads the fields of a stored file and notes when the data runs short or a
// count or length claims more than the bytes left: from then on every read
// gives 0 or an empty value, so a damaged file is told apart from a whole one
// without reading past its end or allocating what a count claims.
//
// Stored files hold whole-byte fields only, so the reader keeps its own byte
// position over the buffer's bytes (from the buffer's read position on) and
// decodes numbers in place, the way Buffer stores them (little-endian);
// strings are decoded by the buffer itself.
class FieldReader {
public:
    explicit FieldReader(const Buffer& buffer)
        : mBuffer(buffer),
          mData(buffer.GetDataPtr()),
          mPos(buffer.GetCurrReadBytePos()),
          mEnd(mPos + buffer.GetBytesAvailable()) {}

    bool Damaged() const { return mDamaged; }
    bool Bool() { return Number<uint8_t>() != 0; }
    int Byte() { return Number<uint8_t>(); }
    int Int8() { return static_cast<int8_t>(Number<uint8_t>()); }
    int Int16() { return static_cast<int16_t>(Number<uint16_t>()); }
    int Int32() { return static_cast<int32_t>(Number<uint32_t>()); }
    int64_t Int64() { return static_cast<int64_t>(Number<uint64_t>()); }
    uint64_t UInt64() { return Number<uint64_t>(); }
    float Float() { return std::bit_cast<float>(Number<uint32_t>()); }
    double Double() { return std::bit_cast<double>(Number<uint64_t>()); }
    // count 32-bit values, the first `kept` of them stored into out and the
    // rest passed over; nothing is stored when they run past the end.
    void Int32s(int* out, int count, int kept) {
        if (mDamaged || count <= 0) return;
        if (count > (mEnd - mPos) / 4) {
            mDamaged = true;
            return;
        }
        const int stored = std::min(count, kept);
        if constexpr (std::endian::native == std::endian::little && sizeof(int) == 4) {
            std::memcpy(out, mData + mPos, 4 * static_cast<size_t>(stored));
        } else {
            for (int i = 0; i < stored; ++i) out[i] = static_cast<int32_t>(Decode<uint32_t>(mData + mPos + 4 * i));
        }
        mPos += 4 * count;
    }
    // A 32-bit count of values of at least unitBytes each, bounded by the bytes left.
    int Count(int unitBytes) { return Bounded(Int32(), unitBytes); }
    // A 16-bit count of one-byte values.
    int Count16() { return Bounded(Int16(), 1); }
    // A UTF-8 string with its 16-bit character count.
    std::wstring Utf8() {
        const int count = PeekLength();
        if (mDamaged) return std::wstring();
        mBuffer.SeekReadByte(static_cast<unsigned>(mPos));
        std::wstring text = mBuffer.ReadUTF8String();
        mPos = mBuffer.GetCurrReadBytePos();
        if (static_cast<int>(text.size()) != count) mDamaged = true;
        return text;
    }
    // A narrow string with its 16-bit length.
    std::string Narrow() {
        PeekLength();
        if (mDamaged) return std::string();
        mBuffer.SeekReadByte(static_cast<unsigned>(mPos));
        std::string text = mBuffer.ReadString();
        mPos = mBuffer.GetCurrReadBytePos();
        return text;
    }

private:
    // The unsigned little-endian number of sizeof(T) bytes at bytes.
    template <class T>
    static T Decode(const unsigned char* bytes) {
        T value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, bytes, sizeof(T));
        } else {
            for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) value = static_cast<T>(value << 8 | bytes[i]);
        }
        return value;
    }
    // The next such number; 0 once damaged.
    template <class T>
    T Number() {
        if (!Need(static_cast<int>(sizeof(T)))) return 0;
        const T value = Decode<T>(mData + mPos);
        mPos += static_cast<int>(sizeof(T));
        return value;
    }
    int Bounded(int count, int unitBytes) {
        if (count < 0 || count > (mEnd - mPos) / unitBytes) mDamaged = true;
        return mDamaged ? 0 : count;
    }
    bool Need(int bytes) {
        if (mEnd - mPos < bytes) mDamaged = true;
        return !mDamaged;
    }
    // The 16-bit length in front of a string, checked against the bytes left.
    int PeekLength() {
        if (!Need(2)) return 0;
        const int count = static_cast<int16_t>(mData[mPos] | mData[mPos + 1] << 8);
        if (count < 0 || count > mEnd - mPos - 2) mDamaged = true;
        return count;
    }

    const Buffer& mBuffer;
    const unsigned char* mData;
    int mPos;
    int mEnd;
    bool mDamaged = false;
};

} // namespace Vilo
