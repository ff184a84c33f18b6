// GIF decoding: the first image of a GIF87a or GIF89a file, with its LZW
// data decoded by our own decoder. Every size, code and index read from the
// file is checked before use: corrupt data ends the decode, and never makes
// it read or write outside its tables or the input.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "framework/graphics/ImageLibDecode.h"

namespace ImageLib::Detail {

namespace {

constexpr int kMaxCodes = 4096;
constexpr size_t kStackSize = kMaxCodes + 1;

// Reads bytes and GIF data sub-blocks from memory.
class GifReader {
public:
    GifReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool AtEnd() const { return mPos >= mSize; }
    size_t Position() const { return mPos; }

    // The next byte, or -1 at the end.
    int Byte() { return mPos < mSize ? mData[mPos++] : -1; }
    // A little-endian 16-bit number, or -1 when the input ends first.
    int Word() {
        int low = Byte();
        int high = Byte();
        return low < 0 || high < 0 ? -1 : low | high << 8;
    }
    bool Skip(size_t count) {
        if (mSize - mPos < count) {
            mPos = mSize;
            return false;
        }
        mPos += count;
        return true;
    }

    // One data sub-block into out (256 bytes): returns the number of bytes
    // read, 0 for the terminating empty block and at the end of the input. A
    // block cut short by the end of the input gives what is there.
    int ReadBlobBlock(uint8_t* out) {
        int length = Byte();
        if (length <= 0) return 0;
        size_t count = std::min(size_t(length), mSize - mPos);
        std::memcpy(out, mData + mPos, count);
        mPos += count;
        return int(count);
    }

    // A colour table of 2^(bits + 1) RGB triples into a 256-entry table of
    // opaque pixels; false when the input ends first.
    bool ColourTable(int bits, std::array<uint32_t, 256>& table) {
        size_t entries = size_t(1) << (bits + 1);
        if (mSize - mPos < entries * 3) return false;
        for (size_t i = 0; i < entries; ++i, mPos += 3)
            table[i] = 0xFF000000u | uint32_t(mData[mPos]) << 16 | uint32_t(mData[mPos + 1]) << 8 | mData[mPos + 2];
        return true;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// The LZW decoder of one image's data, handing out one palette index at a time.
class LzwDecoder {
public:
    LzwDecoder(GifReader& reader, int minCodeSize) : mReader(reader) {
        mClear = 1 << minCodeSize;
        mEnd = mClear + 1;
        mStartCodeSize = minCodeSize + 1;
        Reset();
        for (int i = 0; i < mClear; ++i) mSuffix[size_t(i)] = uint8_t(i);
    }

    // The next index, or -1 when the data ends (normally or corrupt).
    int Next() {
        while (mStackTop == 0) {
            if (mDone || !Step()) {
                mDone = true;
                return -1;
            }
        }
        return mStack[--mStackTop];
    }

private:
    void Reset() {
        mCodeSize = mStartCodeSize;
        mMask = (1 << mCodeSize) - 1;
        mNext = mClear + 2;
        mPrevious = -1;
    }

    bool Push(int value) {
        if (mStackTop >= kStackSize) return false;
        mStack[mStackTop++] = uint8_t(value);
        return true;
    }

    // Reads the next code; false when the sub-blocks run out.
    bool ReadCode(int& code) {
        while (mBitCount < mCodeSize) {
            if (mBlockPos >= mBlockLength) {
                mBlockLength = mReader.ReadBlobBlock(mBlock.data());
                mBlockPos = 0;
                if (mBlockLength == 0) return false;
            }
            mAccumulator |= uint32_t(mBlock[size_t(mBlockPos++)]) << mBitCount;
            mBitCount += 8;
        }
        code = int(mAccumulator & uint32_t(mMask));
        mAccumulator >>= mCodeSize;
        mBitCount -= mCodeSize;
        return true;
    }

    // Decodes one code onto the stack; false when the decode ends.
    bool Step() {
        int code;
        if (!ReadCode(code) || code > mNext || code == mEnd) return false;
        if (code == mClear) {
            Reset();
            return true;
        }
        if (mPrevious < 0) {
            // The first code after a clear must be a plain index.
            if (code > mClear) return false;
            mPrevious = mFirst = code;
            return Push(mSuffix[size_t(code)]);
        }
        int thisCode = code;
        if (code >= mNext) {
            if (!Push(mFirst)) return false;
            code = mPrevious;
        }
        while (code >= mClear) {
            if (!Push(mSuffix[size_t(code)])) return false;
            code = mPrefix[size_t(code)];
        }
        mFirst = mSuffix[size_t(code)];
        if (mNext >= kMaxCodes) return false;
        if (!Push(mFirst)) return false;
        mPrefix[size_t(mNext)] = uint16_t(mPrevious);
        mSuffix[size_t(mNext)] = uint8_t(mFirst);
        ++mNext;
        if ((mNext & mMask) == 0 && mNext < kMaxCodes) {
            ++mCodeSize;
            mMask += mNext;
        }
        mPrevious = thisCode;
        return true;
    }

    GifReader& mReader;
    int mClear = 0, mEnd = 0, mStartCodeSize = 0;
    int mCodeSize = 0, mMask = 0, mNext = 0, mPrevious = -1, mFirst = 0;
    std::array<uint16_t, kMaxCodes> mPrefix{};
    std::array<uint8_t, kMaxCodes> mSuffix{};
    std::array<uint8_t, kStackSize> mStack{};
    size_t mStackTop = 0;
    std::array<uint8_t, 256> mBlock{};
    int mBlockLength = 0, mBlockPos = 0;
    uint32_t mAccumulator = 0;
    int mBitCount = 0;
    bool mDone = false;
};

// The rows in decoding order: straight down, or the four interlace passes.
template <class F>
void ForEachRow(int height, bool interlaced, F&& row) {
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            if (!row(y)) return;
        return;
    }
    static const int kStart[] = {0, 4, 2, 1};
    static const int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            if (!row(y)) return;
}

} // namespace

Image* DecodeGIF(const uint8_t* data, size_t size, size_t& consumed, const std::string& name) {
    GifReader in(data, size);
    if (size < 6 || (std::memcmp(data, "GIF87", 5) != 0 && std::memcmp(data, "GIF89", 5) != 0)) {
        SetLoadError(name, "not a GIF file");
        return nullptr;
    }
    in.Skip(6);
    // Missing colour tables and indices past a table's end read as transparent black.
    std::array<uint32_t, 256> globalTable{};
    in.Skip(4); // screen width and height
    int packed = in.Byte();
    in.Skip(2); // background index, aspect
    if (packed < 0 || ((packed & 0x80) && !in.ColourTable(packed & 7, globalTable))) {
        SetLoadError(name, "truncated GIF header");
        return nullptr;
    }

    int transparent = -1;
    for (;;) {
        int block = in.Byte();
        if (block < 0 || block == 0x3B) {
            SetLoadError(name, "GIF holds no image");
            return nullptr;
        }
        if (block == 0x2C) break;
        if (block != 0x21) continue;
        int label = in.Byte();
        std::array<uint8_t, 256> sub{};
        int flags = -1, index = -1;
        while (int length = in.ReadBlobBlock(sub.data())) {
            if (label != 0xF9) continue;
            // The last non-empty sub-block holds the flags and the index.
            flags = length >= 4 ? sub[0] : -1;
            index = length >= 4 ? sub[3] : -1;
        }
        if (flags >= 0 && (flags & 1)) transparent = index;
    }

    in.Skip(4); // left, top
    int width = in.Word();
    int height = in.Word();
    int imagePacked = in.Byte();
    if (imagePacked < 0) {
        SetLoadError(name, "truncated GIF image descriptor");
        return nullptr;
    }
    std::array<uint32_t, 256> localTable{};
    const std::array<uint32_t, 256>* table = &globalTable;
    if (imagePacked & 0x80) {
        if (!in.ColourTable(imagePacked & 7, localTable)) {
            SetLoadError(name, "truncated GIF colour table");
            return nullptr;
        }
        table = &localTable;
    }
    if (width <= 0 || height <= 0) {
        SetLoadError(name, "GIF image of size 0");
        return nullptr;
    }
    int minCodeSize = in.Byte();
    if (minCodeSize < 2 || minCodeSize > 11) {
        SetLoadError(name, "bad LZW code size " + std::to_string(minCodeSize));
        return nullptr;
    }
    Image* image = NewImage(width, height, name);
    if (!image) return nullptr;

    // The decoder's tables are large; keep them off the stack.
    auto lzw = std::make_unique<LzwDecoder>(in, minCodeSize);
    uint32_t* bits = image->GetBits();
    ForEachRow(height, (imagePacked & 0x40) != 0, [&](int y) {
        uint32_t* row = bits + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            int index = lzw->Next();
            if (index < 0) return false; // the data ended: the rest stays transparent
            row[x] = index == transparent ? 0 : (*table)[size_t(index)];
        }
        return true;
    });
    consumed = in.Position();
    return image;
}

} // namespace ImageLib::Detail
