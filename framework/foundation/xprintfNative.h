#pragma once

// One native conversion of the printf engine ("%-8.3f", or a directive named
// by a conversion character): parsing its flags, width and precision, and
// rendering the value.
// Internal to the engine.

#include "framework/foundation/xprintf.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace xprintf {

enum ENativeFlag : unsigned {
    kFlagLeft = 0x1,   // '-'
    kFlagPlus = 0x2,   // '+'
    kFlagZero = 0x4,   // '0'
    kFlagSpace = 0x8,  // ' '
    kFlagAlt = 0x10,   // '#'
    kFlagGroup = 0x20, // '^': an int argument gives a digit group size
    kFlagSwap = 0x40,  // '~': byte swap
    kFlagQuote = 0x80, // '\''
    kFlagComma = 0x100 // ',': thousands separators
};

struct NativeSpec {
    unsigned mFlags = 0;
    int mWidth = 0;         // when mWidthArg is clear
    int mPrecision = -1;    // -1: none; when mPrecisionArg is clear
    bool mWidthArg = false; // '*': an int argument gives the width
    bool mPrecisionArg = false;
    bool mI64 = false;
    wchar_t mConversion = 0;
};

// True for the conversion characters c C d i o u x X e E f g G n p s S b B m.
bool IsNativeType(wchar_t c);

// Reads flags, width, precision and "I64" from p; returns the first
// character after them (the conversion character in a format).
template <class C>
const C* ReadNativeFormatSpecs(const C* p, NativeSpec& spec);

// True for every character ReadNativeFormatSpecs may read (and some more).
bool MayBeInNativeFormatSpecs(wchar_t c);

// The kinds of the arguments the conversion reads, in order: the '*'
// width, the ".*" precision, the '^' group size of an integer conversion,
// then the value. Returns how many (at most 4).
int ReadNativeFormatSpecsArgSize(const NativeSpec& spec, bool wide, EArgKind* kinds);

// Writes to the writer until it refuses a character, then drops the rest.
// Characters are gathered kPending at a time and handed over as one text
// (the writer takes them as it would take them one by one); Flush, the
// position and the destructor hand over what is gathered. No conversion
// writes a 0 (a 0 character shows as nothing), so every text handed over is
// its whole length.
template <class C>
class Out {
public:
    explicit Out(TBufferWriter<C>* writer) : mWriter(writer) {}
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;
    ~Out() { Flush(); }

    template <class T>
    void Put(T c) {
        if (mUsed == kPending)
            Flush();
        mPending[mUsed++] = static_cast<C>(c);
    }
    // Most conversions fill nothing: that costs no call.
    void Fill(char c, long long count) {
        if (count > 0)
            FillRun(c, count);
    }
    void FillRun(char c, long long count) {
        while (count > 0 && mOpen) {
            const int n = static_cast<int>(std::min<long long>(count, kPending - mUsed));
            std::fill(mPending + mUsed, mPending + mUsed + n, static_cast<C>(c));
            mUsed += n;
            count -= n;
            if (mUsed == kPending)
                Flush();
        }
    }
    // The text holds no 0 within length.
    void Text(const C* text, size_t length) {
        if (length <= static_cast<size_t>(kPending - mUsed)) {
            std::char_traits<C>::copy(mPending + mUsed, text, length);
            mUsed += static_cast<int>(length);
            return;
        }
        Flush();
        if (mOpen && length > 0)
            mOpen = mWriter->BufferWriteText(text, static_cast<int>(length)) == static_cast<int>(length) &&
                    !mWriter->BufferIsFull();
    }
    // Narrow text (digits, signs) into a wide writer.
    template <class T, class = std::enable_if_t<!std::is_same_v<T, C>>>
    void Text(const T* text, size_t length) {
        for (size_t i = 0; i < length && mOpen; ++i)
            Put(text[i]);
    }
    void Flush() {
        if (mOpen && mUsed > 0)
            mOpen = mWriter->BufferWriteText(mPending, mUsed) == mUsed && !mWriter->BufferIsFull();
        mUsed = 0;
    }
    // Whether the writer took everything handed over so far.
    bool IsOpen() const { return mOpen; }
    int Position() {
        Flush();
        return mWriter->BufferGetPosition();
    }

private:
    static constexpr int kPending = 64;

    TBufferWriter<C>* mWriter;
    bool mOpen = true;
    int mUsed = 0;
    C mPending[kPending];
};

// Renders the conversion, reading exactly the arguments listed above.
template <class C>
void RenderNative(Out<C>& out, CVaList& args, const NativeSpec& spec);
template <class C>
void HandleNativeType(TBufferWriter<C>* writer, CVaList& args, const NativeSpec& spec);

} // namespace xprintf
