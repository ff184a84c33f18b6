#pragma once

// The framework's printf engine. One grammar serves narrow and wide formats:
// the C conversions with extra flags ('^' digit groups, '~' byte swap, '\''
// quoting, ',' thousands separators) and conversions (b, B, m), positional
// and silent arguments ("%{1:s}", "%{@0:d}"), comments ("%{-note-}") and
// named handlers ("%{switch:one|many}") registered at run time.
//
// A pre-scan records which arguments each argument index reads, then a
// render pass writes the text; a short format of texts and native
// conversions is read once for both, and one of plain conversions only
// needs no pre-scan (they read the arguments in order). The argument list
// passed in is never consumed (each cursor is a copy), so the same va_list
// may be formatted again.

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace xprintf {

// The sink every conversion writes to.
template <class C>
class TBufferWriter {
public:
    // Appends one character; the result tells whether there is still room.
    virtual bool BufferWriteChar(C c) = 0;
    // Appends up to count characters of s (0: up to its terminating 0);
    // the result is how many were accepted.
    virtual int BufferWriteString(const C* s, int count) = 0;
    // Appends the count characters of s, none of them 0 (so the writer
    // need not look for one); the result is as BufferWriteString's.
    virtual int BufferWriteText(const C* s, int count) = 0;
    // Writes the terminating 0 where the output ends, if it fits.
    virtual void BufferTerminate() = 0;
    virtual const C* BufferGetString() = 0;
    virtual int BufferGetPosition() const = 0;
    virtual bool BufferIsFull() const = 0;

protected:
    ~TBufferWriter() = default;
};

template <class C>
struct TTypeTraits {
    static const C* GetEmptyString();
};

// The length of s up to its terminating 0, and at most count (0: no limit).
template <class C>
int TextLength(const C* s, int count) {
    if (count == 0)
        return static_cast<int>(std::char_traits<C>::length(s));
    // Most pieces are a few characters: counted in place, without a call.
    if (count <= 32) {
        int length = 0;
        while (length < count && s[length] != 0)
            ++length;
        return length;
    }
    const C* end = std::char_traits<C>::find(s, static_cast<size_t>(count), C());
    return end ? static_cast<int>(end - s) : count;
}

// What a writer's BufferWriteString reports after storing stored characters
// where room were left: each character counts but the one that fills the
// writer (BufferWriteChar's answer for it is false).
inline int AcceptedCount(int stored, int room) {
    return stored == 0 ? 0 : stored == room ? stored - 1 : stored;
}

// Discards everything.
template <class C>
class TNullBufferWriter final : public TBufferWriter<C> {
public:
    static TNullBufferWriter& GetInstance();

    bool BufferWriteChar(C) override { return false; }
    int BufferWriteString(const C*, int) override { return 0; }
    int BufferWriteText(const C*, int) override { return 0; }
    void BufferTerminate() override {}
    const C* BufferGetString() override { return TTypeTraits<C>::GetEmptyString(); }
    int BufferGetPosition() const override { return 0; }
    bool BufferIsFull() const override { return false; }
};

// Writes into a caller's array of mCapacity characters (0: no limit). The
// character that fills the array is stored; a full array gets no terminator.
template <class C>
class TMemBufferWriter final : public TBufferWriter<C> {
public:
    TMemBufferWriter(C* buffer, int capacity) : mBuffer(buffer), mCapacity(capacity) {}

    bool BufferWriteChar(C c) override {
        if (BufferIsFull())
            return false;
        mBuffer[mPosition++] = c;
        return !BufferIsFull();
    }
    int BufferWriteString(const C* s, int count) override { return BufferWriteText(s, TextLength(s, count)); }
    int BufferWriteText(const C* s, int count) override {
        const int room = mCapacity == 0 ? INT_MAX - mPosition : mCapacity - mPosition;
        const int stored = std::min(count, room);
        std::char_traits<C>::copy(mBuffer + mPosition, s, static_cast<size_t>(stored));
        mPosition += stored;
        return AcceptedCount(stored, room);
    }
    void BufferTerminate() override {
        if (mCapacity == 0 || mPosition < mCapacity)
            mBuffer[mPosition] = 0;
    }
    const C* BufferGetString() override {
        BufferTerminate();
        return mBuffer;
    }
    int BufferGetPosition() const override { return mPosition; }
    bool BufferIsFull() const override { return mCapacity != 0 && mPosition >= mCapacity; }

private:
    C* mBuffer;
    int32_t mCapacity;
    int32_t mPosition = 0;
};

// A position in the variadic arguments of a call, or no position (invalid).
// Copies are independent positions.
class CVaList {
public:
    CVaList() = default;
    explicit CVaList(va_list args) : mValid(true) { va_copy(mArgs, args); }
    CVaList(const CVaList& other) { *this = other; }
    CVaList& operator=(const CVaList& other) {
        if (this == &other)
            return *this;
        Invalidate();
        if (other.mValid) {
            va_copy(mArgs, other.mArgs);
            mValid = true;
        }
        return *this;
    }
    ~CVaList() { Invalidate(); }

    bool IsValid() const { return mValid; }
    // Stores a copy of the position in target, which the caller releases
    // with va_end. Only for a valid cursor.
    void CopyTo(va_list& target) const { va_copy(target, mArgs); }
    void Invalidate() {
        if (mValid)
            va_end(mArgs);
        mValid = false;
    }
    // Reads the next argument as T (int, long long, double or a pointer);
    // T{} on an invalid cursor.
    template <class T>
    T Arg() {
        return mValid ? va_arg(mArgs, T) : T{};
    }

private:
    mutable va_list mArgs;
    bool mValid = false;
};

// What one argument is read as.
enum class EArgKind : uint8_t { kInt, kInt64, kDouble, kString, kWString, kPointer };

// A handler writes the text of a "%{name:spec}" directive. It reads its
// arguments from the cursor in order; spec is a scratch copy it may change.
// Its registered argument size tells the pre-scan what it reads: 8 is one
// 64-bit integer or pointer, any other multiple of 4 that many 32-bit ints.
template <class C>
using THandler = void (*)(TBufferWriter<C>* writer, const C* name, CVaList& args, C* spec);

constexpr int kMaxHandlerName = 55;
constexpr int kMaxHandlerArgSize = 56;

template <class C>
struct THandlerEntry {
    C mName[kMaxHandlerName + 1];
    THandler<C> mHandler;
    int32_t mArgSize;
};

// Appends a handler to the registry of its character type. Safe while other
// threads format. False (nothing registered) when the name is empty or
// longer than 55 characters, the size is not a multiple of 4 from 0 to 56,
// or the registry is full.
bool RegisterHandler(const char* name, THandler<char> handler, int argSize);
bool RegisterHandler(const wchar_t* name, THandler<wchar_t> handler, int argSize);

// Where a format comes from. A data format (a localised text, anything not
// written in the program) may not store through "%n" nor register handlers
// ("%{register:...}"): such a format renders nothing and gives 0.
enum class EFormatSource { kProgram, kData };

// The engine over any writer (null: the null writer). Result: characters
// written; -1 when the writer filled up; 0 when the pre-scan failed (an
// index gap, an unknown directive name, a refused element).
int xviprintf(TBufferWriter<char>* writer, const char* format, va_list args,
              EFormatSource source = EFormatSource::kProgram);
int wxviprintf(TBufferWriter<wchar_t>* writer, const wchar_t* format, va_list args,
               EFormatSource source = EFormatSource::kProgram);

// Formats into buffer through a writer of capacity count (0: no limit); a
// null buffer discards the output. Program formats only.
int xsnprintf(char* buffer, size_t count, const char* format, ...);
int xvsnprintf(char* buffer, size_t count, const char* format, va_list args);
int wxsnprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
int wxvsnprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);

// True when a data format (a translation) may be formatted with the
// arguments of the reference format (the program's default text): it passes
// the data checks, and every argument index it uses is read by the
// reference as the same kinds.
bool FormatArgsCompatible(const char* reference, const char* candidate);
bool FormatArgsCompatible(const wchar_t* reference, const wchar_t* candidate);

// Digits of value in base (2 to 36), most significant first, '0'-'9' then
// 'a'-'z', zero-terminated, after a '-' when negative is set. buffer needs
// 66 characters. Returns the length.
template <class C>
int XTOSTRING64(unsigned long long value, C* buffer, int base, bool negative);

} // namespace xprintf
