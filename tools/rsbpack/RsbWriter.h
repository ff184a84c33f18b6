#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes resource-stream bundles: the header block (tables, compiled maps,
// binary manifest, string pool), then each group's resident part (a group
// header, its file map and its files) followed by its GPU part (its textures,
// each padded to 4096 bytes, zlib-compressed or plain).
namespace rsb {

struct File {
    std::string mPath; // as the game names it; stored upper-cased with '\'
    std::vector<uint8_t> mBytes;
};

struct Texture {
    std::string mPath; // the key of its file entry, e.g. "images/gem.png.ptx"
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t mFormat = 0;
    std::vector<uint8_t> mData; // the texture's data before padding, in its format's order
    uint32_t mPitch = 0;        // 0: width x bytes per pixel
};

struct Group {
    std::string mName;
    std::vector<File> mFiles;
    std::vector<Texture> mTextures;
    bool mCompress = true;
    uint32_t mPoolFlags = 0;
};

struct CompositeChild {
    std::string mGroup;
    uint32_t mArtRes = 0;
    uint32_t mLocale = 0;
};

struct Composite {
    std::string mName;
    std::vector<CompositeChild> mChildren;
};

struct ImageRecord {
    uint16_t mFlags = 0;
    int16_t mOffsetX = 0, mOffsetY = 0;
    int16_t mAtlasX = 0, mAtlasY = 0, mAtlasW = 0, mAtlasH = 0;
    int16_t mRows = 1, mCols = 1;
    std::string mParentId;
};

struct Resource {
    uint16_t mType = 0; // the resource manager's type index
    std::string mId;    // the final id, qualifiers included
    std::string mPath;
    std::vector<std::pair<std::string, std::optional<std::string>>> mAttributes;
    ImageRecord mImage; // images only
};

struct SubGroup {
    std::string mName;
    uint32_t mArtRes = 0;
    uint32_t mLocale = 0;
    std::vector<Resource> mResources;
};

struct ManifestGroup {
    std::string mName;
    std::vector<SubGroup> mSubGroups;
};

struct Bundle {
    std::vector<Group> mGroups;
    std::vector<Composite> mComposites;
    std::vector<ManifestGroup> mManifest;
    bool mGlobalIndex = true; // write the file-to-group index
};

// Layout facts a test may want to corrupt.
struct Layout {
    uint32_t mHeaderSize = 0;
    std::vector<uint32_t> mGroupOffsets; // file offset of each group's resident part
};

// What the reader would misread or drop without a word: names that do not
// fit their 128-byte fields, map keys of 1024 characters or more, and a
// second record of one id in a type (the reader keeps the first and reports
// success). False with the name, id or group in error. The packer checks
// every bundle; Write itself also writes such bundles, for the reader's tests.
bool Check(const Bundle& bundle, std::string* error);

// The bundle's bytes; empty with an error text when the description cannot be
// written (an unknown group name in a composite, too many children, a texture
// whose data does not match its size).
std::vector<uint8_t> Write(const Bundle& bundle, std::string* error, Layout* layout = nullptr);
bool WriteFile(const Bundle& bundle, const std::string& path, std::string* error);

// Compiled map of (key, value record) pairs; keys are normalised as the
// bundle stores them.
std::vector<uint32_t> CompileMap(std::vector<std::pair<std::string, std::vector<uint32_t>>> entries);

// The packed locale code of a four-letter name (0 for shorter names).
uint32_t PackLocale(const std::string& name);

} // namespace rsb
