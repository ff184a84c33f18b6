// The printf engine's driver: the format grammar, the pre-scan that finds
// where every argument index starts, the render pass, and the handler
// registries.

#include "framework/foundation/xprintf.h"

#include "framework/foundation/Common.h"
#include "framework/foundation/xprintfNative.h"

#include <algorithm>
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
            if (p[1] == '{')
                return Directive(p + 2);
            mNative = NativeSpec{};
            const C* q = ReadNativeFormatSpecs(p + 1, mNative);
            if (*q == 0) { // the format ends inside the conversion: formatting ends
                mPos = q;
                return EElement::kEnd;
            }
            mNative.mConversion = static_cast<wchar_t>(*q);
            mPos = q + 1;
            mSilent = false;
            mDirective = false;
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
    bool mDirective = false; // a native conversion written as a directive ("%{0:d}")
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

    // The first of c, the closing brace and the format's end from p.
    static const C* FindInDirective(const C* p, C c) {
        while (*p != 0 && *p != c && *p != '}')
            ++p;
        return p;
    }

    // [['@'] index ':'] name [':' spec] up to the closing brace (or the
    // format's end), read in one pass.
    EElement Directive(const C* b) {
        mSilent = false;
        mDirective = true;
        int index = mRunning;
        if (IsDigit(*b) || *b == '@') {
            if (*b == '@') {
                mSilent = true;
                ++b;
            }
            index = 0;
            for (; IsDigit(*b); ++b)
                index = std::min(index * 10 + (*b - '0'), kMaxIndices);
            b = FindInDirective(b, ':'); // what follows the digits up to the colon is passed over
            if (*b != ':')
                return EElement::kError;
            ++b;
        }
        if (index >= kMaxIndices)
            return EElement::kError;
        const C* colon = FindInDirective(b, ':');
        const C* spec = *colon == ':' ? colon + 1 : colon;
        // A native conversion reads its flags and width in place: they end
        // before the closing brace (or the format's end) as before a copy's end.
        const bool native = colon - b == 1 && IsNativeType(static_cast<wchar_t>(*b));
        if (native)
            mNative = NativeSpec{};
        const C* end = FindInDirective(native ? ReadNativeFormatSpecs(spec, mNative) : spec, '}');
        if (colon - b > kMaxText || end - spec > kMaxText)
            return EElement::kError;
        mPos = *end != 0 ? end + 1 : end;
        mIndex = index;
        mRunning = index + 1;

        if (native) {
            mNative.mConversion = static_cast<wchar_t>(*b);
            return EElement::kNative;
        }
        std::char_traits<C>::copy(mName, b, static_cast<size_t>(colon - b));
        mName[colon - b] = 0;
        std::char_traits<C>::copy(mSpec, spec, static_cast<size_t>(end - spec));
        mSpec[end - spec] = 0;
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
        for (; mSize <= index; ++mSize) {
            mEntries[mSize].closed = false;
            mEntries[mSize].count = 0;
        }
    }
    // False when the index was already recorded with other kinds: the same
    // argument cannot be read as two different types.
    bool Record(int index, const ArgEntry& entry) {
        Touch(index);
        ArgEntry& slot = mEntries[index];
        if (slot.closed)
            return slot == entry;
        slot = entry;
        return true;
    }
    bool RecordNative(int index, const NativeSpec& spec, bool wide) {
        ArgEntry entry{true, 0, {}};
        entry.count = static_cast<uint8_t>(ReadNativeFormatSpecsArgSize(spec, wide, entry.kinds));
        return Record(index, entry);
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
bool Scan(FormatReader<C>& reader, EFormatSource source, ArgTable& table) {
    constexpr bool kWide = std::is_same_v<C, wchar_t>;
    const bool fromData = source == EFormatSource::kData;
    for (;;) {
        switch (reader.Next()) {
        case EElement::kEnd:
            return table.Complete();
        case EElement::kError:
            return false;
        case EElement::kText:
            break;
        case EElement::kNative:
            if (fromData && reader.mNative.mConversion == 'n')
                return false;
            if (!table.RecordNative(reader.mIndex, reader.mNative, kWide))
                return false;
            break;
        case EElement::kRegister:
            if (fromData || !table.Record(reader.mIndex, ArgEntry{true, 2, {EArgKind::kPointer, EArgKind::kInt}}))
                return false;
            break;
        case EElement::kHandler: {
            const int size = FoundHandler<C>(reader.mName).ArgSize();
            if (size < 0) { // unknown: nothing is known of its arguments
                table.Touch(reader.mIndex);
                break;
            }
            ArgEntry entry{true, static_cast<uint8_t>(size == 8 ? 1 : size / 4), {}};
            for (int i = 0; i < entry.count; ++i)
                entry.kinds[i] = size == 8 ? EArgKind::kPointer : EArgKind::kInt;
            if (!table.Record(reader.mIndex, entry))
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

// Where each argument index of a scanned format starts: a walk over the
// arguments in index order. Only the first mSize positions are copied.
class ArgCursors {
public:
    ArgCursors(const ArgTable& table, va_list args) : mSize(table.mSize) {
        if (mSize == 0)
            return;
        CVaList walker(args);
        for (int i = 0; i < mSize; ++i) {
            walker.CopyTo(mCursors[i]);
            Skip(walker, table.mEntries[i].kinds, table.mEntries[i].count);
        }
    }
    ArgCursors(const ArgCursors&) = delete;
    ArgCursors& operator=(const ArgCursors&) = delete;
    ~ArgCursors() {
        for (int i = 0; i < mSize; ++i)
            va_end(mCursors[i]);
    }

    // A cursor of its own at the index.
    CVaList At(int index) const { return CVaList(mCursors[index]); }

private:
    mutable va_list mCursors[kMaxIndices];
    int mSize;
};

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

// Ends the output: the result of a format that passed its pre-scan.
template <class C>
int Finish(TBufferWriter<C>* writer) {
    writer->BufferTerminate();
    return writer->BufferIsFull() ? -1 : writer->BufferGetPosition();
}

// The result of a format refused by its pre-scan: the empty text.
template <class C>
int Refuse(TBufferWriter<C>* writer) {
    writer->BufferTerminate();
    return 0;
}

// ---- Formats of plain conversions ----

// Whether the reader gives the format as texts and plain conversions
// ("%-8.3f") only, at most kMaxIndices of them, and in a data format none
// that stores the position ("%n"): then each conversion reads where the one
// before it stopped, and one cursor serves them all. It looks at every '%'
// without reading the conversions, so a plain format may be answered false
// ("%%{", 300 times "%%"): such a format takes the general way.
template <class C>
bool IsPlainFormat(const C* p, EFormatSource source) {
    int percents = 0;
    for (; *p != 0; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '{' || ++percents > kMaxIndices)
            return false;
        if (source == EFormatSource::kData) {
            const C* q = p + 1;
            while (MayBeInNativeFormatSpecs(static_cast<wchar_t>(*q)))
                ++q;
            if (*q == 'n')
                return false;
        }
    }
    return true;
}

// Renders a plain format (IsPlainFormat) from one cursor in one pass.
template <class C>
void RenderPlain(Out<C>& out, const C* p, CVaList& args) {
    while (out.IsOpen()) {
        const C* text = p;
        while (*p != 0 && *p != '%')
            ++p;
        if (p != text)
            out.Text(text, static_cast<size_t>(p - text));
        if (*p == 0)
            return;
        if (p[1] == '%') {
            out.Put('%');
            p += 2;
            continue;
        }
        NativeSpec spec;
        p = ReadNativeFormatSpecs(p + 1, spec);
        if (*p == 0) // the format ends inside the conversion: formatting ends
            return;
        spec.mConversion = static_cast<wchar_t>(*p++);
        RenderNative(out, args, spec);
    }
}

// ---- Formats read once ----

// An element of a format as the reader gave it: a text (length at least 0)
// or a native conversion (length -1) with its argument index.
template <class C>
struct PlannedElement {
    const C* text;
    int length;
    int index;
    bool silent;
    NativeSpec native;
};

// The elements of a format made of texts and native conversions only, read
// once: the pre-scan and the render pass go over them. Read fails (the
// format takes the reader itself) on a directive of another kind, a data
// format's "%n", an element the reader refuses, or more than kCapacity
// elements.
template <class C>
class FormatPlan {
public:
    static constexpr int kCapacity = 16;

    FormatPlan() {}

    bool Read(const C* format, EFormatSource source) {
        FormatReader<C> reader(format);
        int conversions = 0;
        for (;;) {
            const EElement element = reader.Next();
            if (element == EElement::kEnd)
                return true;
            if (mCount == kCapacity || (element != EElement::kText && element != EElement::kNative))
                return false;
            if (element == EElement::kText) {
                mElements[mCount++] = {reader.mText, reader.mTextLength, 0, false, {}};
                continue;
            }
            if (reader.mNative.mConversion == 'n') {
                if (source == EFormatSource::kData)
                    return false;
                mStoresPosition = true;
            }
            mInOrder &= !reader.mDirective && reader.mIndex == conversions++;
            mElements[mCount++] = {nullptr, -1, reader.mIndex, reader.mSilent, reader.mNative};
        }
    }

    // Whether every conversion is a plain one ("%d", not a directive), so
    // each reads where the one before it stopped: then one cursor serves
    // them all (a conversion reads exactly the arguments its kinds list),
    // and the format passes the pre-scan.
    bool InOrder() const { return mInOrder; }

    // Whether a conversion stores the position ("%n"). Rendered through one
    // Out, such a conversion would see the position of all that came before
    // it even where the writer filled up before it, so an indexed format
    // that has one renders element by element from the format's reader.
    bool StoresPosition() const { return mStoresPosition; }

    // The render pass, each conversion reading from cursorFor(its index).
    // Texts and conversions reach the writer through one Out, so the writer
    // takes the whole text in few calls; silent ones go to the null writer.
    template <class CursorFor>
    void Render(TBufferWriter<C>* writer, CursorFor&& cursorFor) const {
        Out<C> out(writer);
        for (int i = 0; i < mCount && out.IsOpen(); ++i) {
            const PlannedElement<C>& element = mElements[i];
            if (element.length >= 0) {
                out.Text(element.text, static_cast<size_t>(element.length));
            } else if (!element.silent) {
                RenderNative(out, cursorFor(element.index), element.native);
            } else {
                Out<C> silent(&TNullBufferWriter<C>::GetInstance());
                RenderNative(silent, cursorFor(element.index), element.native);
            }
        }
    }

    // The pre-scan over the elements read.
    bool Scan(ArgTable& table) const {
        for (int i = 0; i < mCount; ++i) {
            const PlannedElement<C>& element = mElements[i];
            if (element.length < 0 && !table.RecordNative(element.index, element.native, std::is_same_v<C, wchar_t>))
                return false;
        }
        return table.Complete();
    }

private:
    // Left unformed until read: only the elements read are set.
    union {
        PlannedElement<C> mElements[kCapacity];
    };
    int mCount = 0;
    bool mInOrder = true;
    bool mStoresPosition = false;
};

// The pre-scan over one reading of the format, then the render pass over
// another, each argument index read from its own cursor.
template <class C>
int FormatIndexed(TBufferWriter<C>* writer, const C* format, va_list args, EFormatSource source) {
    TBufferWriter<C>* nullWriter = &TNullBufferWriter<C>::GetInstance();
    ArgTable table;
    FormatReader<C> scanned(format);
    if (!Scan<C>(scanned, source, table))
        return Refuse(writer);

    FormatReader<C> reader(format);

    const ArgCursors cursors(table, args);
    while (!writer->BufferIsFull()) {
        const EElement element = reader.Next();
        if (element == EElement::kEnd || element == EElement::kError)
            break;
        if (element == EElement::kText) {
            writer->BufferWriteString(reader.mText, reader.mTextLength);
            continue;
        }
        CVaList elementArgs = cursors.At(reader.mIndex);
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
    return Finish(writer);
}

template <class C>
int Format(TBufferWriter<C>* writer, const C* format, va_list args, EFormatSource source) {
    if (!writer)
        writer = &TNullBufferWriter<C>::GetInstance();
    if (!format)
        return Refuse(writer);
    if (IsPlainFormat(format, source)) {
        CVaList cursor(args);
        Out<C> out(writer);
        RenderPlain(out, format, cursor);
        out.Flush();
        return Finish(writer);
    }
    FormatPlan<C> plan;
    if (!plan.Read(format, source) || (!plan.InOrder() && plan.StoresPosition()))
        return FormatIndexed(writer, format, args, source);
    if (plan.InOrder()) {
        CVaList cursor(args);
        plan.Render(writer, [&](int) -> CVaList& { return cursor; });
    } else {
        ArgTable table;
        if (!plan.Scan(table))
            return Refuse(writer);
        const ArgCursors cursors(table, args);
        CVaList current;
        plan.Render(writer, [&](int index) -> CVaList& {
            current = cursors.At(index);
            return current;
        });
    }
    return Finish(writer);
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
    if (!reference || !candidate)
        return false;
    FormatReader<C> referenceReader(reference), candidateReader(candidate);
    if (!Scan<C>(referenceReader, EFormatSource::kProgram, expected) ||
        !Scan<C>(candidateReader, EFormatSource::kData, actual) || actual.mSize > expected.mSize)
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
