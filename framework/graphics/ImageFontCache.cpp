// The font cache: the binary payload of a font, the cache file ".cfw2" (MD5
// of the descriptor, then the payload) and the framework data cache.
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/Endian.h"
#include "framework/foundation/MD5.h"
#include "framework/foundation/SMem.h"
#include "framework/foundation/ViloCache.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/IFileDriver.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// Sizes of the fixed parts of records, to check counts against the bytes left.
constexpr size_t kGlyphRecordBytes = 38;
constexpr size_t kMinLayerRecordBytes = 108;
constexpr size_t kMinStringBytes = 4;

// Writes payload fields at a moving pointer, or only counts them when there
// is no destination.
class PayloadWriter {
public:
    explicit PayloadWriter(void* dest) : mPos(dest) {}

    size_t Size() const { return mSize; }

    void Bytes(const void* data, size_t count) {
        if (mPos != nullptr) SMemW(&mPos, data, int(count));
        mSize += count;
    }
    void I32(int value) { Bytes(&value, 4); }
    void U16(unsigned value) {
        uint16_t v = uint16_t(value);
        Bytes(&v, 2);
    }
    void U8(bool value) {
        uint8_t v = value ? 1 : 0;
        Bytes(&v, 1);
    }
    void F64(double value) { Bytes(&value, 8); }
    void Str(const std::string& text) {
        I32(int(text.size()));
        Bytes(text.data(), text.size());
    }
    void Strings(const std::vector<std::string>& texts) {
        I32(int(texts.size()));
        for (const std::string& text : texts) Str(text);
    }
    void Color4(const Color& c) {
        for (int v : {c.mRed, c.mGreen, c.mBlue, c.mAlpha}) I32(v);
    }

private:
    void* mPos;
    size_t mSize = 0;
};

// Reads payload fields at a moving pointer; every read is bounded by the end
// of the payload and the first failure sticks.
class PayloadReader {
public:
    PayloadReader(void* src, int size, bool convertEndian)
        : mPos(src), mEnd(static_cast<char*>(src) + size), mConvert(convertEndian) {}

    bool Ok() const { return mOk; }
    bool AtEnd() const { return mPos == mEnd; }
    void Fail() { mOk = false; }

    int I32() {
        int32_t v = 0;
        Read(&v, 4);
        return mConvert ? EndianInt(v) : v;
    }
    unsigned U16() {
        uint16_t v = 0;
        Read(&v, 2);
        return mConvert ? EndianUINT16(v) : v;
    }
    bool U8() {
        uint8_t v = 0;
        Read(&v, 1);
        if (v > 1) Fail();
        return v != 0;
    }
    double F64() {
        double v = 0;
        Read(&v, 8);
        return mConvert ? EndianDouble(v) : v;
    }
    std::string Str() {
        int length = I32();
        std::string text;
        if (mOk && (length < 0 || size_t(length) > Left())) Fail();
        if (!mOk) return text;
        text.resize(size_t(length));
        Read(text.data(), length);
        return text;
    }
    std::vector<std::string> Strings() {
        std::vector<std::string> texts(size_t(Count(kMinStringBytes)));
        for (std::string& text : texts) text = Str();
        return texts;
    }
    Color Color4() {
        int r = I32(), g = I32(), b = I32(), a = I32();
        return Color(r, g, b, a);
    }
    // A count of records of at least minBytes each; 0 and a failure when the
    // bytes left cannot hold them.
    int Count(size_t minBytes) {
        int count = I32();
        if (!mOk || count < 0 || size_t(count) * minBytes > Left()) {
            Fail();
            return 0;
        }
        return count;
    }

private:
    void Read(void* out, int bytes) {
        if (mOk && !SMemR(&mPos, mEnd, out, bytes)) Fail();
    }
    size_t Left() const { return size_t(static_cast<char*>(mEnd) - static_cast<char*>(mPos)); }

    void* mPos;
    void* mEnd;
    bool mConvert;
    bool mOk = true;
};

void WriteLayer(PayloadWriter& out, const FontLayer& layer) {
    out.Str(layer.mName);
    out.Strings(layer.mRequiredTags);
    out.Strings(layer.mExcludedTags);
    out.I32(int(layer.mKerning.size()));
    for (uint32_t entry : layer.mKerning) {
        out.U16(entry & 0xFFFF);
        out.U16(entry >> 16);
    }
    out.I32(int(layer.mCharData.mCharData.size()));
    for (const CharData& glyph : layer.mCharData.mCharData) {
        out.U16(unsigned(layer.mCharData.GetChar(glyph)));
        for (int v : {glyph.mImageRect.x, glyph.mImageRect.y, glyph.mImageRect.width, glyph.mImageRect.height,
                      glyph.mOffset.x, glyph.mOffset.y})
            out.I32(v);
        out.U16(glyph.mKerningFirst);
        out.U16(glyph.mKerningCount);
        out.I32(glyph.mWidth);
        out.I32(glyph.mOrder);
    }
    out.Color4(layer.mColorMult);
    out.Color4(layer.mColorAdd);
    out.Str(layer.mImageFileName);
    out.I32(layer.mDrawMode);
    out.I32(layer.mOffset.x);
    out.I32(layer.mOffset.y);
    for (int v : {layer.mSpacing, layer.mMinPointSize, layer.mMaxPointSize, layer.mPointSize, layer.mAscent,
                  layer.mAscentPadding, layer.mHeight, layer.mDefaultHeight, layer.mLineSpacingOffset,
                  layer.mBaseOrder})
        out.I32(v);
}

// Reads one layer record into a new layer of data; false when its image
// could not be obtained (the record itself may still be fine) or the layer
// is not sound.
bool ReadLayer(PayloadReader& in, FontData& data) {
    FontLayer& layer = data.mLayers.emplace_back(&data);
    layer.mName = in.Str();
    data.mLayerMap.emplace(layer.mName, &layer);
    layer.mRequiredTags = in.Strings();
    layer.mExcludedTags = in.Strings();
    layer.mKerning.resize(size_t(in.Count(4)));
    for (uint32_t& entry : layer.mKerning) {
        unsigned second = in.U16();
        entry = second | in.U16() << 16;
    }
    int glyphs = in.Count(kGlyphRecordBytes);
    for (int i = 0; i < glyphs && in.Ok(); ++i) {
        CharData* glyph = layer.GetCharData(wchar_t(in.U16()));
        int r[6];
        for (int& v : r) v = in.I32();
        unsigned kerningFirst = in.U16(), kerningCount = in.U16();
        int width = in.I32(), order = in.I32();
        if (glyph == nullptr || r[2] < 0 || r[3] < 0 || kerningFirst + kerningCount > layer.mKerning.size()) {
            in.Fail();
            break;
        }
        glyph->mImageRect = TRect<int>(r[0], r[1], r[2], r[3]);
        glyph->mOffset = TPoint<int>(r[4], r[5]);
        glyph->mKerningFirst = uint16_t(kerningFirst);
        glyph->mKerningCount = uint16_t(kerningCount);
        glyph->mWidth = width;
        glyph->mOrder = order;
    }
    layer.mColorMult = in.Color4();
    layer.mColorAdd = in.Color4();
    layer.mImageFileName = in.Str();
    layer.mDrawMode = in.I32();
    if (layer.mDrawMode < -1 || layer.mDrawMode > DRAW_MODE_ADDITIVE) in.Fail();
    layer.mOffset.x = in.I32();
    layer.mOffset.y = in.I32();
    for (int* field : {&layer.mSpacing, &layer.mMinPointSize, &layer.mMaxPointSize, &layer.mPointSize,
                       &layer.mAscent, &layer.mAscentPadding, &layer.mHeight, &layer.mDefaultHeight,
                       &layer.mLineSpacingOffset, &layer.mBaseOrder})
        *field = in.I32();

    if (!in.Ok()) return false;
    // A layer that never had a sheet needs none.
    if (!layer.mImageFileName.empty()) {
        if (data.mApp == nullptr) return false;
        layer.mImage = data.ResourceImage(layer.mImageFileName);
        if (static_cast<Image*>(layer.mImage) == nullptr)
            layer.mImage =
                data.mApp->GetSharedImage(data.mImagePathPrefix + layer.mImageFileName, "", nullptr, true, false);
        MemoryImage* image = layer.mImage;
        if (image == nullptr) return false;
        image->mPurgeRequested = true;
    }
    // Glyphs off the sheet, or lengths no sheet holds, come from no font the
    // loaders accept: the cache is damaged.
    return FontLayerIsSound(layer);
}

void Digest(const Buffer& bytes, unsigned char digest[16]) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, bytes.GetDataPtr(), unsigned(bytes.GetDataLen()));
    MD5Final(digest, &context);
}

std::string CacheFileName(const std::string& path) { return path + ".cfw2"; }
std::string CachedFolderName(const std::string& path) { return "cached\\" + CacheFileName(path); }

std::string DataCacheKey(const std::string& name) { return "ImageFontWide2:" + name; }

} // namespace

// ---- Payload ----

int ImageFont::SerializeWrite(void* dest, int size) {
    auto write = [this](PayloadWriter& out) {
        const FontData& data = *mFontData;
        for (int v : {mAscent, mAscentPadding, mHeight, mLineSpacingOffset}) out.I32(v);
        out.U8(data.mLoaded);
        out.I32(data.mDefaultPointSize);
        out.I32(int(data.mCharMap.size()));
        for (const auto& [from, to] : data.mCharMap) {
            out.U16(unsigned(from));
            out.U16(unsigned(to));
        }
        out.I32(int(data.mLayers.size()));
        for (const FontLayer& layer : data.mLayers) WriteLayer(out, layer);
        out.Str(data.mDescriptorPath);
        out.Str(WStringToString(data.mErrorHeader));
        out.I32(mPointSize);
        out.Strings(mTags);
        out.F64(mScale);
        out.U8(mForceScaledImagesWhite);
        out.U8(mIgnoreLayerTags);
    };
    PayloadWriter counter(nullptr);
    write(counter);
    const int needed = int(counter.Size());
    if (size < 1) size = needed;
    // A destination smaller than the payload is left untouched.
    if (dest != nullptr && size >= needed) {
        PayloadWriter out(dest);
        write(out);
    }
    return size;
}

bool ImageFont::SerializeRead(void* src, int size) { return ReadPayload(src, size, false); }

bool ImageFont::SerializeReadEndian(void* src, int size) { return ReadPayload(src, size, true); }

bool ImageFont::ReadPayload(void* src, int size, bool convertEndian) {
    if (src == nullptr || size < 0) return false;
    PayloadReader in(src, size, convertEndian);
    FontData& data = *mFontData;
    int metrics[4];
    for (int& v : metrics) v = in.I32();
    mAscent = metrics[0];
    mAscentPadding = metrics[1];
    mHeight = metrics[2];
    mLineSpacingOffset = metrics[3];
    data.mApp = gViloAppBase;
    data.mLoaded = in.U8();
    data.mDefaultPointSize = in.I32();
    for (int i = in.Count(4); i > 0; --i) {
        wchar_t from = wchar_t(in.U16());
        data.mCharMap.emplace(from, wchar_t(in.U16()));
    }
    bool layersSound = true;
    for (int i = in.Count(kMinLayerRecordBytes); i > 0 && in.Ok(); --i) layersSound &= ReadLayer(in, data);
    data.mDescriptorPath = in.Str();
    data.mErrorHeader = ToViloString(in.Str());
    mPointSize = in.I32();
    for (std::string& tag : in.Strings()) mTags.push_back(tag);
    mScale = in.F64();
    mForceScaledImagesWhite = in.U8();
    mIgnoreLayerTags = in.U8();
    mActiveLayersValid = false;
    // A payload is exactly what the writer made: nothing may follow it, the
    // metrics and point sizes are in range, and the scale is a number the
    // layers can be scaled by into sheets of a real font's size.
    bool metricsInRange = true;
    for (int value : {mAscent, mAscentPadding, mHeight, mLineSpacingOffset, mPointSize, data.mDefaultPointSize})
        metricsInRange &= FontMetricInRange(value);
    return in.Ok() && in.AtEnd() && layersSound && metricsInRange && std::isfinite(mScale) && ScaledSheetsFit();
}

// ---- Cache file ----

bool ImageFont::RestoreFromCacheFile(ViloAppBase* app, const std::string& path) {
    if (app == nullptr) return false;
    Buffer cache;
    std::string found;
    for (const std::string& name : {CacheFileName(path), CachedFolderName(path), GetAppDataFolder() + CachedFolderName(path)})
        if (app->ReadBufferFromFile(name, &cache) && cache.GetDataLen() >= 16) {
            found = name;
            break;
        }
    if (found.empty()) return false;

    unsigned char* bytes = cache.GetDataPtr();
    const int payloadSize = cache.GetDataLen() - 16;
    bool read = false;
    if (app->mResStreamsManager != nullptr && app->mResStreamsManager->IsInitialized()) {
        read = SerializeReadEndian(bytes + 16, payloadSize);
    } else {
        Buffer descriptor;
        unsigned char digest[16];
        if (!app->ReadBufferFromFile(path, &descriptor)) return false;
        Digest(descriptor, digest);
        if (std::memcmp(digest, bytes, 16) != 0) return false;
        read = SerializeRead(bytes + 16, payloadSize);
    }
    if (read && mFontData->mLoaded) return true;

    // A damaged cache counts as a miss: the font comes from its descriptor
    // and the cache file is written anew.
    hostkit::log::Write(hostkit::log::Stream::System,
                        "Font cache file " + gFileDriver->FixPath(found) + " is damaged; loading the font from " + path);
    ResetDefinition();
    return false;
}

// A definition whose sheets were padded for scaling has glyph rectangles
// that no longer match the sheet files its layers name; stored, it would
// restore with the wrong glyphs.
bool ImageFont::Cacheable() const { return mFontData->mRevision == 0; }

void ImageFont::ResetDefinition() {
    const std::string prefix = mFontData->mImagePathPrefix;
    mActiveLayers.clear();
    mFontData->DeRef();
    mFontData = new FontData();
    mFontData->Ref();
    mFontData->mImagePathPrefix = prefix;
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    mPointSize = 0;
    mTags.clear();
    mIgnoreLayerTags = false;
    mActiveLayersValid = false;
    mScale = 1.0;
    mForceScaledImagesWhite = false;
    mActiveLayersRevision = 0;
}

void ImageFont::WriteCacheFile(ViloAppBase* app, const std::string& path) {
    if (!Cacheable()) return;
    Buffer descriptor;
    if (!app->ReadBufferFromFile(path, &descriptor)) return;
    const std::string target = GetAppDataFolder() + CachedFolderName(path);
    MkDir(GetFileDir(target, false));
    const int payloadSize = SerializeWrite(nullptr, 0);
    std::vector<unsigned char> bytes(16 + size_t(payloadSize));
    Digest(descriptor, bytes.data());
    SerializeWrite(bytes.data() + 16, payloadSize);
    // Written as one step (a temporary file renamed over the old one), so an
    // interrupted write never leaves a half cache file behind.
    hostkit::fs::WriteFileAtomic(gFileDriver->FixPath(target), bytes);
}

// ---- Framework data cache ----

ImageFont* ImageFont::ReadFromCache(const std::string& path, const std::string& name) {
    void* data = nullptr;
    int size = 0;
    if (!ViloCache::GetData(path, DataCacheKey(name), &data, &size)) return nullptr;
    auto* font = new ImageFont();
    const bool read = font->SerializeRead(data, size);
    ViloCache::FreeGetData(data);
    if (read) return font;
    delete font;
    return nullptr;
}

void ImageFont::WriteToCache(const std::string& path, const std::string& name) {
    if (!ViloCache::Connected() || !Cacheable()) return;
    const int size = SerializeWrite(nullptr, 0);
    void* block = ViloCache::AllocSetData(path, DataCacheKey(name), size);
    if (block == nullptr) return;
    SerializeWrite(block, size);
    ViloCache::SetData(block);
    ViloCache::FreeSetData(block);
    ViloCache::SetFileDeps(path, DataCacheKey(name), path);
}

} // namespace Vilo
