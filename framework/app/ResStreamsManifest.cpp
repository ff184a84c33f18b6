// The bundle's binary resource manifest, turned into the resource manager's
// records, groups and composite groups in place of the XML manifest. The
// records' id, path and group names point into the bundle's index, which the
// resource-stream manager keeps for its whole life.
//
// The manifest is outside data: every table, descriptor, attribute list and
// string is checked to lie inside the index before it is read.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/app/ResStreamsManager.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Image.h"

namespace Vilo {

// One context is built per sub-group and passed by reference to each loader called for it. It owns
// nothing: the two names point into the index, and mList points at the manager's own record list
// for the sub-group.
struct ResStreamsManager::ManifestLoadContext {
    ResourceManager* mManager;
    const char* mGroupName;
    const char* mSubGroupName;
    ResourceManager::ResList* mList;
    int mArtRes;  // of the sub-group: its records are counted and filtered by it
    int mLocale;
};

namespace {

// Copies byte by byte because an offset from the bundle need not be aligned for a uint32_t. The
// caller must already have checked that four bytes are there.
uint32_t Read32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Integers separated by commas: "4,4,10" gives 4, 4, 10 and "" gives one 0.
std::vector<int> IntList(const char* text)
{
    std::vector<int> list;
    for (const char* piece = text;; ++piece) {
        // atoi stops at the comma, so no piece has to be cut out. An empty piece counts as 0:
        // "4,,10" gives 4, 0, 10, and "7," gives 7, 0.
        list.push_back(std::atoi(piece));
        piece = std::strchr(piece, ',');
        if (piece == nullptr)
            return list;
    }
}

} // namespace

// Hands back what the manager's Fail returns, so a loader can record the failure and leave in one
// statement.
bool ResStreamsManager::FailManifest(ResourceManager* manager, const std::string& text)
{
    return manager->Fail("Resource stream " + mBundlePath + ": " + text);
}

// Both arguments are 64-bit so that callers can add two 32-bit offsets, or multiply a count by a
// record size, without wrapping before the range check. The address points into mHeader and must
// not be freed.
const uint8_t* ResStreamsManager::HeaderAt(uint64_t offset, uint64_t size) const
{
    return InHeader(offset, size) ? mHeader.get() + offset : nullptr;
}

// Walks the group table front to back, registering records as it goes. Nothing here takes back the
// groups and records already added when a later part fails.
bool ResStreamsManager::LoadResourcesManifest(ResourceManager* manager)
{
    auto fail = [&](const std::string& text) { return FailManifest(manager, text); };
    if (!IsInitialized())
        return fail("no bundle is open");
    // The table has no padding: a 12-byte group head, then for each sub-group its head and a list
    // of 4-byte resource offsets. A group with two 16-byte sub-heads holding 3 and 1 resources
    // takes 12 + (16 + 12) + (16 + 4) = 60 bytes, and the next group starts right there.
    uint64_t at = mManifestGroupTableOffset;
    // Every group head and sub-group head takes at least 12 bytes of the
    // index, so a hostile count runs out of index long before it runs long.
    for (uint32_t g = 0; g < mManifestGroupCount; ++g) {
        const uint8_t* head = HeaderAt(at, 12);
        // A head outside the index and a name that is no pool string both end up as null, so the
        // single test below covers both.
        const char* groupName = head ? GetAttribString(Read32(head)) : nullptr;
        if (groupName == nullptr)
            return fail("bad manifest group table");
        const uint32_t subGroupCount = Read32(head + 4), subHeadSize = Read32(head + 8);
        // The sub-head size comes from the bundle. The four words read below need 16 bytes, so a
        // smaller size would let Read32 run past the range that was checked. A larger size is
        // accepted, and its extra bytes are stepped over.
        if (subHeadSize < 16)
            return fail(std::string("bad sub-group head in manifest group ") + groupName);
        at += 12;
        ResourceManager::CompositeResGroup& composite = manager->mCompositeResGroupMap[groupName];
        for (uint32_t s = 0; s < subGroupCount; ++s) {
            const uint8_t* sub = HeaderAt(at, subHeadSize);
            const char* subName = sub ? GetAttribString(Read32(sub + 8)) : nullptr;
            if (subName == nullptr)
                return fail(std::string("bad sub-group in manifest group ") + groupName);
            const uint32_t artRes = Read32(sub), locale = Read32(sub + 4), resourceCount = Read32(sub + 12);
            at += subHeadSize;
            // The count is widened before multiplying: 0x40000000 * 4 is 0 in 32 bits, which would
            // let a huge list through as an empty one.
            const uint8_t* offsets = HeaderAt(at, uint64_t(resourceCount) * 4);
            if (offsets == nullptr)
                return fail(std::string("bad resource list in manifest group ") + groupName);
            at += uint64_t(resourceCount) * 4;
            composite.mSubGroups.push_back({subName, int(artRes), int(locale)});
            // Indexing mResGroupMap creates the list if needed, so a sub-group without resources
            // still gets its entry.
            ManifestLoadContext context{manager, groupName, subName, &manager->mResGroupMap[subName], int(artRes),
                                        int(locale)};
            // A record that cannot be read is left out; one that reads but
            // asks for what no image can hold fails the manifest.
            for (uint32_t r = 0; r < resourceCount; ++r)
                if (!LoadResourceFromManifest(context, Read32(offsets + uint64_t(r) * 4)) && manager->HadError())
                    return false;
        }
    }
    return true;
}

// The offset counts from the start of the descriptor area, not from the start of the index. The
// descriptor is copied out before use, as its address may be unaligned.
bool ResStreamsManager::LoadResourceFromManifest(ManifestLoadContext& context, uint32_t offset)
{
    const uint8_t* at = HeaderAt(uint64_t(mResourceDescAreaOffset) + offset, sizeof(ResStream_BaseResDesc));
    if (at == nullptr)
        return false;
    ResStream_BaseResDesc desc;
    std::memcpy(&desc, at, sizeof(desc));
    switch (desc.mType) {
    case ResType_Image:
        return LoadImageResourceFromManifest(context, desc);
    case ResType_Sound:
        return LoadSoundResourceFromManifest(context, desc);
    case ResType_Font:
        return LoadFontResourceFromManifest(context, desc);
    case ResType_KelAnim:
        return LoadKelAnimResourceFromManifest(context, desc);
    case ResType_PIEffect:
        return LoadPIEffectResourceFromManifest(context, desc);
    case ResType_RenderEffect:
        return LoadRenderEffectResourceFromManifest(context, desc);
    case ResType_GenericResFile:
        return LoadGenericResFileFromManifest(context, desc);
    // A descriptor of another type is left out without an error, and the rest of the manifest
    // still loads.
    default:
        return false;
    }
}

// Fills the shared fields and registers the record with the manager. On false the record is in
// neither the map nor the list, and the caller still owns it. mType is not set here, so the record
// must arrive with it.
bool ResStreamsManager::LoadCommonResourceFromManifest(ManifestLoadContext& context,
                                                       const ResStream_BaseResDesc& desc,
                                                       ResourceManager::BaseRes* res)
{
    const char* id = GetAttribString(desc.mId);
    const char* path = GetAttribString(desc.mPath);
    if (id == nullptr || path == nullptr)
        return false;
    ResourceManager* manager = context.mManager;
    res->mResourceManager = manager;
    res->mGlobalPtr = nullptr;
    res->mId = id;
    res->mPath = path;
    res->mResGroup = context.mSubGroupName;
    res->mParentGroup = context.mGroupName;
    res->mArtRes = context.mArtRes;
    res->mLocale = context.mLocale;
    res->mFromProgram = false;
    // Held until the method returns, so the map entry and the list entry are added under one lock.
    AutoResourceLoadCrit lock(manager->mLoadCrit);
    // Ids are unique per resource type: an image and a sound may share one, but a second image
    // with the same id is refused and the first stays. The insertion comes before push_back so
    // that a refused record, which the caller then destroys, never leaves a pointer in the list.
    if (!manager->mResMaps[res->mType].emplace(id, res).second)
        return false;
    context.mList->push_back(res);
    return true;
}

// The unique_ptr frees the record if registration is refused. After release() the manager's tables
// refer to it, so callers must not delete the returned pointer, even when they fail later.
template <class Res>
Res* ResStreamsManager::LoadRecordFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc)
{
    auto res = std::make_unique<Res>();
    if (!LoadCommonResourceFromManifest(context, desc, res.get()))
        return nullptr;
    return res.release();
}

// Loaders call this before they register a record, so a bad list leaves nothing half filled
// behind. An attribute whose key is no pool string is dropped without failing the list. A null
// value means either that none was given or that its string was bad.
bool ResStreamsManager::ReadAttributes(const ResStream_BaseResDesc& desc,
                                       std::vector<std::pair<const char*, const char*>>* attributes) const
{
    const uint8_t* list = HeaderAt(uint64_t(mResourceDescAreaOffset) + desc.mAttributesOffset,
                                   uint64_t(desc.mAttributeCount) * sizeof(ResStreamAttribute));
    if (list == nullptr)
        return false;
    for (uint32_t i = 0; i < desc.mAttributeCount; ++i) {
        ResStreamAttribute attribute;
        std::memcpy(&attribute, list + uint64_t(i) * sizeof(attribute), sizeof(attribute));
        const char* key = GetAttribString(attribute.mKey);
        if (key != nullptr)
            attributes->emplace_back(key, attribute.mValue != 0 ? GetAttribString(attribute.mValue) : nullptr);
    }
    return true;
}

bool ResStreamsManager::LoadImageResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc)
{
    // An image with id offset 0 is passed over and counts as success, so true does not prove that
    // a record was registered.
    if (desc.mId == 0)
        return true;
    const uint8_t* at = HeaderAt(uint64_t(mResourceDescAreaOffset) + desc.mImageRecordOffset,
                                 sizeof(ResStreamImageRecord));
    std::vector<std::pair<const char*, const char*>> attributes;
    if (at == nullptr || !ReadAttributes(desc, &attributes))
        return false;
    ResStreamImageRecord image;
    std::memcpy(&image, at, sizeof(image));
    // Without a parent the pointer is an empty string rather than null, which leaves null to mean
    // only a parent id that is no pool string.
    const char* parent = (image.mFlags & ResStreamImageRecord::kHasParent) ? GetAttribString(image.mParentId) : "";
    if (parent == nullptr)
        return false;
    // Each check that merely leaves the image out comes before this call. From here on the record
    // is registered, so a bad value fails the whole manifest instead of dropping the record.
    auto* res = LoadRecordFromManifest<ResourceManager::ImageRes>(context, desc);
    if (res == nullptr)
        return false;
    res->mNoTriRep = (image.mFlags & ResStreamImageRecord::kNoTriRep) != 0;
    res->mAtlas = (image.mFlags & ResStreamImageRecord::kAtlas) != 0;
    res->mOffset = TPoint<int>(image.mOffsetX, image.mOffsetY);
    res->mRows = image.mRows;
    res->mCols = image.mCols;
    if (!IsValidCelGrid(res->mRows, res->mCols))
        return FailManifest(context.mManager,
                            StrFormat("image %s: rows and cols must be at most %d", res->mId, kMaxImageSide));
    if (image.mFlags & ResStreamImageRecord::kHasParent) {
        res->mParentId = parent;
        res->mAtlasX = image.mAtlasX;
        res->mAtlasY = image.mAtlasY;
        res->mAtlasW = image.mAtlasW;
        res->mAtlasH = image.mAtlasH;
    }
    // These are fixed settings for images from the binary manifest. They must come before the
    // attribute loop, because "nobits" can turn mPurgeBits back on.
    res->mAutoFindAlpha = true;
    res->mPalletize = res->mA4R4G4B4 = res->mA8R8G8B8 = res->mDither16 = res->mDDSurface = res->mPurgeBits = false;
    res->mMinimizeSubdivisions = res->mCubeMap = res->mVolumeMap = res->m2DBig = false;

    // The index of the matching name becomes the play mode, so the order here must agree with the
    // AnimInfo constants; "pingpong" gives 2. An unknown name leaves the mode as it was.
    static const char* const kAnimTypes[] = {"none", "once", "pingpong", "loop"};
    uint32_t animType = AnimInfo::ANIM_NONE;
    int beginDelay = 0, endDelay = 0;
    for (const auto& [key, value] : attributes) {
        // A missing value is read as empty text, so the numeric attributes become 0 and the list
        // attributes become a single 0.
        const char* text = value != nullptr ? value : "";
        if (strcasecmp(key, "anim") == 0) {
            for (uint32_t i = 0; i < 4; ++i)
                if (strcasecmp(text, kAnimTypes[i]) == 0)
                    animType = i;
        } else if (strcasecmp(key, "framedelay") == 0) {
            res->mAnimInfo.mDelayPerFrame = std::atoi(text);
        } else if (strcasecmp(key, "begindelay") == 0) {
            beginDelay = std::atoi(text);
        } else if (strcasecmp(key, "enddelay") == 0) {
            endDelay = std::atoi(text);
        } else if (strcasecmp(key, "perframedelay") == 0) {
            res->mAnimInfo.mFrameDelays = IntList(text);
        } else if (strcasecmp(key, "framemap") == 0) {
            res->mAnimInfo.mFrameMap = IntList(text);
        } else if (strcasecmp(key, "nobits") == 0) {
            // The bare attribute counts as true. With a value, only "true" in any case sets the
            // flag, and other text clears it.
            res->mPurgeBits = value == nullptr || strcasecmp(value, "true") == 0;
        }
    }
    res->mAnimInfo.mPlayMode = animType;
    // Compute waits until the loop is done because attributes may come in any order. The cel count
    // is the longer side of the grid, not its area: 1 row by 8 columns gives 8, and 2 by 4 gives
    // 4.
    if (animType != AnimInfo::ANIM_NONE && !res->mAnimInfo.Compute(std::max(res->mRows, res->mCols), beginDelay, endDelay))
        return FailManifest(context.mManager,
                            StrFormat("image %s: the animation must have fewer than %d frames", res->mId, kMaxAnimFrames));
    res->ApplyConfig();
    return true;
}

bool ResStreamsManager::LoadSoundResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc)
{
    std::vector<std::pair<const char*, const char*>> attributes;
    if (!ReadAttributes(desc, &attributes))
        return false;
    auto* res = LoadRecordFromManifest<ResourceManager::SoundRes>(context, desc);
    if (res == nullptr)
        return false;
    for (const auto& [key, value] : attributes) {
        // sscanf needs a real string, so a null value is skipped and the record keeps what it was
        // constructed with. Text that does not parse as a number also leaves the field unchanged,
        // where atoi would have given 0.
        if (value == nullptr)
            continue;
        if (strcasecmp(key, "volume") == 0)
            std::sscanf(value, "%lf", &res->mVolume);
        else if (strcasecmp(key, "pan") == 0)
            std::sscanf(value, "%d", &res->mPan);
    }
    res->ApplyConfig();
    return true;
}

bool ResStreamsManager::LoadFontResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc)
{
    std::vector<std::pair<const char*, const char*>> attributes;
    if (!ReadAttributes(desc, &attributes))
        return false;
    auto* res = LoadRecordFromManifest<ResourceManager::FontRes>(context, desc);
    if (res == nullptr)
        return false;
    res->mSysFont = false;
    // Keys match in any case, and if one is repeated the last usable value wins. Other keys are
    // ignored.
    for (const auto& [key, value] : attributes) {
        if (value != nullptr && strcasecmp(key, "image") == 0)
            res->mImagePath = value;
        else if (value != nullptr && strcasecmp(key, "tags") == 0)
            res->mTags = value;
    }
    res->ApplyConfig();
    return true;
}

namespace {

// Finishes a record whose attributes the loaders do not read.
bool Registered(ResourceManager::BaseRes* res)
{
    // Null is the refusal from LoadRecordFromManifest; returning false here leaves the descriptor
    // out of the manifest.
    if (res == nullptr)
        return false;
    res->ApplyConfig();
    return true;
}

} // namespace

// The attribute list is not even looked up for this type, so a list outside the index does not
// keep the record out, as it would for an image, sound or font.
bool ResStreamsManager::LoadKelAnimResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc)
{
    return Registered(LoadRecordFromManifest<ResourceManager::KelAnimRes>(context, desc));
}

bool ResStreamsManager::LoadPIEffectResourceFromManifest(ManifestLoadContext& context,
                                                         const ResStream_BaseResDesc& desc)
{
    return Registered(LoadRecordFromManifest<ResourceManager::PIEffectRes>(context, desc));
}

bool ResStreamsManager::LoadRenderEffectResourceFromManifest(ManifestLoadContext& context,
                                                             const ResStream_BaseResDesc& desc)
{
    return Registered(LoadRecordFromManifest<ResourceManager::RenderEffectRes>(context, desc));
}

// Fails only when the id or path is no pool string or the id is already taken among records of
// this type.
bool ResStreamsManager::LoadGenericResFileFromManifest(ManifestLoadContext& context,
                                                       const ResStream_BaseResDesc& desc)
{
    return Registered(LoadRecordFromManifest<ResourceManager::GenericResFileRes>(context, desc));
}

} // namespace Vilo
