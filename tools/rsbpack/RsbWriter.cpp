/*
 * Turns a Bundle into one run of bytes. Write first has BuildGroup lay out each group's data, then
 * grows the header block with the tables, the compiled maps and the manifest, while strings and
 * resource descriptors collect in buffers of their own that are appended once complete. Group data
 * goes last, and only then are the groups' file offsets patched into their table. Check is a
 * separate pass that callers run beforehand. Failures come back as false or an empty vector, with
 * the reason in the error string.
 */
#include "tools/rsbpack/RsbWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include <zlib.h>

#include "framework/app/ResStreams.h"
#include "hostkit/fs/Fs.h"

namespace rsb {

namespace H = Vilo::ResStreamHeader;

namespace {

// Marks our own bundles in the 12 bytes the reader does not look at.
const char kMagic[12] = {'Q', 'V', '3', 'R', 'S', 'B', 0, 0, 1, 0, 0, 0};

// Group lookup and map building both go through here, so two spellings that map to the same
// characters are one key in both places.
std::string NormalizeKey(const std::string& key)
{
    std::string out;
    out.reserve(key.size());
    for (char c : key)
        out.push_back(static_cast<char>(Vilo::ResStreamKeyChar(c)));
    return out;
}

// One node per key character. A key ends in a child under 0, and that child alone holds the value,
// so "A" and "AB" can both be keys. The sorted map makes the output independent of the order in
// which different keys were added.
struct Trie {
    std::map<unsigned char, Trie> mChildren; // ascending: 0 (end of key) first
    std::vector<uint32_t> mValue;
};

// Writes the tree depth first. Each word holds a character in its low 8 bits and the index of its
// next sibling in the upper 24, or 0 for the last sibling. Keys "A" with value 7 and "B" with
// value 9 give 833, 0, 7, 66, 0, 9: the first word is 65 plus 3 << 8, as "B" starts at index 3.
void Emit(const Trie& node, std::vector<uint32_t>& out)
{
    // SIZE_MAX stands for no sibling yet, because 0 is a real index.
    size_t previous = SIZE_MAX;
    for (const auto& [c, child] : node.mChildren) {
        const size_t index = out.size();
        // The link can be set only now: the sibling's whole subtree had to be written before this
        // index was known.
        if (previous != SIZE_MAX)
            out[previous] |= static_cast<uint32_t>(index) << 8;
        previous = index;
        out.push_back(c);
        // The value follows its 0 word directly and without a length, so the reader has to know
        // how many words a map's values have.
        if (c == 0)
            out.insert(out.end(), child.mValue.begin(), child.mValue.end());
        else
            Emit(child, out);
    }
}

// A growing buffer in which each appended block starts at a multiple of 4. The offsets returned
// count from the start of this buffer, so they stay valid when it grows, unlike pointers into it.
class Bytes {
public:
    std::vector<uint8_t> mData;
    uint32_t Size() const { return static_cast<uint32_t>(mData.size()); }
    // Rounds the size up with zero bytes: 5 becomes 8, and 8 stays 8.
    void Align(uint32_t to = 4) { mData.resize((mData.size() + to - 1) / to * to, 0); }
    uint32_t Append(const void* data, size_t size)
    {
        Align();
        const uint32_t at = Size();
        const auto* p = static_cast<const uint8_t*>(data);
        mData.insert(mData.end(), p, p + size);
        return at;
    }
    // Copies the object's bytes as they lie in memory, so T has to be a plain struct laid out
    // exactly as the file needs it.
    template <typename T> uint32_t AppendRecord(const T& record) { return Append(&record, sizeof(T)); }
    // Overwrites four bytes that must already exist; it never extends the buffer.
    void Put32(uint32_t at, uint32_t value) { std::memcpy(mData.data() + at, &value, 4); }
};

// Zero-terminated strings, each distinct text stored once. Offsets count from the pool's start:
// "Init" added first is at 1, and the next new text at 6.
class StringPool {
public:
    StringPool() { mBytes.push_back(0); } // offset 0 names "no string"
    uint32_t Add(const std::string& text)
    {
        auto it = mOffsets.find(text);
        if (it != mOffsets.end())
            return it->second;
        const uint32_t at = static_cast<uint32_t>(mBytes.size());
        mBytes.insert(mBytes.end(), text.begin(), text.end());
        mBytes.push_back(0);
        mOffsets.emplace(text, at);
        return at;
    }
    std::vector<uint8_t> mBytes;

private:
    std::map<std::string, uint32_t> mOffsets;
};

// Cuts the name to N - 1 bytes, so the field always ends in a zero; the rest is cleared to keep
// the bytes repeatable.
template <size_t N> void CopyName(char (&dst)[N], const std::string& name)
{
    std::memset(dst, 0, N);
    std::memcpy(dst, name.data(), std::min(name.size(), N - 1));
}

// Always returns false, so a bool function can return the call itself; Write follows it with a
// comma and an empty vector.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// One group's resident part and GPU part.
struct GroupData {
    // Group header, file map and file data, in that order.
    std::vector<uint8_t> mResident;
    std::vector<uint8_t> mGPU;
    // Where the file data starts within mResident.
    uint32_t mDataAreaOffset = 0;
    uint32_t mDataAreaSize = 0;
    uint32_t mGPUUncompressed = 0;
};

// Collects file bytes and texture bytes in two separate buffers, with one map entry for each file
// and texture, then puts the header and the map in front of the file bytes. Offsets in file
// entries count from the data area, so they do not depend on the size of the map.
bool BuildGroup(const Group& group, GroupData* out, std::string* error)
{
    Bytes data;
    std::vector<std::pair<std::string, std::vector<uint32_t>>> entries;
    for (const File& file : group.mFiles) {
        Vilo::ResStreamFileGPULocationInfo entry{};
        entry.mKind = entry.kResident;
        // Files of 3 and 5 bytes land at 0 and 4; the sizes recorded stay 3 and 5, and the final
        // alignment brings the area to 12.
        entry.mOffset = data.Append(file.mBytes.data(), file.mBytes.size());
        entry.mSize = static_cast<uint32_t>(file.mBytes.size());
        // Each value is eight words, 32 bytes, which the entry must fit into.
        std::vector<uint32_t> words(8);
        std::memcpy(words.data(), &entry, sizeof(entry));
        entries.emplace_back(file.mPath, std::move(words));
    }
    data.Align();
    std::vector<uint8_t> gpu;
    for (size_t i = 0; i < group.mTextures.size(); ++i) {
        const Texture& texture = group.mTextures[i];
        Vilo::ResStreamTextureDescriptor desc{texture.mWidth, texture.mHeight,
                                              texture.mPitch ? texture.mPitch
                                                             : texture.mWidth * Vilo::ResStreamBytesPerPixel(texture.mFormat),
                                              texture.mFormat};
        // The unpadded size must match exactly, since a wrong length would not fit the dimensions
        // and pitch recorded in the texture table.
        if (texture.mData.size() != Vilo::ResStreamTextureDataSize(desc))
            return Fail(error, "texture data does not match its size: " + texture.mPath);
        gpu.insert(gpu.end(), texture.mData.begin(), texture.mData.end());
        // The buffer was already padded before this texture was added, so rounding up the total
        // pads just this one and the next starts on a boundary.
        gpu.resize(Vilo::ResStreamPadded(gpu.size()), 0);
        Vilo::ResStreamFileGPULocationInfo entry{};
        entry.mKind = entry.kTexture;
        // Counts within this group; mFirstTexture in the group descriptor leads from there to the
        // bundle-wide table.
        entry.mTextureIndex = static_cast<uint32_t>(i);
        entry.mWidth = texture.mWidth;
        entry.mHeight = texture.mHeight;
        std::vector<uint32_t> words(8);
        std::memcpy(words.data(), &entry, sizeof(entry));
        entries.emplace_back(texture.mPath, std::move(words));
    }
    // Files were added before textures, so a file wins when both have the same key.
    const std::vector<uint32_t> map = CompileMap(std::move(entries));
    Vilo::ResStreamGroupHeader header{};
    header.mFileMapSize = static_cast<uint32_t>(map.size() * 4);
    header.mFileMapOffset = sizeof(header);
    Bytes resident;
    resident.AppendRecord(header);
    resident.Append(map.data(), map.size() * 4);
    // Read before the data is appended. It is exact because the map consists of whole words, so
    // Append adds no padding.
    out->mDataAreaOffset = resident.Size();
    out->mDataAreaSize = data.Size();
    resident.Append(data.mData.data(), data.mData.size());
    out->mResident = std::move(resident.mData);
    out->mGPUUncompressed = static_cast<uint32_t>(gpu.size());
    // An empty GPU part stays empty; compressing it would still yield a few bytes of zlib framing.
    if (group.mCompress && !gpu.empty()) {
        // The worst-case size is reserved first; compress2 then sets the real one, to which the
        // buffer is cut.
        uLongf size = compressBound(gpu.size());
        out->mGPU.resize(size);
        if (compress2(out->mGPU.data(), &size, gpu.data(), gpu.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
            return Fail(error, "compression failed in group " + group.mName);
        out->mGPU.resize(size);
    } else {
        out->mGPU = std::move(gpu);
    }
    return true;
}

} // namespace

// The first letter lands in the highest byte: "ENUS" gives 0x454E5553. Letters after the fourth
// are ignored and case is kept.
uint32_t PackLocale(const std::string& name)
{
    if (name.size() < 4)
        return 0;
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<unsigned char>(name[i]);
    return code;
}

// Takes the entries by value so their words can be moved into the tree. No entries give an empty
// map.
std::vector<uint32_t> CompileMap(std::vector<std::pair<std::string, std::vector<uint32_t>>> entries)
{
    Trie root;
    for (auto& [key, value] : entries) {
        Trie* node = &root;
        for (char c : NormalizeKey(key))
            node = &node->mChildren[static_cast<unsigned char>(c)];
        Trie& end = node->mChildren[0];
        if (end.mValue.empty()) // the first entry of a key wins
            end.mValue = std::move(value);
    }
    std::vector<uint32_t> out;
    Emit(root, out);
    return out;
}

// Stops at the first problem. Composite children and texture sizes are left to Write, which finds
// those faults while building.
bool Check(const Bundle& bundle, std::string* error)
{
    constexpr size_t kMaxName = 128, kMaxKey = 1024;
    for (const Group& group : bundle.mGroups) {
        if (group.mName.size() >= kMaxName)
            return Fail(error, "group name of 128 bytes or more: " + group.mName);
        for (const File& file : group.mFiles)
            if (file.mPath.size() >= kMaxKey)
                return Fail(error, "file path of 1024 characters or more in group " + group.mName);
        for (const Texture& texture : group.mTextures)
            if (texture.mPath.size() >= kMaxKey)
                return Fail(error, "texture path of 1024 characters or more in group " + group.mName);
    }
    for (const Composite& composite : bundle.mComposites)
        if (composite.mName.size() >= kMaxName)
            return Fail(error, "composite name of 128 bytes or more: " + composite.mName);
    // One set for the whole manifest: an id may recur under another type, but not in another group
    // or subgroup.
    std::set<std::pair<uint16_t, std::string>> ids;
    for (const ManifestGroup& group : bundle.mManifest)
        for (const SubGroup& sub : group.mSubGroups)
            for (const Resource& res : sub.mResources)
                if (!ids.emplace(res.mType, res.mId).second)
                    return Fail(error, "second record of id " + res.mId + " (type " + std::to_string(res.mType)
                                           + ") in group " + sub.mName);
    return true;
}

// Table positions are known only after appending, so each header field is filled in as its table
// lands. Nothing may be inserted in front of a table once its offset is written.
std::vector<uint8_t> Write(const Bundle& bundle, std::string* error, Layout* layout)
{
    std::map<std::string, uint32_t> groupIndex;
    // Of two groups with the same key the first keeps the index, the same rule CompileMap follows.
    for (size_t i = 0; i < bundle.mGroups.size(); ++i)
        groupIndex.emplace(NormalizeKey(bundle.mGroups[i].mName), static_cast<uint32_t>(i));

    Bytes head;
    // Room for the fixed fields, zeroed; the tables start behind it.
    head.mData.resize(H::kFieldsEnd, 0);
    std::memcpy(head.mData.data(), kMagic, sizeof(kMagic));
    StringPool strings;
    Bytes descs;
    descs.Append("\0\0\0\0", 4); // offset 0 is never a descriptor

    // Group, pool and texture tables; file offsets are patched below.
    std::vector<GroupData> data(bundle.mGroups.size());
    std::vector<Vilo::ResStreamGroupDescriptor> groups(bundle.mGroups.size());
    // Each group has one pool of its own, at the same index.
    std::vector<Vilo::ResStreamPoolDescriptor> pools(bundle.mGroups.size());
    std::vector<Vilo::ResStreamTextureDescriptor> textures;
    for (size_t i = 0; i < bundle.mGroups.size(); ++i) {
        const Group& group = bundle.mGroups[i];
        if (!BuildGroup(group, &data[i], error))
            return {};
        Vilo::ResStreamGroupDescriptor& g = groups[i];
        // Leaves mFileOffset at zero until the group data is placed.
        std::memset(&g, 0, sizeof(g));
        CopyName(g.mName, group.mName);
        g.mPoolIndex = static_cast<uint32_t>(i);
        g.mCompressed = group.mCompress ? 1 : 0;
        g.mResidentHeaderSize = data[i].mDataAreaOffset;
        g.mDataAreaOffset = data[i].mDataAreaOffset;
        g.mDataAreaSize = data[i].mDataAreaSize;
        g.mGPUDataSize = static_cast<uint32_t>(data[i].mGPU.size());
        g.mGPUUncompressedSize = data[i].mGPUUncompressed;
        g.mTextureCount = static_cast<uint32_t>(group.mTextures.size());
        // Taken before this group's own textures are added, so it is the number of textures in the
        // groups before it.
        g.mFirstTexture = static_cast<uint32_t>(textures.size());
        for (const Texture& t : group.mTextures)
            textures.push_back({t.mWidth, t.mHeight,
                                t.mPitch ? t.mPitch : t.mWidth * Vilo::ResStreamBytesPerPixel(t.mFormat), t.mFormat});
        Vilo::ResStreamPoolDescriptor& pool = pools[i];
        std::memset(&pool, 0, sizeof(pool));
        CopyName(pool.mName, group.mName);
        pool.mInstanceSize = static_cast<uint32_t>(data[i].mResident.size());
        pool.mInstanceCount = 1;
        pool.mFlags = group.mPoolFlags;
    }
    // Kept because the file offsets are patched into this table at the end.
    const uint32_t groupTable = head.Append(groups.data(), groups.size() * sizeof(groups[0]));
    head.Put32(H::kGroupCount, static_cast<uint32_t>(groups.size()));
    head.Put32(H::kGroupTableOffset, groupTable);
    head.Put32(H::kGroupRecordSize, sizeof(Vilo::ResStreamGroupDescriptor));
    head.Put32(H::kPoolCount, static_cast<uint32_t>(pools.size()));
    head.Put32(H::kPoolTableOffset, head.Append(pools.data(), pools.size() * sizeof(pools[0])));
    head.Put32(H::kPoolRecordSize, sizeof(Vilo::ResStreamPoolDescriptor));
    head.Put32(H::kTextureTableOffset, head.Append(textures.data(), textures.size() * sizeof(textures[0])));
    head.Put32(H::kTextureRecordSize, sizeof(Vilo::ResStreamTextureDescriptor));

    // Composites and the maps.
    std::vector<Vilo::ResStreamCompositeDescriptor> composites(bundle.mComposites.size());
    std::vector<std::pair<std::string, std::vector<uint32_t>>> compositeEntries, groupEntries, fileEntries;
    for (size_t i = 0; i < bundle.mComposites.size(); ++i) {
        const Composite& composite = bundle.mComposites[i];
        Vilo::ResStreamCompositeDescriptor& c = composites[i];
        std::memset(&c, 0, sizeof(c));
        CopyName(c.mName, composite.mName);
        // Has to come before the loop, which writes into an array of fixed size.
        if (composite.mChildren.size() > c.kMaxChildren)
            return Fail(error, "too many children in composite " + composite.mName), std::vector<uint8_t>{};
        for (size_t k = 0; k < composite.mChildren.size(); ++k) {
            auto it = groupIndex.find(NormalizeKey(composite.mChildren[k].mGroup));
            if (it == groupIndex.end())
                return Fail(error, "unknown group " + composite.mChildren[k].mGroup), std::vector<uint8_t>{};
            c.mChildren[k] = {it->second, composite.mChildren[k].mArtRes, composite.mChildren[k].mLocale, 0};
        }
        c.mChildCount = static_cast<uint32_t>(composite.mChildren.size());
        compositeEntries.emplace_back(composite.mName, std::vector<uint32_t>{static_cast<uint32_t>(i)});
    }
    head.Put32(H::kCompositeTableOffset, head.Append(composites.data(), composites.size() * sizeof(composites[0])));
    head.Put32(H::kCompositeRecordSize, sizeof(Vilo::ResStreamCompositeDescriptor));
    for (size_t i = 0; i < bundle.mGroups.size(); ++i) {
        groupEntries.emplace_back(bundle.mGroups[i].mName, std::vector<uint32_t>{static_cast<uint32_t>(i)});
        // The value is the group's index, so a file held by several groups leads to the first of
        // them.
        for (const File& f : bundle.mGroups[i].mFiles)
            fileEntries.emplace_back(f.mPath, std::vector<uint32_t>{static_cast<uint32_t>(i)});
        for (const Texture& t : bundle.mGroups[i].mTextures)
            fileEntries.emplace_back(t.mPath, std::vector<uint32_t>{static_cast<uint32_t>(i)});
    }
    auto putMap = [&head](uint32_t sizeField, uint32_t offsetField, std::vector<std::pair<std::string, std::vector<uint32_t>>> entries) {
        const std::vector<uint32_t> map = CompileMap(std::move(entries));
        head.Put32(sizeField, static_cast<uint32_t>(map.size() * 4));
        head.Put32(offsetField, head.Append(map.data(), map.size() * 4));
    };
    if (bundle.mGlobalIndex)
        putMap(H::kGlobalIndexSize, H::kGlobalIndexOffset, std::move(fileEntries));
    else
        head.Put32(H::kGlobalIndexOffset, H::kNoGlobalIndex);
    putMap(H::kGroupMapSize, H::kGroupMapOffset, std::move(groupEntries));
    putMap(H::kCompositeMapSize, H::kCompositeMapOffset, std::move(compositeEntries));

    // The binary manifest.
    std::vector<uint32_t> manifest;
    // A flat run of words: three for a group, four for a subgroup, then one descriptor offset per
    // resource. One group with one subgroup and one resource takes 8 words.
    for (const ManifestGroup& group : bundle.mManifest) {
        manifest.insert(manifest.end(), {strings.Add(group.mName), static_cast<uint32_t>(group.mSubGroups.size()), 16});
        for (const SubGroup& sub : group.mSubGroups) {
            manifest.insert(manifest.end(), {sub.mArtRes, sub.mLocale, strings.Add(sub.mName),
                                             static_cast<uint32_t>(sub.mResources.size())});
            for (const Resource& res : sub.mResources) {
                std::vector<Vilo::ResStreamAttribute> attributes;
                for (const auto& [key, value] : res.mAttributes)
                    attributes.push_back({strings.Add(key), 0, value ? strings.Add(*value) : 0});
                Vilo::ResStream_BaseResDesc desc{};
                desc.mType = res.mType;
                // Attributes and the image record go in before the descriptor, which stores their
                // offsets; 0 stands for none.
                desc.mAttributesOffset = attributes.empty() ? 0 : descs.Append(attributes.data(), attributes.size() * sizeof(attributes[0]));
                desc.mAttributeCount = static_cast<uint32_t>(attributes.size());
                if (res.mType == 0) {
                    const ImageRecord& r = res.mImage;
                    Vilo::ResStreamImageRecord image{r.mFlags, 0, r.mOffsetX, r.mOffsetY, r.mAtlasX, r.mAtlasY,
                                                     r.mAtlasW, r.mAtlasH, r.mRows, r.mCols,
                                                     r.mParentId.empty() ? 0 : strings.Add(r.mParentId)};
                    desc.mImageRecordOffset = descs.AppendRecord(image);
                }
                desc.mId = res.mId.empty() ? 0 : strings.Add(res.mId);
                desc.mPath = strings.Add(res.mPath);
                manifest.push_back(descs.AppendRecord(desc));
            }
        }
    }
    head.Put32(H::kManifestGroupCount, static_cast<uint32_t>(bundle.mManifest.size()));
    head.Put32(H::kManifestGroupTableOffset, head.Append(manifest.data(), manifest.size() * 4));
    // Both buffers are appended only here, after the last descriptor and string were added. The
    // offsets stored in the manifest remain relative to these areas.
    head.Put32(H::kResourceDescAreaOffset, head.Append(descs.mData.data(), descs.mData.size()));
    head.Put32(H::kStringPoolOffset, head.Append(strings.mBytes.data(), strings.mBytes.size()));
    // A small header is filled up with zeros to at least kFirstRead bytes. Padding and alignment
    // come before the size is recorded, so the size includes them.
    head.mData.resize(std::max<size_t>(H::kFirstRead, head.mData.size()), 0);
    head.Align();
    head.Put32(H::kHeaderSize, head.Size());

    // Group data behind the header block.
    std::vector<uint8_t> out = std::move(head.mData);
    if (layout)
        layout->mHeaderSize = static_cast<uint32_t>(out.size());
    // The header block has its final length now, so the first group starts right behind it and
    // each later one behind its predecessor's GPU part.
    for (size_t i = 0; i < data.size(); ++i) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        std::memcpy(out.data() + groupTable + i * sizeof(Vilo::ResStreamGroupDescriptor)
                        + offsetof(Vilo::ResStreamGroupDescriptor, mFileOffset),
                    &offset, 4);
        // Offsets are added to what the layout already holds, so callers pass a new one for each
        // bundle.
        if (layout)
            layout->mGroupOffsets.push_back(offset);
        out.insert(out.end(), data[i].mResident.begin(), data[i].mResident.end());
        out.insert(out.end(), data[i].mGPU.begin(), data[i].mGPU.end());
    }
    return out;
}

bool WriteFile(const Bundle& bundle, const std::string& path, std::string* error)
{
    const std::vector<uint8_t> bytes = Write(bundle, error);
    // Empty can only mean failure, as a written bundle has at least its header; Write has already
    // set the error.
    if (bytes.empty())
        return false;
    if (!hostkit::fs::WriteFileAtomic(path, bytes).ok())
        return Fail(error, "cannot write " + path);
    return true;
}

} // namespace rsb
