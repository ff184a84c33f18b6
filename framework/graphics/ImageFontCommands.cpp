// The commands of font descriptors: each one checks its arguments, applies
// its effect to the font definition and reports the first kind of failure.
#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"

namespace Vilo {

namespace {

// The cast is unchecked, so it is valid only for an element whose isList is false; Int and Name
// test that before calling it.
const SingleDataElement* Single(const DataElement* element) { return static_cast<const SingleDataElement*>(element); }

// Reads the arguments of one command. Type errors and size mismatches are
// remembered and reported once the command's effect has been applied to the
// entries that were good.
class CommandArgs {
public:
    // Both arguments are kept as references, so the object must not outlive the command;
    // HandleCommand builds a fresh one on the stack for each command, which also keeps errors from
    // carrying over.
    CommandArgs(FontData& font, const ListDataElement& command) : mFont(font), mCommand(command) {}

    // Element 0 is the command word, so a command of three elements has two arguments. The list
    // must not be empty, or the subtraction wraps round.
    size_t Count() const { return mCommand.elements.size() - 1; }
    // There is no bounds check here. Handlers may use fixed indices because HandleCommand has
    // compared Count() with the table before calling them.
    DataElement* At(size_t i) const { return mCommand.elements[i + 1]; }

    void TypeError() { mTypeError = true; }
    // Notes a length or point size beyond what a sheet can hold.
    void CheckMetric(long long value) {
        // Only the flag is set and the value itself is not changed, so a handler has to test Ok()
        // before it stores a checked number.
        if (!FontMetricInRange(value)) mRangeError = true;
    }
    // Handlers test this before writing to the layer or font, so that a bad argument leaves the
    // old value standing. It reports nothing; the message comes from Finish.
    bool Ok() const { return !mTypeError && !mSizeError && !mRangeError; }
    // False (no size error noted) when the sizes differ.
    bool SameSize(size_t a, size_t b) {
        // Differing sizes set the size error as well as returning false, so a handler can simply
        // return true and let Finish report the mismatch.
        if (a != b) mSizeError = true;
        return a == b;
    }

    // An int as written: no unquoting, no defines.
    int Int(size_t i) {
        int value = 0;
        // The list test comes first because Single may not be used on a list. After a type error
        // the returned number has no meaning.
        if (At(i)->isList || !StringToInt(Single(At(i))->text, &value)) TypeError();
        return value;
    }
    // An int as written that is a length or point size.
    int Metric(size_t i) {
        int value = Int(i);
        CheckMetric(value);
        return value;
    }
    int ResolvedInt(size_t i) {
        int value = 0;
        // Reading is left to the font definition here, whereas Int parses the element's text
        // itself.
        if (!mFont.DataToInt(At(i), &value)) TypeError();
        return value;
    }
    // A name as written, upper-cased.
    std::wstring Name(size_t i) {
        if (At(i)->isList) {
            // The empty name returned with the error is only a placeholder; callers check Ok()
            // before using it.
            TypeError();
            return std::wstring();
        }
        return StringToUpper(Single(At(i))->text);
    }
    FontLayer* Layer(size_t i) {
        FontLayer* layer = nullptr;
        // For an unknown name DataToLayer has already reported "Undefined Layer", and the type
        // error then adds a second message in Finish. The returned pointer is null after any
        // failure, so handlers must test Ok() before dereferencing it.
        if (!mFont.DataToLayer(At(i), &layer)) TypeError();
        return layer;
    }
    std::wstring String(size_t i) {
        std::wstring value;
        if (!mFont.DataToString(At(i), &value)) TypeError();
        return value;
    }
    std::vector<std::wstring> Strings(size_t i) {
        std::vector<std::wstring> values;
        if (!mFont.DataToStringVector(At(i), &values)) TypeError();
        return values;
    }
    std::vector<int> Ints(size_t i, size_t exactCount = 0) {
        std::vector<int> values;
        // An exactCount of 0 accepts any length. With a count such as 4 for a rectangle, callers
        // may index the result freely once Ok() has held, but not before.
        if (!mFont.DataToIntVector(At(i), &values) || (exactCount != 0 && values.size() != exactCount)) TypeError();
        return values;
    }
    ListDataElement List(size_t i) {
        ListDataElement list;
        if (!mFont.DataToList(At(i), &list)) TypeError();
        return list;
    }
    Color Colour(size_t i) {
        Color color;
        if (!mFont.GetColorFromDataElement(At(i), color)) TypeError();
        return color;
    }
    // The character of a one-character text that a glyph table can hold;
    // 0 and a type error otherwise.
    wchar_t Char(const std::wstring& text, size_t index = 0, size_t length = 1) {
        // The length is tested first, which keeps text[index] within the string. Kerning pairs use
        // length 2 with index 0 and then 1, so "AV" yields 'A' and then 'V'. Code 0 is refused
        // because it doubles as the failure result and as the mark of an empty hash slot.
        if (text.size() != length || text[index] <= 0 || text[index] > 0xFFFF) {
            TypeError();
            return 0;
        }
        return text[index];
    }
    // The glyph of a one-character text in the layer, or null (a type error).
    CharData* Glyph(FontLayer* layer, const std::wstring& text) {
        wchar_t c = Char(text);
        // GetCharData adds a glyph for a character the layer has not met yet, so the commands that
        // fill glyph fields can come in any order.
        return c != 0 ? layer->GetCharData(c) : nullptr;
    }

    bool Finish() {
        // One message at most is given here, with type errors ahead of size errors and size errors
        // ahead of range errors. Error returns false, which becomes the command's result.
        if (mTypeError) return mFont.Error(L"Invalid Paramater Type");
        if (mSizeError) return mFont.Error(L"List Size Mismatch");
        if (mRangeError) return mFont.Error(L"Value out of range");
        return true;
    }

private:
    FontData& mFont;
    const ListDataElement& mCommand;
    bool mTypeError = false;
    bool mSizeError = false;
    bool mRangeError = false;
};

// A handler applies a command whose argument count matched. False fails the
// command at once (its message already reported); true leaves the result to
// the argument errors.
using Handler = bool (*)(FontData&, CommandArgs&);

// One row of the command table. The word is compared without regard to case, and the argument
// count does not include the word itself.
struct Command {
    const wchar_t* mWord;
    size_t mArgCount;
    Handler mHandle;
};

// Takes ownership of value and frees the element it replaces; the map's elements are deleted in
// ~FontData. A null value just removes the name.
void ReplaceDefine(FontData& font, const std::wstring& name, DataElement* value) {
    auto found = font.defines.find(name);
    if (found != font.defines.end()) {
        delete found->second;
        font.defines.erase(found);
    }
    if (value != nullptr) font.defines[name] = value;
}

bool Define(FontData& font, CommandArgs& args) {
    std::wstring name = args.Name(0);
    if (font.IsImmediate(name)) args.TypeError();
    if (!args.Ok()) return true;
    // The old definition goes before the new value is resolved, so the value cannot refer to the
    // name's earlier meaning, and the name stays undefined if resolving fails.
    ReplaceDefine(font, name, nullptr);
    DataElement* value = args.At(1);
    if (value->isList) {
        auto* list = new ListDataElement();
        if (!font.GetValues(static_cast<ListDataElement*>(value), list)) {
            delete list; // the parser has reported the name it could not resolve
            return false;
        }
        font.defines[name] = list;
    } else {
        // A single value that names a define takes that define's content, and other text is kept
        // literally. Either way a copy is stored, because each entry of defines is deleted on its
        // own and a shared element would be freed twice.
        const DataElement* defined = font.Dereference(Single(value)->text);
        font.defines[name] = (defined != nullptr ? defined : value)->Duplicate();
    }
    return true;
}

// Cuts a horizontal strip into rectangles and stores them as a define. A start rectangle with x
// 10, y 0 and height 20 and the widths 5, 7 give (10, 0, 5, 20) and (15, 0, 7, 20); the start
// rectangle's own width plays no part.
bool CreateHorzSpanRectList(FontData& font, CommandArgs& args) {
    std::wstring name = args.Name(0);
    std::vector<int> rect = args.Ints(1, 4);
    std::vector<int> widths = args.Ints(2);
    if (!args.Ok()) return true;
    auto* list = new ListDataElement();
    // The running position is kept in 64 bits so that adding up many int widths cannot overflow.
    long long x = rect[0];
    for (int width : widths) {
        auto* entry = new ListDataElement();
        // The numbers are stored as text elements, the same form as values written in a
        // descriptor, so that other commands can read the define like a list typed by hand.
        for (long long value : {x, (long long)rect[1], (long long)width, (long long)rect[3]})
            entry->elements.push_back(new SingleDataElement(std::to_wstring(value)));
        list->elements.push_back(entry);
        x += width;
    }
    ReplaceDefine(font, name, list);
    return true;
}

bool SetDefaultPointSize(FontData& font, CommandArgs& args) {
    int size = args.Metric(0);
    if (args.Ok()) font.mDefaultPointSize = size;
    return true;
}

bool SetCharMap(FontData& font, CommandArgs& args) {
    std::vector<std::wstring> from = args.Strings(0);
    std::vector<std::wstring> to = args.Strings(1);
    // If either list could not be read the type error is already noted, and it takes precedence
    // over a mismatch in Finish.
    if (!args.SameSize(from.size(), to.size())) return true;
    for (size_t i = 0; i < from.size(); ++i) {
        wchar_t a = args.Char(from[i]);
        wchar_t b = args.Char(to[i]);
        // Pairs are applied one by one: a bad pair notes a type error and is skipped, while the
        // good ones before and after it still take effect.
        if (a != 0 && b != 0) font.mCharMap.emplace(a, b);
    }
    return true;
}

bool CreateLayer(FontData& font, CommandArgs& args) {
    std::wstring name = args.Name(0);
    bool taken = false;
    // AddLayer reports a name that is already taken, and the handler does not look at the flag, so
    // the command itself still counts as successful.
    if (args.Ok()) font.AddLayer(WStringToString(name), nullptr, &taken);
    return true;
}

bool CreateLayerFrom(FontData& font, CommandArgs& args) {
    std::wstring name = args.Name(0);
    FontLayer* source = args.Layer(1);
    bool taken = false;
    // The source must already exist, since Layer looks it up by name. AddLayer copies it and then
    // gives the copy its own name and base order.
    if (args.Ok()) font.AddLayer(WStringToString(name), source, &taken);
    return true;
}

// The template argument picks the tag list to extend, so one body serves both required and
// excluded tags. Tags are stored in upper case and appended, so repeated commands add up.
template <std::vector<std::string> FontLayer::*Tags>
bool AddTags(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    std::vector<std::wstring> tags = args.Strings(1);
    if (!args.Ok()) return true;
    for (const std::wstring& tag : tags) (layer->*Tags).push_back(WStringToString(StringToUpper(tag)));
    return true;
}

// One layer field from one argument, read by Read (an int, a colour).
template <auto Field, auto Read>
bool SetLayerValue(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    // Both arguments are read before Ok() is tested, so errors in either are noted, and the field
    // is written only if both were good.
    auto value = (args.*Read)(1);
    if (args.Ok()) layer->*Field = value;
    return true;
}

// Plain ints such as the base order carry no range limit; the metric variant below reads through
// Metric, so an out-of-range length leaves the field unchanged.
template <int FontLayer::*Field>
constexpr Handler SetLayerInt = SetLayerValue<Field, &CommandArgs::Int>;
template <int FontLayer::*Field>
constexpr Handler SetLayerMetric = SetLayerValue<Field, &CommandArgs::Metric>;

bool LayerPointRange(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    int low = args.Int(1);
    int high = args.Int(2);
    if (!args.Ok()) return true;
    // Both ends are read before either is stored, so a bad upper bound cannot leave a half-changed
    // range.
    layer->mMinPointSize = low;
    layer->mMaxPointSize = high;
    return true;
}

} // namespace

SharedImageRef FontData::ResourceImage(const std::string& path) {
    ResourceManager* resources = mApp != nullptr ? mApp->mResourceManager : nullptr;
    // The lookup uses the path without the image prefix, so it is skipped when a prefix is set; an
    // empty reference tells LayerSetImage to load from the prefixed path instead.
    if (resources == nullptr || !mImagePathPrefix.empty()) return SharedImageRef();
    const std::string id = resources->GetIdByPath(path);
    if (id.empty()) return SharedImageRef();
    // An image the manager already holds is reused, and only a missing one is loaded.
    SharedImageRef image = resources->GetImage(id);
    if (static_cast<Image*>(image) == nullptr) image = resources->LoadImage(id);
    return image;
}

namespace {

bool LayerSetImage(FontData& font, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    std::wstring path = args.String(1);
    if (!args.Ok()) return true;
    // A sheet's path is taken relative to the descriptor's folder, which is why Load sets
    // mDescriptorPath before it runs any command.
    std::string resolved = GetPathFrom(ToString(path), GetFileDir(font.mDescriptorPath, false));
    SharedImageRef image;
    bool isNew = false;
    if (ViloAppBase* app = font.mApp) {
        // Glyph sheets never go to the framework data cache.
        image = font.ResourceImage(resolved);
        if (static_cast<Image*>(image) == nullptr) {
            // The guard acts for as long as it is in scope, so it has to be declared before the
            // load, and it ends with this block.
            NoCacheWritesOnThisThread noCache;
            image = app->GetSharedImage(font.mImagePathPrefix + resolved, "", &isNew, false, false);
        }
    }
    layer->mImageFileName = resolved;
    // Without an application nothing was loaded, so the reference is still empty and the command
    // fails here, leaving the layer's previous sheet in place.
    MemoryImage* sheet = image;
    if (sheet == nullptr) return font.Error(L"Failed to Load Image");
    // Glyphs mapped before (on a copied layer, or the layer's earlier sheet)
    // must lie on this sheet too.
    for (const CharData& glyph : layer->mCharData.mCharData)
        if (!GlyphRectOnSheet(glyph.mImageRect, sheet)) return font.Error(L"Image rectangle out of bounds");
    if (!isNew && sheet->mPalette) {
        const uint32_t* palette = sheet->mPalette.get();
        // An entry passes if its colour is pure white at any alpha, or if it is entirely zero.
        // 0x80FFFFFF and 0 pass, while 0x80FFFF00 makes the whole palette count as not white.
        layer->mImageIsWhite = std::all_of(palette, palette + 256, [](uint32_t c) {
            return (c & 0x00FFFFFF) == 0x00FFFFFF || c == 0;
        });
    }
    // Assigned last, after the glyph check above, so that a sheet too small for the mapped glyphs
    // never becomes the layer's image.
    layer->mImage = image;
    return true;
}

bool LayerSetDrawMode(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    int mode = args.Int(1);
    // Any other number is refused as a type error, so this command cannot store -1, the value with
    // which drawing leaves the current mode alone.
    if (mode != DRAW_MODE_NORMAL && mode != DRAW_MODE_ADDITIVE) args.TypeError();
    if (args.Ok()) layer->mDrawMode = mode;
    return true;
}

bool LayerSetOffset(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    std::vector<int> offset = args.Ints(1, 2);
    for (int value : offset) args.CheckMetric(value);
    // Ok() must hold before the indexing, since a list of the wrong length is noted as an error
    // but still returned.
    if (args.Ok()) layer->mOffset = TPoint<int>(offset[0], offset[1]);
    return true;
}

// Per-character ints (widths, orders) into one glyph field; the values of a
// length field are checked against the length bound.
template <int CharData::*Field, bool IsLength>
bool SetCharInts(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    std::vector<std::wstring> chars = args.Strings(1);
    std::vector<int> values = args.Ints(2);
    if (IsLength)
        for (int value : values) args.CheckMetric(value);
    // Ok() is tested first so that lists which failed to read are not compared as well. After this
    // point only a bad character can add an error, and it skips just its own entry.
    if (!args.Ok() || !args.SameSize(chars.size(), values.size())) return true;
    for (size_t i = 0; i < chars.size(); ++i)
        if (CharData* glyph = args.Glyph(layer, chars[i])) glyph->*Field = values[i];
    return true;
}

bool LayerSetImageMap(FontData& font, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    std::vector<std::wstring> chars = args.Strings(1);
    ListDataElement rects = args.List(2);
    if (!args.Ok()) return true;
    Image* image = layer->mImage;
    // The sheet has to be set before the map, because each rectangle is checked against its size.
    if (image == nullptr) return font.Error(L"Layer image not set");
    if (!args.SameSize(chars.size(), rects.elements.size())) return true;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::vector<int> r;
        if (!font.DataToIntVector(rects.elements[i], &r) || r.size() != 4) {
            args.TypeError();
            continue;
        }
        const TRect<int> rect(r[0], r[1], r[2], r[3]);
        // A rectangle off the sheet ends the command at once. Glyphs earlier in the list keep
        // their new rectangles, and the default height below is not recomputed.
        if (!GlyphRectOnSheet(rect, image)) return font.Error(L"Image rectangle out of bounds");
        if (CharData* glyph = args.Glyph(layer, chars[i])) glyph->mImageRect = rect;
    }
    // The default height is the lowest glyph bottom over the whole layer, including glyphs mapped
    // by earlier commands: a 20 pixel glyph with y offset 3 needs 23. Offsets count only if they
    // are set before this command, since LayerSetCharOffsets does not update the height.
    long long height = 0;
    for (const CharData& glyph : layer->mCharData.mCharData)
        height = std::max(height, (long long)glyph.mImageRect.height + glyph.mOffset.y);
    layer->mDefaultHeight = int(std::clamp<long long>(height, -kMaxFontMetric, kMaxFontMetric));
    return true;
}

bool LayerSetCharOffsets(FontData& font, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    std::vector<std::wstring> chars = args.Strings(1);
    ListDataElement points = args.List(2);
    if (!args.Ok() || !args.SameSize(chars.size(), points.elements.size())) return true;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::vector<int> p;
        if (!font.DataToIntVector(points.elements[i], &p) || p.size() != 2) {
            args.TypeError();
            continue;
        }
        args.CheckMetric(p[0]);
        args.CheckMetric(p[1]);
        // CheckMetric has noted the range error; the entry is then skipped so that an oversized
        // offset never reaches a glyph, while the remaining entries are still applied.
        if (!FontMetricInRange(p[0]) || !FontMetricInRange(p[1])) continue;
        if (CharData* glyph = args.Glyph(layer, chars[i])) glyph->mOffset = TPoint<int>(p[0], p[1]);
    }
    return true;
}

// Builds the layer's kerning table. Entries are sorted by first character, so each glyph needs
// only a start index and a count to find its own run.
bool LayerSetKerningPairs(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    std::vector<std::wstring> pairs = args.Strings(1);
    std::vector<int> offsets = args.Ints(2);
    if (!args.Ok() || !args.SameSize(pairs.size(), offsets.size())) return true;
    std::vector<SortedKern> sorted;
    for (size_t i = 0; i < pairs.size(); ++i) {
        wchar_t first = args.Char(pairs[i], 0, 2);
        wchar_t second = first != 0 ? args.Char(pairs[i], 1, 2) : 0;
        // An entry holds the offset in 16 bits, and a glyph indexes its first entry in 16 bits.
        if (offsets[i] < INT16_MIN || offsets[i] > INT16_MAX || sorted.size() == 0xFFFF) args.TypeError();
        else if (second != 0) sorted.emplace_back(first, second, offsets[i]);
    }
    // An empty vector may have a null data pointer, which must not be passed to qsort.
    if (!sorted.empty()) std::qsort(sorted.data(), sorted.size(), sizeof(SortedKern), SortedKern::Compare);
    // The table is replaced, so no glyph may keep entries of an earlier one.
    for (CharData& glyph : layer->mCharData.mCharData) glyph.mKerningFirst = glyph.mKerningCount = 0;
    layer->mKerning.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The second character takes the low 16 bits and the signed offset the high 16. For "AV"
        // with -2 that is 0x56 and 0xFFFE, packed as 0xFFFE0056.
        layer->mKerning[i] = uint32_t(uint16_t(sorted[i].mSecond)) | uint32_t(uint16_t(sorted[i].mOffset)) << 16;
        CharData* glyph = layer->GetCharData(sorted[i].mFirst);
        // The first entry met for a glyph marks the start of its run. With sorted pairs AT, AV,
        // BY, glyph A gets first 0 and count 2, and B gets first 2 and count 1.
        if (glyph->mKerningCount == 0) glyph->mKerningFirst = uint16_t(i);
        ++glyph->mKerningCount;
    }
    return true;
}

bool LayerSetExInfo(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    std::vector<std::wstring> keys = args.Strings(1);
    std::vector<std::wstring> values = args.Strings(2);
    if (!args.Ok() || !args.SameSize(keys.size(), values.size())) return true;
    for (size_t i = 0; i < keys.size(); ++i) layer->mExtendedInfo.emplace(keys[i], values[i]);
    return true;
}

bool LayerSetAlphaCorrection(FontData&, CommandArgs& args) {
    FontLayer* layer = args.Layer(0);
    int value = args.ResolvedInt(1);
    // Any value other than zero turns the correction on for this layer.
    if (args.Ok()) layer->mUseAlphaCorrection = value != 0;
    return true;
}

// Searched from top to bottom by HandleCommand. The count in a row must match the highest argument
// index its handler reads, because the handler does not check it again.
const Command kCommands[] = {
    {L"Define", 2, Define},
    {L"CreateHorzSpanRectList", 3, CreateHorzSpanRectList},
    {L"SetDefaultPointSize", 1, SetDefaultPointSize},
    {L"SetCharMap", 2, SetCharMap},
    {L"CreateLayer", 1, CreateLayer},
    {L"CreateLayerFrom", 2, CreateLayerFrom},
    {L"LayerRequireTags", 2, AddTags<&FontLayer::mRequiredTags>},
    {L"LayerExcludeTags", 2, AddTags<&FontLayer::mExcludedTags>},
    {L"LayerPointRange", 3, LayerPointRange},
    {L"LayerSetPointSize", 2, SetLayerMetric<&FontLayer::mPointSize>},
    {L"LayerSetHeight", 2, SetLayerMetric<&FontLayer::mHeight>},
    {L"LayerSetImage", 2, LayerSetImage},
    {L"LayerSetDrawMode", 2, LayerSetDrawMode},
    {L"LayerSetColorMult", 2, SetLayerValue<&FontLayer::mColorMult, &CommandArgs::Colour>},
    {L"LayerSetColorAdd", 2, SetLayerValue<&FontLayer::mColorAdd, &CommandArgs::Colour>},
    {L"LayerSetAscent", 2, SetLayerMetric<&FontLayer::mAscent>},
    {L"LayerSetAscentPadding", 2, SetLayerMetric<&FontLayer::mAscentPadding>},
    {L"LayerSetLineSpacingOffset", 2, SetLayerMetric<&FontLayer::mLineSpacingOffset>},
    {L"LayerSetOffset", 2, LayerSetOffset},
    {L"LayerSetCharWidths", 3, SetCharInts<&CharData::mWidth, true>},
    {L"LayerSetSpacing", 2, SetLayerMetric<&FontLayer::mSpacing>},
    {L"LayerSetImageMap", 3, LayerSetImageMap},
    {L"LayerSetCharOffsets", 3, LayerSetCharOffsets},
    {L"LayerSetKerningPairs", 3, LayerSetKerningPairs},
    {L"LayerSetBaseOrder", 2, SetLayerInt<&FontLayer::mBaseOrder>},
    {L"LayerSetCharOrders", 3, SetCharInts<&CharData::mOrder, false>},
    {L"LayerSetExInfo", 3, LayerSetExInfo},
    {L"LayerSetAlphaCorrection", 2, LayerSetAlphaCorrection},
};

} // namespace

// Runs one parsed command. Its first element must exist and be a single word, since it is read
// here without a test.
bool FontData::HandleCommand(const ListDataElement& command) {
    const std::wstring& word = Single(command.elements[0])->text;
    for (const Command& entry : kCommands) {
        if (wcscasecmp_prime(word.c_str(), entry.mWord) != 0) continue;
        CommandArgs args(*this, command);
        if (args.Count() != entry.mArgCount) return Error(L"Invalid Number of Parameters");
        // Finish runs only if the handler returned true; a handler that returned false has already
        // reported its own message.
        return entry.mHandle(*this, args) && args.Finish();
    }
    return Error(L"Unknown Command");
}

} // namespace Vilo
