// The formatting front ends (StrFormat, vformat) and the framework's own
// handlers: "pvec3" (a vector of three floats) and "switch"/"if" (a word
// chosen by a number).

#include "framework/foundation/Common.h"
#include "framework/foundation/xprintf.h"
#include "framework/foundation/xprintfNative.h"

#include <algorithm>
#include <string>

namespace Vilo {

namespace {

using namespace xprintf;

constexpr int kFirstCapacity = 160; // texts this long are formatted on the stack

// Renders one value through a native conversion (the value is passed as a
// variadic argument so that it reaches the conversion as a cursor).
void RenderValue(TBufferWriter<char>* writer, const NativeSpec* spec, ...) {
    va_list args;
    va_start(args, spec);
    CVaList cursor(args);
    HandleNativeType(writer, cursor, *spec);
    va_end(args);
}

// "(x, y, z)" of a pointer to three floats, each shown as "%<spec>f".
void Vec3Handler(TBufferWriter<char>* writer, const char*, CVaList& args, char* spec) {
    const float* v = args.Arg<const float*>();
    NativeSpec number;
    const char* end = ReadNativeFormatSpecs(spec, number);
    // Only flags, width and precision make sense here; '*' has no argument.
    if (!v || *end != 0 || number.mWidthArg || number.mPrecisionArg)
        return;
    number.mConversion = 'f';
    writer->BufferWriteChar('(');
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            writer->BufferWriteString(", ", 2);
        RenderValue(writer, &number, static_cast<double>(v[i]));
    }
    writer->BufferWriteChar(')');
}

// Writes option n of the '|'-separated spec, counting from 0; the last
// option when n is negative or beyond the last. "if" chooses option 0 for a
// non-zero argument and option 1 for zero.
template <class C>
void ChooseHandler(TBufferWriter<C>* writer, const C* name, CVaList& args, C* spec) {
    int n = args.Arg<int>();
    const bool isIf = (name[0] == 'i' || name[0] == 'I') && (name[1] == 'f' || name[1] == 'F') && name[2] == 0;
    if (isIf)
        n = n != 0 ? 0 : 1;
    const C* option = spec;
    for (int i = 0; n < 0 || i < n; ++i) {
        const C* bar = option;
        while (*bar != 0 && *bar != '|')
            ++bar;
        if (*bar == 0)
            break; // no further option: this last one is shown
        option = bar + 1;
    }
    int length = 0;
    while (option[length] != 0 && option[length] != '|')
        ++length;
    if (length > 0)
        writer->BufferWriteString(option, length);
}

// Collects a text of any length below kTextLimit characters: the first
// kFirstCapacity on the stack, the rest on the heap. A text that reaches the
// limit fills the writer, and the caller then gets the empty string. One
// pass gives what retrying with doubled buffers (160, 320, ... 1,310,720)
// would give, without formatting the arguments again.
template <class C>
class TGrowingWriter final : public TBufferWriter<C> {
public:
    static constexpr int kTextLimit = 1310720;

    bool BufferWriteChar(C c) override {
        if (BufferIsFull())
            return false;
        Append(&c, 1);
        return !BufferIsFull();
    }
    int BufferWriteString(const C* s, int count) override { return BufferWriteText(s, TextLength(s, count)); }
    int BufferWriteText(const C* s, int count) override {
        const int room = kTextLimit - mPosition;
        const int stored = std::min(count, room);
        Append(s, stored);
        return AcceptedCount(stored, room);
    }
    void BufferTerminate() override {
        if (mPosition <= kFirstCapacity)
            mFirst[mPosition] = 0;
    }
    const C* BufferGetString() override {
        BufferTerminate();
        return mPosition <= kFirstCapacity ? mFirst : mRest.c_str();
    }
    int BufferGetPosition() const override { return mPosition; }
    bool BufferIsFull() const override { return mPosition >= kTextLimit; }

    std::basic_string<C> Take() {
        if (mPosition <= kFirstCapacity)
            return std::basic_string<C>(mFirst, static_cast<size_t>(mPosition));
        return std::move(mRest);
    }

private:
    void Append(const C* s, int count) {
        if (count <= 0)
            return;
        if (mPosition + count <= kFirstCapacity) {
            std::char_traits<C>::copy(mFirst + mPosition, s, static_cast<size_t>(count));
        } else {
            if (mPosition <= kFirstCapacity)
                mRest.assign(mFirst, static_cast<size_t>(mPosition));
            mRest.append(s, static_cast<size_t>(count));
        }
        mPosition += count;
    }

    C mFirst[kFirstCapacity + 1];
    std::basic_string<C> mRest;
    int mPosition = 0;
};

template <class C, class F>
std::basic_string<C> GrowingFormat(const C* format, va_list args, F engine) {
    InitXprintf();
    TGrowingWriter<C> writer;
    if (engine(&writer, format, args, EFormatSource::kData) < 0)
        return {};
    return writer.Take();
}

} // namespace

// Once, at the first call (a static's guarded start: later calls cost one
// load, where std::call_once reaches the thread's own storage every time).
void InitXprintf() {
    static const bool registered = [] {
        RegisterHandler("pvec3", Vec3Handler, 8);
        RegisterHandler("switch", ChooseHandler<char>, 4);
        RegisterHandler(L"switch", ChooseHandler<wchar_t>, 4);
        RegisterHandler("if", ChooseHandler<char>, 4);
        RegisterHandler(L"if", ChooseHandler<wchar_t>, 4);
        return true;
    }();
    static_cast<void>(registered);
}

std::string vformat(const char* format, va_list args) { return GrowingFormat(format, args, xviprintf); }

std::wstring vformat(const wchar_t* format, va_list args) { return GrowingFormat(format, args, wxviprintf); }

std::string StrFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = vformat(format, args);
    va_end(args);
    return result;
}

ViloString StrFormat(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ViloString result = vformat(format, args);
    va_end(args);
    return result;
}

} // namespace Vilo
