#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Records of a resource-stream bundle. Every field is little-endian and every
// record is a run of 32-bit (or 16-bit) fields, so the structs below match the
// file byte for byte on the little-endian machines the framework runs on.

namespace Vilo {

// Offsets of the header fields at the start of the header block.
namespace ResStreamHeader {
enum : uint32_t {
    kHeaderSize = 0x0C,
    kGlobalIndexSize = 0x10,
    kGlobalIndexOffset = 0x14,
    kGroupMapSize = 0x20,
    kGroupMapOffset = 0x24,
    kGroupCount = 0x28,
    kGroupTableOffset = 0x2C,
    kGroupRecordSize = 0x30,
    kManifestGroupCount = 0x34,
    kCompositeTableOffset = 0x38,
    kCompositeRecordSize = 0x3C,
    kCompositeMapSize = 0x40,
    kCompositeMapOffset = 0x44,
    kPoolCount = 0x48,
    kPoolTableOffset = 0x4C,
    kPoolRecordSize = 0x50,
    kTextureTableOffset = 0x58,
    kTextureRecordSize = 0x5C,
    kManifestGroupTableOffset = 0x60,
    kResourceDescAreaOffset = 0x64,
    kStringPoolOffset = 0x68,
    kFieldsEnd = 0x6C, // the header fields end here
    kFirstRead = 2048, // the reader's first read; a writer makes the block at least this long
    kNoGlobalIndex = 0xFFFFFFFF,
};
} // namespace ResStreamHeader

struct ResStreamGroupDescriptor {
    char mName[128];
    uint32_t mFileOffset;
    uint32_t mUnused0;
    uint32_t mPoolIndex;
    uint32_t mCompressed;
    uint32_t mResidentHeaderSize;
    uint32_t mDataAreaOffset;
    uint32_t mDataAreaSize;
    uint32_t mUnused1[3];
    uint32_t mGPUDataSize;         // bytes in the bundle
    uint32_t mGPUUncompressedSize; // bytes after inflation
    uint32_t mUnused2[5];
    uint32_t mTextureCount;
    uint32_t mFirstTexture;
};

struct ResStreamPoolDescriptor {
    char mName[128];
    uint32_t mInstanceSize;
    uint32_t mUnused;
    uint32_t mInstanceCount;
    uint32_t mFlags; // kKeepMemory keeps the memory when the last group goes
    enum : uint32_t { kKeepMemory = 2 };
};

struct ResStreamCompositeDescriptor {
    struct Child {
        uint32_t mGroupIndex;
        uint32_t mArtRes; // 0 = any
        uint32_t mLocale; // 0 = any
        uint32_t mUnused;
    };
    enum : uint32_t { kMaxChildren = 64 };
    char mName[128];
    Child mChildren[kMaxChildren];
    uint32_t mChildCount;
};

struct ResStreamTextureDescriptor {
    uint32_t mWidth;
    uint32_t mHeight;
    uint32_t mPitch;
    uint32_t mFormat;
};

// Texture format codes; any other code is taken as kFormatRGBA4444.
enum : uint32_t {
    kResStreamFormatBGRA8888 = 0,
    kResStreamFormatRGBA4444 = 1,
    kResStreamFormatRGB565 = 2,
    kResStreamFormatTiledRGBA4444 = 21,
    kResStreamFormatTiledRGB565 = 22,
};

struct ResStreamGroupHeader {
    uint8_t mUnused[72];
    uint32_t mFileMapSize;
    uint32_t mFileMapOffset; // from the start of the resident part
};

// The value record of a group's file map.
struct ResStreamFileGPULocationInfo {
    enum : uint32_t { kResident = 0, kTexture = 1 };
    uint32_t mKind;
    uint32_t mOffset; // resident: from the start of the data area
    uint32_t mSize;   // resident
    uint32_t mTextureIndex; // texture: within the group
    uint32_t mUnused[2];
    uint32_t mWidth;  // texture
    uint32_t mHeight; // texture
};

struct ResStream_BaseResDesc {
    uint32_t mUnused0;
    uint16_t mType;
    uint16_t mUnused1;
    uint32_t mAttributesOffset;  // from the resource descriptor area
    uint32_t mImageRecordOffset; // from the resource descriptor area
    uint32_t mId;                // string offset
    uint32_t mPath;              // string offset
    uint32_t mAttributeCount;
};

struct ResStreamAttribute {
    uint32_t mKey;   // string offset
    uint32_t mUnused;
    uint32_t mValue; // string offset; 0 = no value
};

struct ResStreamImageRecord {
    enum : uint16_t { kNoTriRep = 1, kAtlas = 2, kHasParent = 4 };
    uint16_t mFlags;
    uint16_t mUnused;
    int16_t mOffsetX, mOffsetY;
    int16_t mAtlasX, mAtlasY, mAtlasW, mAtlasH;
    int16_t mRows, mCols;
    uint32_t mParentId; // string offset
};

static_assert(sizeof(ResStreamGroupDescriptor) == 204);
static_assert(sizeof(ResStreamPoolDescriptor) == 144);
static_assert(sizeof(ResStreamCompositeDescriptor) == 1156);
static_assert(sizeof(ResStreamTextureDescriptor) == 16);
static_assert(sizeof(ResStreamGroupHeader) == 80);
static_assert(sizeof(ResStreamFileGPULocationInfo) == 32);
static_assert(sizeof(ResStream_BaseResDesc) == 28);
static_assert(sizeof(ResStreamAttribute) == 12);
static_assert(sizeof(ResStreamImageRecord) == 24);

// Texture data in the GPU part is padded to this many bytes.
constexpr uint32_t kResStreamTexturePadding = 4096;
constexpr uint32_t kResStreamTileSide = 32;
constexpr uint32_t kResStreamTiledTileSize = 2048;

bool ResStreamIsTiledFormat(uint32_t format);
uint32_t ResStreamBytesPerPixel(uint32_t format);
// Bytes of a texture's data before padding (64-bit: no overflow for any record).
uint64_t ResStreamTextureDataSize(const ResStreamTextureDescriptor& texture);
// Bytes of one upload unit: one pixel for row formats, one 32 x 32 tile for
// tiled ones; 0 for a texture of width 0.
uint32_t ResStreamTextureTileSize(const ResStreamTextureDescriptor& texture);
// Whether the record describes a texture the loader can cut into tiles
// without a zero divisor: a size the framework takes for an image, a pitch
// of exactly one row of pixels and, for tiled formats, a width of whole tiles.
bool ResStreamTextureIsValid(const ResStreamTextureDescriptor& texture);
// Converts count pixels of the format (little-endian words) to 0xAARRGGBB.
void ResStreamToARGB(uint32_t format, const uint8_t* data, uint32_t count, uint32_t* out);
inline uint64_t ResStreamPadded(uint64_t size)
{
    return (size + kResStreamTexturePadding - 1) / kResStreamTexturePadding * kResStreamTexturePadding;
}

// Upper-cased form of one key character; '/' becomes '\', as the bundle
// stores paths.
inline unsigned char ResStreamKeyChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    if (u == '/')
        return '\\';
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// A read-only string map stored in the bundle: an array of 32-bit nodes
// (character in bits 0-7, index of the alternative node in bits 8-31), keys
// upper-cased and chained node by node, each key's value record following
// its terminating 0 node.
//
// Lookups are bounded: the walk never leaves the node array, alternatives
// must point forward (so a hostile map cannot make the walk loop), and a
// value record must fit inside the map.
class CompiledMap {
public:
    struct Node {
        static unsigned char ch(uint32_t node) { return static_cast<unsigned char>(node & 0xFF); }
        static uint32_t alt(uint32_t node) { return node >> 8; }
    };

    CompiledMap() = default;
    // The data must be 4-byte aligned and stay valid while the map is used.
    void Init(const void* data, uint32_t sizeInBytes);
    bool Initialized() const { return mNodes != nullptr; }
    // The value record of the key, with room for valueSize bytes, or null.
    const void* Find(std::string_view key, size_t valueSize) const;
    const void* FindFast(std::string_view key, size_t valueSize) const;

private:
    const uint32_t* mNodes = nullptr;
    uint32_t mNodeCount = 0;
};

} // namespace Vilo
