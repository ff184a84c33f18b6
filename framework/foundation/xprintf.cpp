// The printf engine's driver: the format grammar, the pre-scan that finds
// where every argument index starts, the render pass, and the handler
// registries.

#include "framework/foundation/xprintf.h"

#include "framework/foundation/Common.h"
#include "framework/foundation/xprintfNative.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <type_traits>

namespace xprintf {

namespace {

constexpr int kMaxIndices = 256; // argument indices 0 to 255
constexpr int kMaxText = 255;    // longest directive name or spec
constexpr int kMaxKinds = kMaxHandlerArgSize / 4;
constexpr int kFallbackText = 1024; // a narrow handler's text reached from a wide format

// ---- Handler registries ----

// Append-only and fixed in size, so readers need no lock: an entry is
// written before the count that publishes it.
template <class C>
struct HandlerRegistry {
    static constexpr int kCapacity = 64;
    std::mutex mMutex;
    THandlerEntry<C> mEntries[kCapacity] = {};
    std::atomic<int> mCount{0};
};

template <class C>
HandlerRegistry<C>& Registry() {
    static HandlerRegistry<C> registry;
    return registry;
}

template <class C>
C FoldCase(C c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<C>(c - 'A' + 'a') : c;
}

template <class C, class D>
bool EqualNoCase(const C* a, const D* b) {
    for (; *a && *b; ++a, ++b) {
        if (FoldCase(*a) != static_cast<C>(FoldCase(*b)))
            return false;
    }
    return *a == 0 && *b == 0;
}

template <class C>
const THandlerEntry<C>* FindHandler(const C* name) {
    HandlerRegistry<C>& registry = Registry<C>();
    const int count = registry.mCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (EqualNoCase(registry.mEntries[i].mName, name))
            return &registry.mEntries[i];
    }
    return nullptr;
}

template <class C>
bool Register(const C* name, THandler<C> handler, int argSize) {
    size_t length = 0;
    while (name[length] != 0)
        ++length;
    if (length == 0 || length > kMaxHandlerName || !handler || argSize < 0 || argSize > kMaxHandlerArgSize ||
        argSize % 4 != 0)
        return false;
    HandlerRegistry<C>& registry = Registry<C>();
    std::lock_guard<std::mutex> lock(registry.mMutex);
    const int count = registry.mCount.load(std::memory_order_relaxed);
    if (count == HandlerRegistry<C>::kCapacity)
        return false;
    THandlerEntry<C>& entry = registry.mEntries[count];
    for (size_t i = 0; i <= length; ++i)
        entry.mName[i] = name[i];
    entry.mHandler = handler;
    entry.mArgSize = argSize;
    registry.mCount.store(count + 1, std::memory_order_release);
    return true;
}

// Wide text to multibyte text of at most capacity - 1 bytes; false when a
// character does not convert or the text does not fit.
bool ToMultibyte(const wchar_t* in, char* out, size_t capacity) {
    std::mbstate_t state{};
    size_t used = 0;
    char bytes[MB_LEN_MAX];
    for (; *in; ++in) {
        const size_t n = std::wcrtomb(bytes, *in, &state);
        if (n == static_cast<size_t>(-1) || used + n >= capacity)
            return false;
        for (size_t i = 0; i < n; ++i)
            out[used++] = bytes[i];
    }
    out[used] = 0;
    return true;
}

// The handler a directive name calls: one of the format's own character
// type, or for a wide format a narrow one (the fallback).
template <class C>
struct FoundHandler {
    const THandlerEntry<C>* own = nullptr;
    const THandlerEntry<char>* narrow = nullptr;
    char narrowName[kFallbackText + 1];

    explicit FoundHandler(const C* name) {
        own = FindHandler(name);
        if constexpr (std::is_same_v<C, wchar_t>) {
            if (!own && ToMultibyte(name, narrowName, sizeof(narrowName)))
                narrow = FindHandler<char>(narrowName);
        }
    }
    int ArgSize() const { return own ? own->mArgSize : narrow ? narrow->mArgSize : -1; }
};

// ---- The grammar ----

enum class EElement { kText, kNative, kHandler, kRegister, kEnd, kError };

template <class C>
bool IsDigit(C c) {
    return c >= '0' && c <= '9';
}

// Reads a format element by element. The pre-scan and the render pass read
// the same format with it, so both see the same elements and indices.
template <class C>
class FormatReader {
public:
    explicit FormatReader(const C* format) : mPos(format) {}

    EElement Next() {
        for (;;) {
            const C* p = mPos;
            if (*p == 0)
                return EElement::kEnd;
            if (*p != '%') {
                const C* q = p;
                while (*q != 0 && *q != '%')
                    ++q;
                return Text(p, q - p, q);
            }
            if (p[1] == '%')
                return Text(p + 1, 1, p + 2);
            if (p[1] == '{' && p[2] == '-') {
                const C* q = p + 3;
                while (*q != 0 && !(q[0] == '-' && q[1] == '}'))
                    ++q;
                mPos = *q != 0 ? q + 2 : q; // an open comment runs to the end
                continue;
            }
            if (p[1] == '{') {
                const C* end = p + 2;
                while (*end != 0 && *end != '}')
                    ++end;
                mPos = *end != 0 ? end + 1 : end;
                return Directive(p + 2, end);
            }
            mNative = NativeSpec{};
            const C* q = ReadNativeFormatSpecs(p + 1, mNative);
            if (*q == 0) { // the format ends inside the conversion: formatting ends
                mPos = q;
                return EElement::kEnd;
            }
            mNative.mConversion = static_cast<wchar_t>(*q);
            mPos = q + 1;
            mSilent = false;
            if (mRunning >= kMaxIndices)
                return EElement::kError;
            mIndex = mRunning++;
            return EElement::kNative;
        }
    }

    // Of the element just read.
    const C* mText = nullptr;
    int mTextLength = 0;
    int mIndex = 0;
    bool mSilent = false;
    NativeSpec mNative;
    C mName[kMaxText + 1];
    C mSpec[kMaxText + 1]; // a handler may change it; the next read rebuilds it

private:
    EElement Text(const C* text, ptrdiff_t length, const C* next) {
        mText = text;
        mTextLength = static_cast<int>(length);
        mPos = next;
        return EElement::kText;
    }

    static const C* Find(const C* from, const C* end, C c) {
        while (from < end && *from != c)
            ++from;
        return from;
    }

    // [['@'] index ':'] name [':' spec]
    EElement Directive(const C* b, const C* end) {
        mSilent = false;
        int index = mRunning;
        if (b < end && (IsDigit(*b) || *b == '@')) {
            if (*b == '@') {
                mSilent = true;
                ++b;
            }
            const C* colon = Find(b, end, ':');
            if (colon == end)
                return EElement::kError;
            index = 0;
            for (; b < colon && IsDigit(*b); ++b) {
                index = index * 10 + (*b - '0');
                if (index >= kMaxIndices)
                    return EElement::kError;
            }
            b = colon + 1;
        }
        if (index >= kMaxIndices)
            return EElement::kError;
        const C* colon = Find(b, end, ':');
        const C* spec = colon < end ? colon + 1 : end;
        if (colon - b > kMaxText || end - spec > kMaxText)
            return EElement::kError;
        std::char_traits<C>::copy(mName, b, static_cast<size_t>(colon - b));
        mName[colon - b] = 0;
        std::char_traits<C>::copy(mSpec, spec, static_cast<size_t>(end - spec));
        mSpec[end - spec] = 0;
        mIndex = index;
        mRunning = index + 1;

        if (colon - b == 1 && IsNativeType(static_cast<wchar_t>(mName[0]))) {
            mNative = NativeSpec{};
            ReadNativeFormatSpecs(mSpec, mNative);
            mNative.mConversion = static_cast<wchar_t>(mName[0]);
            return EElement::kNative;
        }
        return EqualNoCase(mName, "register") ? EElement::kRegister : EElement::kHandler;
    }

    const C* mPos;
    int mRunning = 0;
};

// ---- Pre-scan ----

struct ArgEntry {
    bool closed;
    uint8_t count;
    EArgKind kinds[kMaxKinds];

    bool operator==(const ArgEntry& other) const {
        if (closed != other.closed || count != other.count)
            return false;
        for (int i = 0; i < count; ++i) {
            if (kinds[i] != other.kinds[i])
                return false;
        }
        return true;
    }
};

// What each argument index reads. Entries [0, mSize) are in use; an entry
// stays open until an element records its arguments.
struct ArgTable {
    ArgEntry mEntries[kMaxIndices];
    int mSize = 0;

    void Touch(int index) {
        while (mSize <= index)
            mEntries[mSize++] = ArgEntry{false, 0, {}};
    }
    // False when the index was already recorded with other kinds: the same
    // argument cannot be read as two different types.
    bool Record(int index, const EArgKind* kinds, int count) {
        Touch(index);
        ArgEntry entry{true, static_cast<uint8_t>(count), {}};
        for (int i = 0; i < count; ++i)
            entry.kinds[i] = kinds[i];
        ArgEntry& slot = mEntries[index];
        if (slot.closed)
            return slot == entry;
        slot = entry;
        return true;
    }
    bool Complete() const {
        for (int i = 0; i < mSize; ++i) {
            if (!mEntries[i].closed)
                return false;
        }
        return true;
    }
};

template <class C>
bool Scan(const C* format, EFormatSource source, ArgTable& table) {
    constexpr bool kWide = std::is_same_v<C, wchar_t>;
    const bool fromData = source == EFormatSource::kData;
    FormatReader<C> reader(format);
    EArgKind kinds[kMaxKinds];
    for (;;) {
        switch (reader.Next()) {
        case EElement::kEnd:
            return table.Complete();
        case EElement::kError:
            return false;
        case EElement::kText:
            break;
        case EElement::kNative: {
            if (fromData && reader.mNative.mConversion == 'n')
                return false;
            const int count = ReadNativeFormatSpecsArgSize(reader.mNative, kWide, kinds);
            if (!table.Record(reader.mIndex, kinds, count))
                return false;
            break;
        }
        case EElement::kRegister: {
            if (fromData)
                return false;
            kinds[0] = EArgKind::kPointer;
            kinds[1] = EArgKind::kInt;
            if (!table.Record(reader.mIndex, kinds, 2))
                return false;
            break;
        }
        case EElement::kHandler: {
            const int size = FoundHandler<C>(reader.mName).ArgSize();
            if (size < 0) { // unknown: nothing is known of its arguments
                table.Touch(reader.mIndex);
                break;
            }
            const int count = size == 8 ? 1 : size / 4;
            for (int i = 0; i < count; ++i)
                kinds[i] = size == 8 ? EArgKind::kPointer : EArgKind::kInt;
            if (!table.Record(reader.mIndex, kinds, count))
                return false;
            break;
        }
        }
    }
}

void Skip(CVaList& args, const EArgKind* kinds, int count) {
    for (int i = 0; i < count; ++i) {
        switch (kinds[i]) {
        case EArgKind::kInt: args.Arg<int>(); break;
        case EArgKind::kInt64: args.Arg<long long>(); break;
        case EArgKind::kDouble: args.Arg<double>(); break;
        default: args.Arg<void*>(); break;
        }
    }
}

// ---- Render pass ----

template <class C>
void CallHandler(TBufferWriter<C>* writer, FormatReader<C>& reader, CVaList& args) {
    const FoundHandler<C> found(reader.mName);
    if (found.own) {
        found.own->mHandler(writer, reader.mName, args, reader.mSpec);
        return;
    }
    if constexpr (std::is_same_v<C, wchar_t>) {
        char spec[kFallbackText + 1];
        if (!found.narrow || !ToMultibyte(reader.mSpec, spec, sizeof(spec)))
            return;
        char text[kFallbackText + 1];
        TMemBufferWriter<char> narrowWriter(text, kFallbackText);
        found.narrow->mHandler(&narrowWriter, found.narrowName, args, spec);
        const int length = narrowWriter.BufferGetPosition();
        std::mbstate_t state{};
        for (int i = 0; i < length;) {
            wchar_t c;
            const size_t n = std::mbrtowc(&c, text + i, static_cast<size_t>(length - i), &state);
            if (n == 0 || n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
                break;
            if (!writer->BufferWriteChar(c))
                break;
            i += static_cast<int>(n);
        }
    }
}

// ---- Sequential formats ----

// The next '%' or the end of the format (formats are short: a loop in
// place beats a library call).
template <class C>
const C* FindPercent(const C* p) {
    while (*p != 0 && *p != '%')
        ++p;
    return p;
}

// Whether the format reads its arguments strictly in order with plain
// conversions only (no directive, fewer conversions than indices, and for a
// data format no "%n"). Such a format passes the pre-scan, each conversion
// reads where the previous one stopped, and it is rendered in one pass.
template <class C>
bool Sequential(const C* format, EFormatSource source) {
    int conversions = 0;
    for (const C* p = FindPercent(format); *p != 0; p = FindPercent(p)) {
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        if (p[1] == '{')
            return false;
        NativeSpec spec;
        const C* conversion = ReadNativeFormatSpecs(p + 1, spec);
        if (*conversion == 0)
            return true; // formatting ends inside this conversion
        if ((source == EFormatSource::kData && *conversion == 'n') || ++conversions >= kMaxIndices)
            return false;
        p = conversion + 1;
    }
    return true;
}

// The render pass of a sequential format: one cursor, each conversion
// reading a copy of it, then the cursor skipping what the conversion reads.
// Texts and conversions reach the writer through one Out, so the writer
// takes the whole text in few calls.
template <class C>
void FormatSequential(TBufferWriter<C>* writer, const C* format, va_list args) {
    constexpr bool kWide = std::is_same_v<C, wchar_t>;
    FormatReader<C> reader(format);
    CVaList cursor(args);
    EArgKind kinds[kMaxKinds];
    Out<C> out(writer);
    while (out.IsOpen()) {
        const EElement element = reader.Next();
        if (element == EElement::kText) {
            out.Text(reader.mText, static_cast<size_t>(reader.mTextLength));
        } else if (element == EElement::kNative) {
            CVaList elementArgs(cursor);
            RenderNative(out, elementArgs, reader.mNative);
            Skip(cursor, kinds, ReadNativeFormatSpecsArgSize(reader.mNative, kWide, kinds));
        } else {
            break;
        }
    }
}

template <class C>
int Format(TBufferWriter<C>* writer, const C* format, va_list args, EFormatSource source) {
    TBufferWriter<C>* nullWriter = &TNullBufferWriter<C>::GetInstance();
    if (!writer)
        writer = nullWriter;
    if (format && Sequential(format, source)) {
        FormatSequential(writer, format, args);
        writer->BufferTerminate();
        return writer->BufferIsFull() ? -1 : writer->BufferGetPosition();
    }
    ArgTable table;
    if (!format || !Scan(format, source, table)) {
        writer->BufferTerminate();
        return 0;
    }

    // Where each index starts: a walk over the arguments in index order.
    // Only the first mSize positions are copied (and released below).
    va_list cursors[kMaxIndices];
    if (table.mSize > 0) {
        CVaList walker(args);
        for (int i = 0; i < table.mSize; ++i) {
            walker.CopyTo(cursors[i]);
            Skip(walker, table.mEntries[i].kinds, table.mEntries[i].count);
        }
    }

    FormatReader<C> reader(format);
    while (!writer->BufferIsFull()) {
        const EElement element = reader.Next();
        if (element == EElement::kEnd || element == EElement::kError)
            break;
        if (element == EElement::kText) {
            writer->BufferWriteString(reader.mText, reader.mTextLength);
            continue;
        }
        CVaList elementArgs(cursors[reader.mIndex]);
        TBufferWriter<C>* target = reader.mSilent ? nullWriter : writer;
        if (element == EElement::kNative) {
            HandleNativeType(target, elementArgs, reader.mNative);
        } else if (element == EElement::kRegister) {
            const THandler<C> handler = elementArgs.Arg<THandler<C>>();
            const int size = elementArgs.Arg<int>();
            Register(reader.mSpec, handler, size);
        } else {
            CallHandler(target, reader, elementArgs);
        }
    }
    for (int i = 0; i < table.mSize; ++i)
        va_end(cursors[i]);
    writer->BufferTerminate();
    return writer->BufferIsFull() ? -1 : writer->BufferGetPosition();
}

template <class C>
int FormatInto(C* buffer, size_t count, const C* format, va_list args) {
    if (!buffer)
        return Format<C>(nullptr, format, args, EFormatSource::kProgram);
    TMemBufferWriter<C> writer(buffer, static_cast<int>(std::min<size_t>(count, INT_MAX)));
    return Format<C>(&writer, format, args, EFormatSource::kProgram);
}

template <class C>
bool Compatible(const C* reference, const C* candidate) {
    Vilo::InitXprintf(); // texts are checked against the handlers they will be formatted with
    ArgTable expected;
    ArgTable actual;
    if (!reference || !candidate || !Scan(reference, EFormatSource::kProgram, expected) ||
        !Scan(candidate, EFormatSource::kData, actual) || actual.mSize > expected.mSize)
        return false;
    for (int i = 0; i < actual.mSize; ++i) {
        if (!(actual.mEntries[i] == expected.mEntries[i]))
            return false;
    }
    return true;
}

} // namespace

template <>
const char* TTypeTraits<char>::GetEmptyString() {
    return "";
}

template <>
const wchar_t* TTypeTraits<wchar_t>::GetEmptyString() {
    return L"";
}

template <class C>
TNullBufferWriter<C>& TNullBufferWriter<C>::GetInstance() {
    static TNullBufferWriter instance;
    return instance;
}

template class TNullBufferWriter<char>;
template class TNullBufferWriter<wchar_t>;

bool RegisterHandler(const char* name, THandler<char> handler, int argSize) {
    return Register(name, handler, argSize);
}

bool RegisterHandler(const wchar_t* name, THandler<wchar_t> handler, int argSize) {
    return Register(name, handler, argSize);
}

int xviprintf(TBufferWriter<char>* writer, const char* format, va_list args, EFormatSource source) {
    return Format(writer, format, args, source);
}

int wxviprintf(TBufferWriter<wchar_t>* writer, const wchar_t* format, va_list args, EFormatSource source) {
    return Format(writer, format, args, source);
}

int xvsnprintf(char* buffer, size_t count, const char* format, va_list args) {
    return FormatInto(buffer, count, format, args);
}

int wxvsnprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
    return FormatInto(buffer, count, format, args);
}

int xsnprintf(char* buffer, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = FormatInto(buffer, count, format, args);
    va_end(args);
    return result;
}

int wxsnprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = FormatInto(buffer, count, format, args);
    va_end(args);
    return result;
}

bool FormatArgsCompatible(const char* reference, const char* candidate) { return Compatible(reference, candidate); }

bool FormatArgsCompatible(const wchar_t* reference, const wchar_t* candidate) {
    return Compatible(reference, candidate);
}

} // namespace xprintf
