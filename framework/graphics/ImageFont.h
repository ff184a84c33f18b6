#pragma once

// Layered bitmap fonts: the shared font definition (layers of glyph sheets
// read from a font descriptor, an image-only width file or the binary font
// cache), the image font that measures and draws text with the layers active
// for its point size, scale and tags, and the font cache.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/CritSect.h"
#include "framework/foundation/DescParser.h"
#include "framework/foundation/Point.h"
#include "framework/foundation/Rect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/SharedImage.h"

// A kerning pair while a layer's kerning table is being sorted.
struct SortedKern {
    wchar_t mFirst;
    wchar_t mSecond;
    int mOffset;

    SortedKern(wchar_t first, wchar_t second, int offset) : mFirst(first), mSecond(second), mOffset(offset) {}
    // qsort order: by first character, then by second.
    static int Compare(const void* a, const void* b);
};

namespace Vilo {

class FontData;
class Image;
class MemoryImage;
class ViloAppBase;

// One glyph of one layer.
class CharData {
public:
    TRect<int> mImageRect; // in the layer image
    TPoint<int> mOffset;   // from the pen position and the layer's top line
    uint16_t mKerningFirst = 0;
    uint16_t mKerningCount = 0;
    int mWidth = 0; // advance
    int mOrder = 0; // added to the layer's base order
    int mHashEntryIndex = 0;
};

class CharDataHashEntry {
public:
    uint16_t mChar = 0; // 0: empty bucket
    uint16_t mDataIndex = 0xFFFF;
    size_t mNext = 0xFFFFFFFF;
};

// The glyphs of a layer by character: 1024 buckets with chained overflow
// entries. Character codes are held in 16 bits, so only 1 to U+FFFF can be
// stored; 0 marks an empty bucket.
class CharDataHashTable {
public:
    static constexpr size_t kBucketCount = 1024;
    static constexpr size_t kEndOfChain = 0xFFFFFFFF;

    bool mOrdered;
    std::vector<CharData> mCharData; // in insertion order
    std::vector<CharDataHashEntry> mHashEntries;

    CharDataHashTable();

    int GetBucketIndex(wchar_t c) const;
    // The glyph of c; with create an absent character gets a zero glyph.
    // Null for an absent glyph without create, and for codes outside 1..U+FFFF.
    CharData* GetCharData(wchar_t c, bool create);
    const CharData* FindCharData(wchar_t c) const;
    // The character a glyph was stored under.
    wchar_t GetChar(const CharData& glyph) const { return mHashEntries[size_t(glyph.mHashEntryIndex)].mChar; }

private:
    // Index into mCharData, or -1.
    int FindIndex(wchar_t c) const;
};

// One layer of a font: a glyph sheet with per-character rectangles, offsets,
// advances, orders and kerning, plus layer-wide metrics, colours and filters.
class FontLayer {
public:
    FontData* mFontData;
    std::map<std::wstring, std::wstring> mExtendedInfo;
    std::string mName; // upper case
    std::vector<std::string> mRequiredTags;
    std::vector<std::string> mExcludedTags;
    // Low half: the second character of a pair; high half: the signed offset.
    std::vector<uint32_t> mKerning;
    CharDataHashTable mCharData;
    Color mColorMult{255, 255, 255, 255};
    Color mColorAdd{0, 0, 0, 0};
    SharedImageRef mImage;
    bool mImageIsWhite = false;
    std::string mImageFileName;
    int mDrawMode = -1; // -1: the drawing context's
    TPoint<int> mOffset;
    int mSpacing = 0;
    int mMinPointSize = -1;
    int mMaxPointSize = -1; // -1: no upper bound
    int mPointSize = 0;     // the size the sheet was drawn at; 0: not tied to a size
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0; // 0: mDefaultHeight
    int mDefaultHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
    bool mUseAlphaCorrection = true;
    // Keeps alive a sheet this layer made itself (the uniform sheet of a
    // scaled font), also for copies of the layer that refer to it.
    std::shared_ptr<MemoryImage> mOwnedImage;

    explicit FontLayer(FontData* owner);
    FontLayer(const FontLayer& other) = default;
    FontLayer& operator=(const FontLayer&) = delete;

    // The glyph of c, created empty when absent (definition building only).
    CharData* GetCharData(wchar_t c);
    // The glyph of c, or an empty glyph; never changes the layer, so text
    // can be measured and drawn while other threads use the same definition.
    // Codes above U+FFFF are looked up as U+FFFD.
    const CharData& FindCharData(wchar_t c) const;
    // The kerning entries whose first character is the glyph's.
    std::span<const uint32_t> KerningOf(const CharData& glyph) const;
    // The halves of a kerning entry.
    static wchar_t KerningSecond(uint32_t entry) { return wchar_t(entry & 0xFFFF); }
    static int KerningOffset(uint32_t entry) { return int16_t(uint16_t(entry >> 16)); }
};

// The definition of a layered bitmap font, shared by an image font and all
// its duplicates. It is the command handler of font descriptors.
class FontData : public DescParser {
public:
    bool mLoaded = false;
    std::atomic<int> mRefCount{0};
    ViloAppBase* mApp = nullptr;
    int mDefaultPointSize = 0;
    std::map<wchar_t, wchar_t> mCharMap; // applied before every glyph lookup
    std::list<FontLayer> mLayers;        // creation order; addresses are stable
    std::map<std::string, FontLayer*> mLayerMap;
    std::string mDescriptorPath;
    std::wstring mErrorHeader; // "Font Descriptor Error in <path>\r\n"
    std::string mImagePathPrefix;
    // Raised whenever a layer's sheet and glyph rectangles are rewritten, so
    // that fonts whose active layers were built from the old ones rebuild.
    std::atomic<int> mRevision{0};

    FontData();
    ~FontData() override;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    void Ref();
    // Deletes the definition with the last reference.
    void DeRef();

    // Reads a font descriptor; false only when already loaded. Success shows
    // in mLoaded, the first failure in errorText.
    bool Load(ViloAppBase* app, const std::string& path);
    // The image-only form: a strip of glyphs plus a text file of widths.
    bool LoadLegacy(Image* image, const std::string& path);

    bool HandleCommand(const ListDataElement& command) override;
    // Keeps the first message of a load in errorText, headed by mErrorHeader
    // and the command's line; returns false.
    bool Error(const std::wstring& message) override;
    bool DataToLayer(DataElement* element, FontLayer** layer);
    // A list of four numbers 0..1, or a packed 0xAARRGGBB value.
    bool GetColorFromDataElement(DataElement* element, Color& color);

    // Appends a layer with base order = its index; the name is entered in the
    // layer map unless taken. Null (and "Layer Already Exists" reported) when
    // the name was taken; the layer is appended all the same.
    FontLayer* AddLayer(const std::string& name, const FontLayer* copyFrom, bool* nameTaken);
    // A glyph sheet the resource manifest lists under the path (fetched, or
    // loaded when not yet), when the application has a resource manager and
    // no path prefix applies; an empty reference otherwise.
    SharedImageRef ResourceImage(const std::string& path);
};

// A layer of an image font that is active for the font's size, scale and
// tags, with its drawing-ready image and source rectangles.
class ActiveFontLayer {
public:
    FontLayer* mBaseLayer = nullptr;
    // 7: the glyph image at the font's size; 0..6: alpha-corrected copies.
    SharedImageRef mImages[8];
    bool mUseAlphaCorrectedImages = false;
    std::map<wchar_t, TRect<int>> mScaledCharRects;
    std::vector<Color> mColorStack;
    // Owner of entry 7 when this layer built a scaled image; copies share it.
    std::shared_ptr<MemoryImage> mScaledImage;

    ActiveFontLayer() = default;
    ActiveFontLayer(const ActiveFontLayer&) = default;
    ActiveFontLayer& operator=(const ActiveFontLayer&) = default;
    virtual ~ActiveFontLayer() = default;

    SharedImageRef GenerateAlphaCorrectedImage(int level);
    // Pushes c, multiplied component by component with the top colour.
    void PushColor(const Color& c);
    void PopColor();
};

// One glyph draw of one layer, collected before drawing in order.
class RenderCommand {
public:
    ActiveFontLayer* mFontLayer = nullptr;
    int mX = 0;
    int mY = 0;
    TRect<int> mSrcRect;
    int mDrawMode = -1;
    Color mColor;
    RenderCommand* mNext = nullptr;
};

// The font that draws the system's text, on a shared FontData.
class ImageFont : public Font {
public:
    FontData* mFontData;
    int mPointSize = 0;
    std::vector<std::string> mTags; // upper case, in the order added
    bool mIgnoreLayerTags = false;
    bool mActiveLayersValid = false;
    std::list<ActiveFontLayer> mActiveLayers;
    double mScale = 1.0;
    bool mForceScaledImagesWhite = false;
    bool mAllowAlphaCorrection = false;
    Image* mSourceImage = nullptr; // not owned
    int mActiveLayersRevision = 0; // the definition's revision they were built from
    std::map<double, std::unique_ptr<ImageFont>> mScaledCopies; // by their scale over this font's

    // Glyph tables index buckets by the character code itself.
    static bool mOrderedHash;
    // Glyphs may be drawn with alpha-corrected images.
    static bool mAlphaCorrectionEnabled;

    // An empty font, for the cache reader.
    ImageFont();
    // A descriptor font, restored from its cache file when one matches.
    ImageFont(ViloAppBase* app, const std::string& path, const std::string& imagePathPrefix = "");
    // One layer that is the whole image (not owned); the caller adds the glyphs.
    explicit ImageFont(Image* image);
    // The image-only form with its width file.
    ImageFont(Image* image, const std::string& path);
    ImageFont(const ImageFont& other);
    ~ImageFont() override;

    ImageFont* AsImageFont() override { return this; }
    int StringWidth(const std::wstring& text) override;
    int CharWidth(wchar_t c) override;
    int CharWidthKern(wchar_t c, wchar_t previous) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clipRect) override;
    Font* Duplicate() override;

    virtual void GenerateActiveFontLayers();
    // Draws text with its first pen position at x and its baseline at y.
    // drawnRects receives every glyph draw's destination, width the pen advance.
    virtual void DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                              const TRect<int>* clipRect, std::list<TRect<int>>* drawnRects, int* width);
    virtual void SetPointSize(int size);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    // A define of the descriptor written back as descriptor text; empty when none.
    virtual std::wstring GetDefine(const std::wstring& name);
    // Builds the active layers when they are out of date.
    virtual void Prepare();
    // A copy of this font at scale times its own scale, made on first use
    // and kept with this font (a few scales at a time), so that texts drawn
    // at one scale share its scaled sheets (software draws an image font's
    // layer colours only at the sheet's own size). The copy takes the colours
    // pushed over this font's layers at each call. Valid until the next call.
    ImageFont* ScaledCopy(double scale);
    // Stores the font in the framework data cache.
    virtual void WriteToCache(const std::string& path, const std::string& name);

    wchar_t GetMappedChar(wchar_t c);
    // Layers of the definition, without the "__MOD" colour companions.
    int GetLayerCount();
    void PushLayerColor(const std::string& name, const Color& color);
    void PushLayerColor(int index, const Color& color);
    void PopLayerColor(const std::string& name);
    void PopLayerColor(int index);

    // The font cache payload.
    static ImageFont* ReadFromCache(const std::string& path, const std::string& name);
    // With size < 1 computes the payload size; writes it when dest is given.
    int SerializeWrite(void* dest, int size);
    // Fill an empty font from a payload; false when it is malformed or a
    // layer image could not be obtained. Never reads past size bytes.
    bool SerializeRead(void* src, int size);
    bool SerializeReadEndian(void* src, int size);

private:
    void Register();
    // Restores the font from the first cache file that matches the descriptor;
    // a damaged one counts as a miss.
    bool RestoreFromCacheFile(ViloAppBase* app, const std::string& path);
    void WriteCacheFile(ViloAppBase* app, const std::string& path);
    bool Cacheable() const;
    // Back to an empty definition, as after construction.
    void ResetDefinition();
    bool ReadPayload(void* src, int size, bool convertEndian);
    // True when every layer's scaled glyph sheet, at the font's point size and
    // scale, is within what a scaled sheet may hold (ImageFont.cpp).
    bool ScaledSheetsFit() const;
    // Fills the order buckets with the glyph draws of text.
    void CollectGlyphDraws(int x, int y, const std::wstring& text, const Color& color,
                          std::list<TRect<int>>* drawnRects, int* width);
};

// The largest scale text is drawn at: the game's pulses and zooms reach 2,
// times a label's or button's own scale of up to 1.5.
constexpr double kMostTextScale = 3;
// The most pixels a scaled glyph sheet holds (64 MB): a sheet of the largest
// fonts of the largest art set at kMostTextScale fits.
constexpr long long kMaxScaledSheetPixels = 1LL << 24;

// The largest magnitude of a font's lengths (heights, ascents, offsets,
// advances, spacing) and point sizes: a few sides of the largest sheet, so
// that sums of them stay far inside the int range.
constexpr int kMaxFontMetric = 4 * kMaxImageSide;
inline bool FontMetricInRange(long long value) { return value >= -kMaxFontMetric && value <= kMaxFontMetric; }
// True when a glyph rectangle has no negative size and lies on the sheet;
// one without pixels (a space) may lie anywhere.
bool GlyphRectOnSheet(const TRect<int>& rect, const Image* sheet);
// True when every glyph of the layer lies on its sheet and the layer's
// lengths and point size are in range: what every font loader checks.
bool FontLayerIsSound(const FontLayer& layer);

// Font arithmetic on values that come from descriptors and cache files:
// doubles become ints clamped to the int range (NaN gives 0), so absurd
// sizes give absurd but defined results.
int FontClampToInt(double value);
// v + 0.501 truncated toward zero, or v - 0.501 below zero.
int FontRound(double value);

// Serialises all image-font drawing, and the rebuilding of active layers,
// which may rewrite a definition that other fonts share.
extern CritSect gRenderCritSec;

// Palettes of alpha-corrected glyph images: entry i of palette k is white
// with a corrected alpha; palette 7 is the identity, palette 0 the strongest.
extern const std::array<std::array<uint32_t, 256>, 8> FONT_PALETTES;

} // namespace Vilo
