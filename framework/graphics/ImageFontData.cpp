// The shared font definition: glyph hash tables, layers, reference counting,
// loading a descriptor and the image-only form with its width file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/foundation/Common.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"

// The first character is the main key, which puts all pairs of one glyph next to each other. Equal
// pairs compare as 0 and both stay in the table, and drawing then adds up their offsets.
int SortedKern::Compare(const void* a, const void* b) {
    const SortedKern& x = *static_cast<const SortedKern*>(a);
    const SortedKern& y = *static_cast<const SortedKern*>(b);
    if (x.mFirst != y.mFirst) return x.mFirst < y.mFirst ? -1 : 1;
    if (x.mSecond != y.mSecond) return x.mSecond < y.mSecond ? -1 : 1;
    return 0;
}

namespace Vilo {

// Converting a double outside the int range is undefined behaviour, so the limits are tested first
// and NaN becomes 0. Values in range are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int FontClampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(value);
}

// Halves round away from zero: 2.5 becomes 3.001 and then 3, and -2.5 becomes -3.
int FontRound(double value) { return FontClampToInt(value >= 0 ? value + 0.501 : value - 0.501); }

bool GlyphRectOnSheet(const TRect<int>& rect, const Image* sheet) {
    if (rect.width < 0 || rect.height < 0) return false;
    // An empty rectangle draws nothing, so it passes at any position and even without a sheet.
    if (rect.width == 0 || rect.height == 0) return true;
    // The sums are made in 64 bits so a huge width cannot wrap round and pass. On a sheet 256
    // wide, x 250 with width 6 just fits and width 7 does not.
    return sheet != nullptr && rect.x >= 0 && rect.y >= 0 && (long long)rect.x + rect.width <= sheet->mWidth &&
           (long long)rect.y + rect.height <= sheet->mHeight;
}

// Checks everything in the layer that later position arithmetic builds on: each glyph's rectangle,
// offset and width, then the layer's own lengths.
bool FontLayerIsSound(const FontLayer& layer) {
    const Image* sheet = layer.mImage;
    for (const CharData& glyph : layer.mCharData.mCharData)
        if (!GlyphRectOnSheet(glyph.mImageRect, sheet) || !FontMetricInRange(glyph.mOffset.x) ||
            !FontMetricInRange(glyph.mOffset.y) || !FontMetricInRange(glyph.mWidth))
            return false;
    for (int value : {layer.mOffset.x, layer.mOffset.y, layer.mSpacing, layer.mPointSize, layer.mAscent,
                      layer.mAscentPadding, layer.mHeight, layer.mDefaultHeight, layer.mLineSpacingOffset})
        if (!FontMetricInRange(value)) return false;
    return true;
}

// ---- Glyph hash table ----

CharDataHashTable::CharDataHashTable() : mOrdered(false), mHashEntries(kBucketCount) {}

int CharDataHashTable::GetBucketIndex(wchar_t c) const {
    // The low ten bits are the bucket, so 0x41 and 0x441 share bucket 65. mOrdered must be settled
    // before the first glyph is added, because changing it would send lookups to other buckets;
    // the FontLayer constructor sets it.
    if (mOrdered) return int(uint32_t(c) & 0x3FF);
    uint32_t h = (uint32_t(c) ^ 0xBEEFCAFEu) * 0x5BD1E995u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return int(h & 0x3FF);
}

// Entries hold the character in 16 bits and use 0 for an empty slot, so neither 0 nor a wider code
// can be stored.
static bool StorableChar(wchar_t c) { return c > 0 && c <= 0xFFFF; }

int CharDataHashTable::FindIndex(wchar_t c) const {
    size_t i = size_t(GetBucketIndex(c));
    // A bucket's head slot is always filled before its chain grows, so an empty head means the
    // bucket holds nothing.
    if (mHashEntries[i].mChar == 0) return -1;
    for (;;) {
        const CharDataHashEntry& entry = mHashEntries[i];
        // A data index of 0xFFFF stands for no glyph, so such an entry is passed over and the
        // chain is followed further.
        if (entry.mChar == c && entry.mDataIndex != 0xFFFF) return entry.mDataIndex;
        if (entry.mNext == kEndOfChain) return -1;
        i = entry.mNext;
    }
}

const CharData* CharDataHashTable::FindCharData(wchar_t c) const {
    int index = StorableChar(c) ? FindIndex(c) : -1;
    return index >= 0 ? &mCharData[size_t(index)] : nullptr;
}

CharData* CharDataHashTable::GetCharData(wchar_t c, bool create) {
    if (!StorableChar(c)) return nullptr;
    int index = FindIndex(c);
    if (index >= 0) return &mCharData[size_t(index)];
    if (!create) return nullptr;

    size_t entryIndex = size_t(GetBucketIndex(c));
    if (mHashEntries[entryIndex].mChar != 0) {
        // The bucket's head is taken, so the new entry goes behind the last one in its chain.
        // Overflow entries live after the bucket heads in the same container.
        size_t last = entryIndex;
        while (mHashEntries[last].mNext != kEndOfChain) last = mHashEntries[last].mNext;
        mHashEntries.emplace_back();
        entryIndex = mHashEntries.size() - 1;
        // Links are indices rather than pointers, and the reference to the entry is taken only
        // below, because growing the container may move its contents.
        mHashEntries[last].mNext = entryIndex;
    }
    CharDataHashEntry& entry = mHashEntries[entryIndex];
    entry.mChar = uint16_t(c);
    entry.mDataIndex = uint16_t(mCharData.size()); // at most 0xFFFF distinct codes: fits below 0xFFFF
    CharData& glyph = mCharData.emplace_back();
    glyph.mHashEntryIndex = int(entryIndex);
    return &glyph;
}

// ---- Layer ----

FontLayer::FontLayer(FontData* owner) : mFontData(owner) { mCharData.mOrdered = ImageFont::mOrderedHash; }

// Creates the glyph if needed, so use it while loading; drawing goes through FindCharData, which
// never adds anything.
CharData* FontLayer::GetCharData(wchar_t c) { return mCharData.GetCharData(c, true); }

const CharData& FontLayer::FindCharData(wchar_t c) const {
    static const CharData kEmptyGlyph;
    // A code beyond 16 bits is looked up as U+FFFD, the replacement character. If the layer has no
    // such glyph, the shared empty one is returned, so callers never have to test for null.
    const CharData* glyph = mCharData.FindCharData(uint32_t(c) > 0xFFFF ? wchar_t(0xFFFD) : c);
    return glyph != nullptr ? *glyph : kEmptyGlyph;
}

std::span<const uint32_t> FontLayer::KerningOf(const CharData& glyph) const {
    // Both values are clamped to the table, so a glyph whose indices do not match it yields a
    // shorter or empty run instead of a read past the end. First 5 in a table of 3 gives first 3,
    // count 0.
    size_t first = std::min<size_t>(glyph.mKerningFirst, mKerning.size());
    size_t count = std::min<size_t>(glyph.mKerningCount, mKerning.size() - first);
    return std::span<const uint32_t>(mKerning).subspan(first, count);
}

// ---- Definition ----

FontData::FontData() = default;

FontData::~FontData() {
    for (auto& define : defines) delete define.second;
}

void FontData::Ref() { ++mRefCount; }

void FontData::DeRef() {
    // The last release deletes the object, so it must have been created with new and must not be
    // touched after this call.
    if (--mRefCount == 0) delete this;
}

// Returns false only if the definition was already loaded. Whether the descriptor itself was good
// is told by mLoaded, not by the result.
bool FontData::Load(ViloAppBase* app, const std::string& path) {
    if (mLoaded) return false;
    mApp = app;
    command.clear();
    // The header and the path are set before LoadDescriptor runs, since Error and the image
    // command both use them.
    mErrorHeader = L"Font Descriptor Error in " + StringToWString(path) + L"\r\n";
    mDescriptorPath = path;
    mLoaded = LoadDescriptor(path);
    return true;
}

bool FontData::Error(const std::wstring& message) {
    // The header is written once, before the first message; later messages are appended. The line
    // number is left out while commandLine is not positive. Always returning false lets callers
    // write "return Error(...)".
    if (errorText.empty()) errorText = mErrorHeader;
    if (commandLine > 0) errorText += L"Line " + std::to_wstring(commandLine) + L": ";
    errorText += message + L"\r\n";
    return false;
}

bool FontData::DataToLayer(DataElement* element, FontLayer** layer) {
    *layer = nullptr;
    // A list fails without a message of its own; CommandArgs::Layer turns that into a type error.
    if (element->isList) return false;
    // CreateLayer stores names in upper case, so the lookup has to use the same form.
    std::string name = WStringToString(StringToUpper(static_cast<SingleDataElement*>(element)->text));
    auto found = mLayerMap.find(name);
    if (found == mLayerMap.end()) {
        Error(L"Undefined Layer");
        return false;
    }
    *layer = found->second;
    return true;
}

bool FontData::GetColorFromDataElement(DataElement* element, Color& color) {
    if (element->isList) {
        std::vector<double> values;
        if (!DataToDoubleVector(element, &values) || values.size() != 4) return false;
        // Components given as fractions are scaled to 255 and cut, not rounded: 0.5 becomes 127.
        // The order is red, green, blue, alpha.
        color = Color(FontClampToInt(values[0] * 255), FontClampToInt(values[1] * 255),
                      FontClampToInt(values[2] * 255), FontClampToInt(values[3] * 255));
        return true;
    }
    int packed = 0;
    if (!StringToInt(static_cast<SingleDataElement*>(element)->text, &packed)) return false;
    color = Color(packed);
    return true;
}

FontLayer* FontData::AddLayer(const std::string& name, const FontLayer* copyFrom, bool* nameTaken) {
    // mLayerMap keeps pointers to the layers, so mLayers must be a container that does not move
    // its elements when it grows.
    FontLayer& layer = copyFrom != nullptr ? mLayers.emplace_back(*copyFrom) : mLayers.emplace_back(this);
    layer.mName = name;
    // The order follows the position in the list, 0 for the first layer, and replaces the order a
    // copied layer brought with it. LayerSetBaseOrder can change it later.
    layer.mBaseOrder = int(mLayers.size()) - 1;
    *nameTaken = !mLayerMap.emplace(name, &layer).second;
    if (*nameTaken) Error(L"Layer Already Exists");
    return &layer;
}

// False means already loaded or no readable width file. A file that was read but describes an
// unusable font still returns true and leaves mLoaded false.
bool FontData::LoadLegacy(Image* image, const std::string& path) {
    if (mLoaded) return false;
    FontLayer& layer = mLayers.emplace_back(this);
    mLayerMap.emplace("MAIN", &layer);
    layer.mImage = image != nullptr ? image->AsMemoryImage() : nullptr;
    const int height = image != nullptr ? image->mHeight : 0;
    layer.mDefaultHeight = height;
    layer.mAscent = height;

    // Read with the C library, so the platform's '\' separators are mapped here.
    std::string fixed = path;
    std::replace(fixed.begin(), fixed.end(), '\\', '/');
    FILE* file = std::fopen(fixed.c_str(), "r");
    if (file == nullptr) return false;
    mDescriptorPath = path;

    // The file may begin with the space width and the ascent. If the second number is missing, the
    // image height set above stays as the ascent.
    int header[2] = {0, layer.mAscent};
    int read = std::fscanf(file, "%d%d", &header[0], &header[1]);
    if (read >= 1) layer.GetCharData(L' ')->mWidth = header[0];
    if (read >= 2) layer.mAscent = header[1];

    long long x = 0;
    char text[2] = {};
    int width = 0;
    // Each record is one character and its width, with glyphs laid side by side: "A 10 B 12" puts
    // A at x 0 and B at x 10. A missing number leaves width 0, and reading goes on from the text
    // that was not a number.
    while ((read = std::fscanf(file, "%1s%d", text, &width)) >= 1) {
        if (read < 2) width = 0;
        // One byte, sign-extended: bytes above 127 give codes no glyph table holds.
        if (CharData* glyph = layer.GetCharData(wchar_t(static_cast<signed char>(text[0])))) {
            glyph->mImageRect = TRect<int>(FontClampToInt(double(x)), 0, width, height);
            glyph->mWidth = width;
        }
        // The position advances even if the character could not be stored, so the glyphs after it
        // still line up with the strip.
        x += width;
    }
    std::fclose(file);

    auto widthOf = [&layer](wchar_t c) { return layer.FindCharData(c).mWidth; };
    // In ASCII the two cases are 32 apart. A letter without a width borrows its other case if that
    // has one, so a font with only capitals can show lower-case text; if neither has a width
    // nothing is mapped.
    for (wchar_t upper = L'A'; upper <= L'Z'; ++upper)
        if (widthOf(upper) == 0 && widthOf(upper + 32) != 0) mCharMap.emplace(upper, upper + 32);
    for (wchar_t lower = L'a'; lower <= L'z'; ++lower)
        if (widthOf(lower) == 0 && widthOf(lower - 32) != 0) mCharMap.emplace(lower, lower - 32);
    // Widths that lay glyphs past the end of the strip, or absurd ones, make
    // a damaged font: it does not load.
    mLoaded = FontLayerIsSound(layer);
    return true;
}

} // namespace Vilo
