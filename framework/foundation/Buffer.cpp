#include "framework/foundation/Buffer.h"

#include "framework/foundation/Common.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <utility>

namespace Vilo {

namespace {

// Positions are kept within 0 .. INT_MAX bits; a seek before the start lands
// on bit 0.
int ClampBitPos(int64_t bit) {
    return static_cast<int>(std::clamp<int64_t>(bit, 0, INT_MAX));
}

} // namespace

Buffer::Buffer() : mDataBitSize(0), mReadBitPos(0), mWriteBitPos(0) {}

Buffer::Buffer(const Buffer& other) = default;

Buffer& Buffer::operator=(const Buffer& other) = default;

Buffer::~Buffer() = default;

void Buffer::Clear() {
    mData.clear();
    mDataBitSize = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
}

void Buffer::Resize(unsigned n) {
    Clear();
    n = std::min<unsigned>(n, kMaxBytes);
    mData.resize(n, 0);
    mDataBitSize = static_cast<int>(n) * 8;
}

void Buffer::SetData(const std::vector<unsigned char>& data) {
    SetData(const_cast<unsigned char*>(data.data()), static_cast<int>(std::min<size_t>(data.size(), kMaxBytes)));
}

void Buffer::SetData(std::vector<unsigned char>&& data) {
    if (data.size() > static_cast<size_t>(kMaxBytes)) {
        data.resize(kMaxBytes);
    }
    mData = std::move(data);
    mDataBitSize = static_cast<int>(mData.size()) * 8;
}

void Buffer::SetData(unsigned char* data, int len) {
    len = std::clamp(len, 0, kMaxBytes);
    mData.clear();
    mData.reserve(len);
    if (len > 0) {
        mData.insert(mData.end(), data, data + len);
    }
    mDataBitSize = len * 8;
}

unsigned char* Buffer::GetDataPtr() {
    return mData.empty() ? nullptr : mData.data();
}

const unsigned char* Buffer::GetDataPtr() const {
    return mData.empty() ? nullptr : mData.data();
}

int Buffer::GetDataLen() const {
    return (mDataBitSize + 7) / 8;
}

void Buffer::SeekReadBit(unsigned bit) const {
    mReadBitPos = ClampBitPos(bit);
}

void Buffer::SeekWriteBit(unsigned bit) const {
    mWriteBitPos = ClampBitPos(bit);
}

void Buffer::SeekReadByte(unsigned byte) const {
    mReadBitPos = ClampBitPos(int64_t(byte) * 8);
}

void Buffer::SeekWriteByte(unsigned byte) const {
    mWriteBitPos = ClampBitPos(int64_t(byte) * 8);
}

void Buffer::SeekFront() const {
    mReadBitPos = 0;
}

int Buffer::GetCurrReadBytePos() const {
    return static_cast<int>((int64_t(mReadBitPos) + 7) / 8);
}

int Buffer::GetCurrWriteBytePos() const {
    return static_cast<int>((int64_t(mWriteBitPos) + 7) / 8);
}

void Buffer::Seek(SeekMode mode, unsigned n) const {
    switch (mode) {
    case SEEK_READ_START: mReadBitPos = 0; break;
    case SEEK_READ_FORWARD: mReadBitPos = ClampBitPos((int64_t(GetCurrReadBytePos()) + n) * 8); break;
    case SEEK_READ_BACK: mReadBitPos = ClampBitPos((int64_t(GetCurrReadBytePos()) - n) * 8); break;
    case SEEK_READ_END: mReadBitPos = GetDataLen() * 8; break;
    case SEEK_WRITE_START: mWriteBitPos = 0; break;
    case SEEK_WRITE_FORWARD: mWriteBitPos = ClampBitPos((int64_t(GetCurrWriteBytePos()) + n) * 8); break;
    case SEEK_WRITE_BACK: mWriteBitPos = ClampBitPos((int64_t(GetCurrWriteBytePos()) - n) * 8); break;
    case SEEK_WRITE_END: mWriteBitPos = GetDataLen() * 8; break;
    }
}

// ---------------------------------------------------------------------------
// Writing

void Buffer::WriteBytes(const unsigned char* data, int len) {
    if (len <= 0) {
        return;
    }
    // Refuse a write that would take the content past what the positions can
    // address.
    const int64_t endBit = int64_t(mWriteBitPos) + int64_t(len) * 8;
    if (endBit > int64_t(kMaxBytes) * 8) {
        return;
    }
    const size_t first = static_cast<size_t>(mWriteBitPos / 8);
    const int shift = mWriteBitPos % 8;
    // A write position moved past the data is reached through zero bytes, so
    // that the byte count always matches the bit size.
    if (mData.size() < first) {
        mData.resize(first, 0);
    }
    if (shift == 0) {
        const size_t overlap = std::min(mData.size() - first, static_cast<size_t>(len));
        if (overlap > 0) {
            std::memcpy(mData.data() + first, data, overlap);
        }
        mData.insert(mData.end(), data + overlap, data + len);
    } else {
        if (mData.size() == first) {
            mData.push_back(0);
        }
        const unsigned char lowMask = static_cast<unsigned char>((1u << shift) - 1);
        for (int i = 0; i < len; ++i) {
            const size_t at = first + i;
            mData[at] = static_cast<unsigned char>((mData[at] & lowMask) | (data[i] << shift));
            const unsigned char high = static_cast<unsigned char>(data[i] >> (8 - shift));
            if (at + 1 < mData.size()) {
                mData[at + 1] = static_cast<unsigned char>((mData[at + 1] & ~lowMask) | high);
            } else {
                mData.push_back(high);
            }
        }
    }
    mWriteBitPos = static_cast<int>(endBit);
    mDataBitSize = std::max(mDataBitSize, mWriteBitPos);
}

void Buffer::WriteLittleEndian(uint64_t value, int byteCount) {
    // The common case, a field appended on a byte boundary, is stored in place.
    if (mWriteBitPos % 8 == 0 && static_cast<size_t>(mWriteBitPos / 8) == mData.size() &&
        mWriteBitPos <= kMaxBytes * 8 - byteCount * 8) {
        for (int i = 0; i < byteCount; ++i) {
            mData.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
        mWriteBitPos += byteCount * 8;
        mDataBitSize = mWriteBitPos;
        return;
    }
    unsigned char bytes[8];
    for (int i = 0; i < byteCount; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    WriteBytes(bytes, byteCount);
}

void Buffer::WriteByte(unsigned char value) {
    WriteLittleEndian(value, 1);
}

void Buffer::WriteBoolean(bool value) {
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteInt8(signed char value) {
    WriteByte(static_cast<unsigned char>(value));
}

void Buffer::WriteShort(short value) {
    WriteLittleEndian(static_cast<uint16_t>(value), 2);
}

void Buffer::WriteInt16(short value) {
    WriteShort(value);
}

void Buffer::WriteLong(int value) {
    WriteLittleEndian(static_cast<uint32_t>(value), 4);
}

void Buffer::WriteInt32(long value) {
    WriteLittleEndian(static_cast<uint32_t>(value), 4);
}

void Buffer::WriteInt64(long long value) {
    WriteLittleEndian(static_cast<uint64_t>(value), 8);
}

void Buffer::WriteUnsignedLongLong(unsigned long long value) {
    WriteLittleEndian(value, 8);
}

void Buffer::WriteFloat(float value) {
    WriteLittleEndian(std::bit_cast<uint32_t>(value), 4);
}

void Buffer::WriteDouble(double value) {
    WriteLittleEndian(std::bit_cast<uint64_t>(value), 8);
}

void Buffer::WriteTransform2D(const ViloTransform2D& transform) {
    for (const auto& row : transform.m) {
        for (float element : row) {
            WriteFloat(element);
        }
    }
}

void Buffer::WriteFPoint(const TPoint<float>& point) {
    WriteDouble(point.x);
    WriteDouble(point.y);
}

void Buffer::WriteString(const std::string& text) {
    const int count = static_cast<int>(std::min<size_t>(text.size(), kMaxStringCount));
    WriteShort(static_cast<short>(count));
    WriteBytes(reinterpret_cast<const unsigned char*>(text.data()), count);
}

void Buffer::WriteUTF8String(const std::wstring& text) {
    if (mWriteBitPos % 8 != 0) {
        mWriteBitPos = ClampBitPos(int64_t(GetCurrWriteBytePos()) * 8);
    }
    const size_t count = std::min<size_t>(text.size(), kMaxStringCount);
    WriteShort(static_cast<short>(count));
    const std::string bytes = WStringToUTF8String(text.substr(0, count));
    WriteBytes(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

void Buffer::WriteViloString(const ViloString& text) {
    const size_t count = std::min<size_t>(text.size(), kMaxStringCount);
    WriteShort(static_cast<short>(count));
    std::vector<unsigned char> bytes(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t code = static_cast<uint32_t>(text[i]);
        for (int b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = static_cast<unsigned char>(code >> (8 * b));
        }
    }
    WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
}

void Buffer::WriteLine(const std::string& text) {
    std::string line = text + "\r\n";
    WriteBytes(reinterpret_cast<const unsigned char*>(line.data()), static_cast<int>(line.size()));
}

void Buffer::WriteBuffer(const std::vector<unsigned char>& data) {
    const int len = static_cast<int>(std::min<size_t>(data.size(), kMaxBytes));
    WriteLong(len);
    WriteBytes(data.data(), len);
}

void Buffer::WriteBuffer(const Buffer& other) {
    WriteBuffer(other.mData);
}

// ---------------------------------------------------------------------------
// Reading

void Buffer::ReadBytes(unsigned char* out, int len) const {
    if (len <= 0) {
        return;
    }
    // A byte at bit p is readable while byte (p + 7) / 8 exists: an unaligned
    // byte needs the byte after the one it starts in.
    const int64_t firstMissing = (int64_t(mReadBitPos) + 7) / 8;
    const int64_t readable = std::max<int64_t>(0, int64_t(mData.size()) - firstMissing);
    const int count = static_cast<int>(std::min<int64_t>(len, readable));
    const size_t first = static_cast<size_t>(mReadBitPos / 8);
    const int shift = mReadBitPos % 8;
    if (shift == 0) {
        if (count > 0) {
            std::memcpy(out, mData.data() + first, count);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            out[i] = static_cast<unsigned char>((mData[first + i] >> shift) | (mData[first + i + 1] << (8 - shift)));
        }
    }
    std::memset(out + count, 0, len - count);
    mReadBitPos += count * 8;
}

// A template on the field size: a field on a byte boundary is then one load
// on a little-endian processor.
template <int kBytes>
uint64_t Buffer::ReadLittleEndian() const {
    uint64_t value = 0;
    // The common case, a field whose bytes all exist, is read in place.
    const size_t first = static_cast<size_t>(mReadBitPos / 8);
    const int shift = mReadBitPos % 8;
    if (first + kBytes + (shift != 0 ? 1 : 0) <= mData.size()) {
        const unsigned char* p = mData.data() + first;
        if (shift == 0 && std::endian::native == std::endian::little) {
            std::memcpy(&value, p, kBytes);
        } else if (shift == 0) {
            for (int i = kBytes - 1; i >= 0; --i) {
                value = (value << 8) | p[i];
            }
        } else {
            for (int i = kBytes - 1; i >= 0; --i) {
                value = (value << 8) | (((p[i] >> shift) | (p[i + 1] << (8 - shift))) & 0xFF);
            }
        }
        mReadBitPos += kBytes * 8;
        return value;
    }
    unsigned char bytes[kBytes];
    ReadBytes(bytes, kBytes);
    for (int i = kBytes - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

int Buffer::CheckedCount(int count, int unitBytes) const {
    if (count < 0 || count > GetBytesAvailable() / unitBytes) {
        mReadBitPos = std::max(mReadBitPos, mDataBitSize);
        return -1;
    }
    return count;
}

unsigned char Buffer::ReadByte() const {
    return static_cast<unsigned char>(ReadLittleEndian<1>());
}

bool Buffer::ReadBoolean() const {
    return ReadByte() != 0;
}

signed char Buffer::ReadInt8() const {
    return static_cast<signed char>(ReadByte());
}

short Buffer::ReadShort() const {
    return static_cast<short>(ReadLittleEndian<2>());
}

short Buffer::ReadInt16() const {
    return ReadShort();
}

int Buffer::ReadLong() const {
    return static_cast<int>(static_cast<uint32_t>(ReadLittleEndian<4>()));
}

long Buffer::ReadInt32() const {
    return static_cast<long>(ReadLittleEndian<4>());
}

long long Buffer::ReadInt64() const {
    return static_cast<long long>(ReadLittleEndian<8>());
}

unsigned long long Buffer::ReadUnsignedLongLong() const {
    return ReadLittleEndian<8>();
}

float Buffer::ReadFloat() const {
    return std::bit_cast<float>(static_cast<uint32_t>(ReadLittleEndian<4>()));
}

double Buffer::ReadDouble() const {
    return std::bit_cast<double>(ReadLittleEndian<8>());
}

ViloTransform2D Buffer::ReadTransform2D() const {
    ViloTransform2D transform;
    for (auto& row : transform.m) {
        for (float& element : row) {
            element = ReadFloat();
        }
    }
    return transform;
}

TPoint<float> Buffer::ReadFPoint() const {
    const double x = ReadDouble();
    const double y = ReadDouble();
    return TPoint<float>(static_cast<float>(x), static_cast<float>(y));
}

std::string Buffer::ReadString() const {
    const int count = CheckedCount(ReadShort(), 1);
    if (count <= 0) {
        return std::string();
    }
    std::string text(count, '\0');
    ReadBytes(reinterpret_cast<unsigned char*>(text.data()), count);
    return text;
}

ViloString Buffer::ReadViloString() const {
    const int count = CheckedCount(ReadShort(), 4);
    ViloString text;
    if (count <= 0) {
        return text;
    }
    std::vector<unsigned char> bytes(count * 4);
    ReadBytes(bytes.data(), count * 4);
    text.resize(count);
    for (int i = 0; i < count; ++i) {
        const unsigned char* b = &bytes[i * 4];
        text[i] = static_cast<wchar_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    return text;
}

std::wstring Buffer::ReadUTF8String() const {
    if (mReadBitPos % 8 != 0) {
        mReadBitPos = ClampBitPos(int64_t(GetCurrReadBytePos()) * 8);
    }
    // Every character takes at least one byte.
    const int count = CheckedCount(ReadShort(), 1);
    std::wstring text;
    if (count <= 0) {
        return text;
    }
    text.reserve(count);
    const char* p = reinterpret_cast<const char*>(mData.data()) + mReadBitPos / 8;
    int left = (mDataBitSize - mReadBitPos) / 8;
    while (left > 0 && static_cast<int>(text.size()) < count) {
        // A plain ASCII byte, the usual character of a saved text, is taken
        // as it is, without a call to the decoder.
        if (static_cast<unsigned char>(*p) < 0x80) {
            text.push_back(static_cast<wchar_t>(*p++));
            --left;
            mReadBitPos += 8;
            continue;
        }
        wchar_t c;
        const int used = GetNextUTF8CharFromStream(&p, left, &c);
        if (used == 0) {
            break;
        }
        text.push_back(c);
        left -= used;
        mReadBitPos += used * 8;
    }
    return text;
}

std::wstring Buffer::UTF8ToWideString() const {
    std::wstring text;
    int left = GetDataLen();
    text.reserve(left);
    const char* p = reinterpret_cast<const char*>(mData.data());
    bool first = true;
    wchar_t c;
    while (left > 0) {
        const int used = GetNextUTF8CharFromStream(&p, left, &c);
        if (used == 0) {
            break;
        }
        // A byte-order mark is dropped only as the first character.
        if (!(first && c == 0xFEFF)) {
            text.push_back(c);
        }
        first = false;
        left -= used;
    }
    return text;
}

void Buffer::ReadBuffer(std::vector<unsigned char>* out) const {
    out->clear();
    const int len = CheckedCount(ReadLong(), 1);
    if (len <= 0) {
        return;
    }
    out->resize(len);
    ReadBytes(out->data(), len);
}

void Buffer::ReadBuffer(Buffer* out) const {
    ReadBuffer(&out->mData);
    out->mDataBitSize = static_cast<int>(out->mData.size()) * 8;
}

} // namespace Vilo
