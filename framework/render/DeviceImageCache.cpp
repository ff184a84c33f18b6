// The device image's record in the framework data cache: its size, pixels
// (palettised or ARGB), cel grid, memory-image state and both triangle
// representations, so that a cached image needs no decoding.

#include <cstring>

#include "framework/foundation/Common.h"
#include "framework/foundation/SMem.h"
#include "framework/foundation/ViloCache.h"
#include "framework/render/DeviceImage.h"

namespace Vilo {

namespace {

// Flattens an image into one block for the cache and rebuilds it from there. WriteToCache sizes
// the block, has WriteCacheRecord fill it and stores it with its file dependencies; ReadFromCache
// fetches it and has ReadCacheRecord parse it. The record carries no field tags, so the sizing,
// writing and reading code must agree on every field and its order. The writer does not check
// bounds and relies on the computed size, while the reader checks against the end of the block.
constexpr uint32_t kGuardWord = 0x4BEEFADE;
constexpr uint32_t kRecordPalettised = 0x1;
constexpr uint32_t kRecordAnimated = 0x2;
constexpr size_t kTriBytes = 48;

// Storing, fetching and dependency calls share this key. Records under another prefix are not
// found, so a change of the record layout needs a new prefix.
std::string CacheName(const std::string& name) { return "DDImage5:" + name; }

// The eight state bytes of the memory image, in record order.
bool* StateFlags(MemoryImage& image, int i) {
    // Writer and reader both index this table, so reordering it changes the record format.
    bool* flags[8] = {&image.mModeForced, &image.mAnyTransparent, &image.mAnyTranslucent, &image.mVolatile,
                      &image.mPurgeRequested, &image.mPalettized, &image.mBitsDirty, &image.mSpareFlag};
    return flags[i];
}

// Counts what WriteTriRep writes: one level with one region of two triangles takes 4 + 16 + 20 + 2
// * 48 = 136 bytes.
size_t TriRepSize(const MemoryImage::TriRep& rep) {
    size_t size = 4;
    for (const auto& level : rep.mLevels) {
        size += 16;
        for (const auto& region : level.mRegions) size += 20 + kTriBytes * region.mTris.size();
    }
    return size;
}

void WriteInt(void** p, int32_t value) { SMemW(p, &value, 4); }

// The number of regions is not stored. The reader takes it as mCelCols * mCelRows, so each level
// must hold exactly that many.
void WriteTriRep(void** p, const MemoryImage::TriRep& rep) {
    WriteInt(p, int32_t(rep.mLevels.size()));
    for (const auto& level : rep.mLevels) {
        for (int32_t v : {level.mGridWidth, level.mGridHeight, level.mCelCols, level.mCelRows}) WriteInt(p, v);
        for (const auto& region : level.mRegions) {
            for (int32_t v : {region.mRect.x, region.mRect.y, region.mRect.width, region.mRect.height}) WriteInt(p, v);
            WriteInt(p, int32_t(region.mTris.size()));
            for (const auto& tri : region.mTris) SMemW(p, tri.mVertices, int(kTriBytes));
        }
    }
}

// Reads from a block that came from the cache: every read checks the end.
class RecordReader {
public:
    RecordReader(const uint8_t* record, size_t size) : mAt(const_cast<uint8_t*>(record)), mEnd(record + size) {}

    // The length test comes first, so a read that would pass the end copies nothing and does not
    // move the position.
    bool Read(void* to, size_t count) { return count <= Left() && SMemR(&mAt, mEnd, to, int(count)); }
    bool ReadInt(int32_t& value) { return Read(&value, 4); }
    size_t Left() const { return size_t(mEnd - static_cast<const uint8_t*>(mAt)); }

private:
    void* mAt;
    const uint8_t* mEnd;
};

// Appends levels, so rep has to start empty. Counts are checked against the bytes left before
// anything is allocated: with 40 bytes left, at most 40 / 16 = 2 levels are accepted.
bool ReadTriRep(RecordReader& in, MemoryImage::TriRep& rep) {
    int32_t levels = 0;
    if (!in.ReadInt(levels) || levels < 0 || size_t(levels) > in.Left() / 16) return false;
    for (int32_t l = 0; l < levels; ++l) {
        auto& level = rep.mLevels.emplace_back();
        if (!in.ReadInt(level.mGridWidth) || !in.ReadInt(level.mGridHeight) || !in.ReadInt(level.mCelCols) ||
            !in.ReadInt(level.mCelRows) || level.mCelCols < 0 || level.mCelRows < 0)
            return false;
        // Every region takes at least 20 bytes: a count past that is damage.
        uint64_t regions = uint64_t(level.mCelCols) * uint64_t(level.mCelRows);
        // The product is taken in 64 bits: in 32 bits, 65536 columns by 65536 rows would wrap to 0
        // and pass this test.
        if (regions > in.Left() / 20) return false;
        for (uint64_t r = 0; r < regions; ++r) {
            auto& region = level.mRegions.emplace_back();
            int32_t tris = 0;
            if (!in.ReadInt(region.mRect.x) || !in.ReadInt(region.mRect.y) || !in.ReadInt(region.mRect.width) ||
                !in.ReadInt(region.mRect.height) || !in.ReadInt(tris) || tris < 0 ||
                size_t(tris) > in.Left() / kTriBytes)
                return false;
            region.mTris.assign(size_t(tris), MemoryImage::TriRep::Tri(0, 0, 0, 0, 0, 0));
            // The count was checked against the bytes left, so these reads cannot run short.
            for (auto& tri : region.mTris) in.Read(tri.mVertices, kTriBytes);
        }
    }
    return true;
}

} // namespace

// The 12 bytes are width, height and flags; the 16 are the cel grid and eight state bytes. For 100
// pixels and two empty triangle sets, ARGB takes 12 + 400 + 16 + 8 = 436 bytes and a palettised
// image 1160.
size_t DeviceImage::GetCacheRecordSize() const {
    size_t pixels = PixelCount(mWidth, mHeight);
    size_t size = 12 + (IsPaletteForm() ? 1024 + pixels : 4 * pixels) + 16;
    return size + TriRepSize(mNormalTriRep) + TriRepSize(mAdditiveTriRep);
}

void DeviceImage::WriteCacheRecord(uint8_t* record) {
    void* p = record;
    WriteInt(&p, mWidth);
    WriteInt(&p, mHeight);
    // Remembered because the record's own flag bits are only known further on and are then patched
    // in here, after p has moved past.
    void* flagsAt = p;
    // Image flags take the upper 16 bits and leave the lower ones to the record; image flags above
    // bit 15 are not stored.
    uint32_t flags = GetImageFlags() << 16;
    SMemW(&p, &flags, 4);
    size_t pixels = PixelCount(mWidth, mHeight);
    if (IsPaletteForm()) {
        flags |= kRecordPalettised;
        std::memcpy(flagsAt, &flags, 4);
        SMemW(&p, mPalette.get(), 1024);
        SMemW(&p, mPaletteIndices.get(), int(pixels));
    } else if (const uint32_t* bits = GetBits()) {
        SMemW(&p, bits, int(4 * pixels));
    } else {
        // No readable pixels (surface access is off): the record holds zeros.
        std::memset(p, 0, 4 * pixels);
        p = static_cast<uint8_t*>(p) + 4 * pixels;
    }
    WriteInt(&p, mCelCols);
    WriteInt(&p, mCelRows);
    if (mAnim) {
        flags |= kRecordAnimated;
        std::memcpy(flagsAt, &flags, 4);
    }
    for (int i = 0; i < 8; ++i) {
        uint8_t byte = *StateFlags(*this, i) ? 1 : 0;
        SMemW(&p, &byte, 1);
    }
    WriteTriRep(&p, mNormalTriRep);
    WriteTriRep(&p, mAdditiveTriRep);
}

// On false the image may be partly filled, so the caller has to discard it, as ReadFromCache does.
bool DeviceImage::ReadCacheRecord(const uint8_t* record, size_t size) {
    RecordReader in(record, size);
    int32_t width = 0, height = 0;
    uint32_t flags = 0;
    if (!in.ReadInt(width) || !in.ReadInt(height) || !in.Read(&flags, 4) || !IsValidImageSize(width, height))
        return false;
    mWidth = width;
    mHeight = height;
    ReplaceImageFlags(flags >> 16);
    size_t pixels = PixelCount(width, height);
    if (flags & kRecordPalettised) {
        if (in.Left() < 1024 + pixels) return false;
        mPalette.reset(new uint32_t[256]);
        mPaletteIndices.reset(new uint8_t[pixels]);
        in.Read(mPalette.get(), 1024);
        in.Read(mPaletteIndices.get(), pixels);
    } else {
        // Dividing the bytes left avoids a multiplication that could overflow.
        if (in.Left() / 4 < pixels) return false;
        // One word more than the pixels need, for the guard word behind the last one.
        mBits.reset(new uint32_t[pixels + 1]);
        mBits[pixels] = kGuardWord;
        in.Read(mBits.get(), 4 * pixels);
    }
    int32_t celCols = 0, celRows = 0;
    if (!in.ReadInt(celCols) || !in.ReadInt(celRows)) return false;
    mCelCols = celCols;
    mCelRows = celRows;
    for (int i = 0; i < 8; ++i) {
        uint8_t byte = 0;
        if (!in.Read(&byte, 1)) return false;
        *StateFlags(*this, i) = byte != 0;
    }
    return ReadTriRep(in, mNormalTriRep) && ReadTriRep(in, mAdditiveTriRep);
}

// A path containing a dot is taken as a complete file name. Otherwise "logo" gives logo.* and
// logo_.* first, then a pattern with the underscore before the file name.
std::string DeviceImage::GetCacheFileDeps(const std::string& path) {
    if (path.find('.') != std::string::npos) return path;
    // The image file under any extension and its two alpha-mask companions.
    return path + ".*\n" + path + "_.*\n" + GetFileDir(path, true) + "_" + GetFileName(path) + ".*";
}

void DeviceImage::WriteToCache(const std::string& path, const std::string& name) {
    if (!ViloCache::Connected()) return;
    size_t size = GetCacheRecordSize();
    // The cache calls take the size as an int.
    if (size > size_t(INT32_MAX)) return;
    void* block = ViloCache::AllocSetData(path, CacheName(name), int(size));
    if (!block) return;
    WriteCacheRecord(static_cast<uint8_t*>(block));
    ViloCache::SetData(block);
    ViloCache::FreeSetData(block);
    ViloCache::SetFileDeps(path, CacheName(name), GetCacheFileDeps(path));
}

DeviceImage* DeviceImage::ReadFromCache(const std::string& path, const std::string& name) {
    void* block = nullptr;
    int size = 0;
    if (!ViloCache::GetData(path, CacheName(name), &block, &size)) return nullptr;
    // Construction registers the image with the driver; if the read fails, the unique_ptr destroys
    // it and so removes it again. On success the caller owns the result.
    auto image = std::make_unique<DeviceImage>();
    bool read = size >= 0 && image->ReadCacheRecord(static_cast<const uint8_t*>(block), size_t(size));
    // Freed whether or not the read succeeded, and only after parsing, which reads straight from
    // the block.
    ViloCache::FreeGetData(block);
    if (!read) return nullptr;
    // This platform's application base keeps no path prefix: only a leading
    // separator is removed.
    std::string file = path;
    if (!file.empty() && (file[0] == '\\' || file[0] == '/')) file.erase(0, 1);
    image->mSourcePath = file;
    return image.release();
}

} // namespace Vilo
