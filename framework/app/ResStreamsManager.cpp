/*
 * Opens a resource bundle, checks its index and loads groups of files and textures into fixed
 * memory pools. InitializeWithRSB reads the header, and the group, pool and map objects then point
 * into that one block. LoadGroup reserves a pool instance and queues a load. Update, on the main
 * thread, carries it on through read, decompress and decode tasks, whose completion in
 * OnTaskFinished queues the next step. A group becomes RESIDENT once its resident part and its
 * textures are done, and lookups by path then find its entries. Group states and the load list
 * change under mCritSect, and the first error stops the loader.
 */
#include "framework/app/ResStreamsManager.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/PakInterface.h"
#include "framework/platform/ios/IFileDriver.h"

namespace Vilo {

namespace {

// Copied byte by byte, so the offset needs no alignment; the value is taken in the machine's own
// byte order. The caller must know that four bytes exist at the offset.
uint32_t U32(const uint8_t* block, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, block + offset, 4);
    return value;
}

// A name that fills its 128 bytes has no terminator, so the length is bounded by the array.
std::string NameOf(const char (&name)[128])
{
    return std::string(name, strnlen(name, sizeof(name)));
}

} // namespace

// ---- ResStreamsGroup ----

void ResStreamsGroup::InitDescriptor(const ResStreamGroupDescriptor* descriptor, const uint8_t* textureTable,
                                     uint32_t textureStride)
{
    mName = NameOf(descriptor->mName);
    mFileOffset = descriptor->mFileOffset;
    mPoolIndex = static_cast<int>(descriptor->mPoolIndex);
    // The descriptor is kept as a pointer into the manager's header block, as is the texture
    // table, so that block must stay in place while the group is used.
    mDescriptor = descriptor;
    mTextureCount = descriptor->mTextureCount;
    mTextureStride = textureStride;
    // The group's own records start mFirstTexture strides into the shared table: with a stride of
    // 64 and a first texture of 5, record 0 is 320 bytes in and GetTextureDescriptor(2) reads at
    // 448. The product is made in 64 bits so that it cannot wrap.
    mTextureTable = textureTable + uint64_t(descriptor->mFirstTexture) * textureStride;
}

// A group that is loading or loaded already holds its instance and answers true even when its pool
// is full. Otherwise the pool must have an unreserved instance.
bool ResStreamsGroup::CanLoad() const
{
    if (mStatus == DELETING)
        return false;
    if (mStatus == PREPARING || mStatus == RESIDENT)
        return true;
    return mPool->IsInstanceAvailable();
}

uint32_t ResStreamsGroup::GetResidentSize() const
{
    return mDescriptor->mResidentHeaderSize + mDescriptor->mDataAreaSize; // checked at open: no overflow
}

// The entry points into the group's resident memory, so it goes stale when the pool instance is
// freed or filled with another group. An entry that fails the tests below is reported like a
// missing one.
const ResStreamFileGPULocationInfo* ResStreamsGroup::GetFileIndexData(const std::string& path) const
{
    const auto* entry = static_cast<const ResStreamFileGPULocationInfo*>(
        mFileMap.Find(path, sizeof(ResStreamFileGPULocationInfo)));
    if (entry == nullptr)
        return nullptr;
    // Entries come from the resident part: a resident file must lie in the
    // data area and a texture must be one of the group's, with an image of at
    // least one pixel.
    if (entry->mKind == ResStreamFileGPULocationInfo::kResident)
        return uint64_t(entry->mOffset) + entry->mSize <= mDescriptor->mDataAreaSize ? entry : nullptr;
    if (entry->mKind == ResStreamFileGPULocationInfo::kTexture)
        return entry->mTextureIndex < mTextureCount && entry->mWidth > 0 && entry->mHeight > 0 ? entry : nullptr;
    return nullptr;
}

// Offsets of resident files count from this address, not from the start of the pool instance.
uint8_t* ResStreamsGroup::GetResidentDataBaseAddress() const
{
    return reinterpret_cast<uint8_t*>(mResidentHeader) + mDescriptor->mDataAreaOffset;
}

const ResStreamTextureDescriptor* ResStreamsGroup::GetTextureDescriptor(uint32_t i) const
{
    // The step is the stride stored in the bundle, which may be larger than the struct; array
    // indexing on the struct type would then miss the records.
    return reinterpret_cast<const ResStreamTextureDescriptor*>(mTextureTable + uint64_t(i) * mTextureStride);
}

// Runs once the resident part is in memory, since it takes the place of the file map from the
// header just read. StartResidentDataLoad has made sure that the part is at least as large as that
// header.
bool ResStreamsGroup::InitGroupStream(uint8_t* memory, int instance)
{
    mResidentHeader = reinterpret_cast<ResStreamGroupHeader*>(memory);
    mPoolInstance = instance;
    const uint32_t size = GetResidentSize();
    const uint32_t mapSize = mResidentHeader->mFileMapSize, mapOffset = mResidentHeader->mFileMapOffset;
    // The map must be aligned to four bytes and end inside the resident part. The sum is made in
    // 64 bits, so a huge offset cannot wrap round to a small end.
    if (mapOffset % 4 != 0 || uint64_t(mapOffset) + mapSize > size)
        return false;
    mFileMap.Init(memory + mapOffset, mapSize);
    return true;
}

// ---- ResStreamsPool ----

void ResStreamsPool::InitDescriptor(const ResStreamPoolDescriptor* descriptor)
{
    mName = NameOf(descriptor->mName);
    mInstanceSize = descriptor->mInstanceSize;
    mInstanceCount = descriptor->mInstanceCount;
    mFlags = descriptor->mFlags;
    mAllocated = false;
    // Builds the bookkeeping entries; the memory itself comes from the driver in Allocate, when a
    // first group of the pool is loaded.
    mInstances.assign(mInstanceCount, Instance{});
}

// Reserves the first free instance and returns its index, or -1 when the pool is full. Only
// mReservedBy changes: mAttached may still name an earlier group, which StartResidentDataLoad
// hands to the driver for replacement.
int ResStreamsPool::LockInstanceForGroup(ResStreamsGroup* group)
{
    for (size_t i = 0; i < mInstances.size(); ++i)
        if (mInstances[i].mReservedBy == nullptr) {
            mInstances[i].mReservedBy = group;
            return static_cast<int>(i);
        }
    return -1;
}

// Clears the reservation but leaves mAttached, so the driver can still be told which group
// occupied the instance. A group without a reservation changes nothing.
void ResStreamsPool::UnlockInstanceForGroup(ResStreamsGroup* group)
{
    for (Instance& instance : mInstances)
        if (instance.mReservedBy == group) {
            instance.mReservedBy = nullptr;
            return;
        }
}

// Counts reservations, not attached groups: a deleted group no longer counts even while it is
// still attached.
int ResStreamsPool::GetOccupantCount() const
{
    return static_cast<int>(std::count_if(mInstances.begin(), mInstances.end(),
                                          [](const Instance& i) { return i.mReservedBy != nullptr; }));
}

bool ResStreamsPool::IsInstanceAvailable() const
{
    return GetOccupantCount() < static_cast<int>(mInstances.size());
}

// Asks the driver for memory only while the pool has none, so each load may call it. After a
// refusal mAllocated stays false and a later call tries again.
bool ResStreamsPool::Allocate(IResStreamsDriver* driver)
{
    if (!mAllocated && driver->AllocatePool(this))
        mAllocated = true;
    return mAllocated;
}

void ResStreamsPool::Destroy(IResStreamsDriver* driver)
{
    if (!mAllocated)
        return;
    // Passing nullptr as the new group detaches the old one. This comes before DestroyPool, while
    // the instances still exist.
    for (size_t i = 0; i < mInstances.size(); ++i)
        if (mInstances[i].mAttached != nullptr)
            driver->AttachGroupToPool(this, static_cast<int>(i), mInstances[i].mAttached, nullptr);
    // If the driver does not destroy the pool, it stays marked as allocated and keeps its
    // reservations and attached groups.
    if (driver->DestroyPool(this)) {
        for (Instance& instance : mInstances)
            instance.mReservedBy = instance.mAttached = nullptr;
        mAllocated = false;
    }
}

// ---- ResStreamsManager: opening ----

ResStreamsManager::ResStreamsManager(ViloAppBase* app)
    : mApp(app)
    , mBundleFile(nullptr)
{
}

// Tears down in order of use: tasks are finished first, as they may work on pool memory and the
// bundle file, then the load list goes, then the pools, and the file last.
ResStreamsManager::~ResStreamsManager()
{
    for (auto* list : {&mPendingTasks, &mRunningTasks})
        for (Task* task : *list) {
            task->Finish();
            delete task;
        }
    for (ResStreamsLoadDesc* desc : mLoadList)
        delete desc;
    if (mDriver != nullptr)
        for (ResStreamsPool& pool : mPools)
            pool.Destroy(mDriver);
    delete mBundleFile;
}

// Keeps the first message, as later failures may only follow from it. The flag is not cleared
// again in this class's code here, and UpdatePass stops on it. The result is false so that callers
// can return the call directly.
bool ResStreamsManager::Fail(const std::string& text)
{
    if (mErrorText.empty())
        mErrorText = "Resource stream " + mBundlePath + ": " + text;
    mError = true;
    return false;
}

bool ResStreamsManager::IsInitialized()
{
    return mBundleFile != nullptr && mIndexRead;
}

bool ResStreamsManager::HasError()
{
    return mError;
}

std::string ResStreamsManager::GetErrorText()
{
    return mErrorText;
}

// Starts a read at the file's current position and blocks until it ends. Status 1 means still
// reading, 0 means success and anything else counts as failure.
bool ResStreamsManager::ReadDirect(uint8_t* destination, uint32_t size)
{
    if (!mBundleFile->DirectRead(destination, size))
        return false;
    int status;
    while ((status = mBundleFile->DirectReadStatus()) == 1)
        std::this_thread::yield();
    return status == 0;
}

bool ResStreamsManager::InitializeWithRSB(const std::string& name)
{
    // Without a driver, or on a second call, it returns false without setting an error. A failed
    // open that got as far as a file object also blocks a second attempt, as mBundleFile stays
    // set.
    mDriver = mApp != nullptr ? mApp->mResStreamsDriver : nullptr;
    if (mDriver == nullptr || mBundleFile != nullptr)
        return false;
    IFileDriver* files = mApp->mFileDriver;
    mBundlePath = files->GetLoadDataPath() + name;
    mFileSize = files->GetFileSize(mBundlePath);
    mBundleFile = files->CreateFileDirect(mBundlePath);
    if (mBundleFile == nullptr)
        return Fail("cannot open the file");
    if (!ReadIndex(mBundlePath)) {
        // The tables stay empty: lookups answer -1 and nothing loads.
        mGroups.clear();
        mPools.clear();
        mGroupCount = mPoolCount = 0;
        mGlobalFileIndex = mGroupNameMap = mCompositeNameMap = CompiledMap();
        mManifestGroupCount = 0;
        return false;
    }
    // Set after the whole index has passed its checks; IsInitialized needs it as well as the file.
    mIndexRead = true;
    return true;
}

bool ResStreamsManager::ReadIndex(const std::string&)
{
    namespace H = ResStreamHeader;
    uint8_t first[H::kFirstRead];
    // The minimum is taken in 64 bits and then narrowed, so a file too large for 32 bits is not
    // mistaken for a short one.
    const uint32_t firstSize = static_cast<uint32_t>(std::min<uint64_t>(H::kFirstRead, mFileSize));
    // The fixed fields must be present before U32 reads any of them from the buffer.
    if (firstSize < H::kFieldsEnd)
        return Fail("file too short for a header");
    if (!ReadDirect(first, firstSize))
        return Fail("cannot read the header");
    mHeaderSize = U32(first, H::kHeaderSize);
    if (mHeaderSize < H::kFieldsEnd || mHeaderSize > mFileSize)
        return Fail("header size out of range");
    mHeader.reset(new (std::nothrow) uint8_t[mHeaderSize]);
    if (!mHeader)
        return Fail("no memory for the header");
    // A header shorter than the first read takes just its own bytes; a longer one is completed by
    // a second read that goes on where the first ended. With a first read of 4096 bytes and a
    // header of 10000, 5904 more are read.
    std::memcpy(mHeader.get(), first, std::min(firstSize, mHeaderSize));
    if (mHeaderSize > firstSize && !ReadDirect(mHeader.get() + firstSize, mHeaderSize - firstSize))
        return Fail("cannot read the header");
    return CheckIndex();
}

bool ResStreamsManager::InHeader(uint64_t offset, uint64_t size) const
{
    // Compares by subtraction, so that offset plus size cannot overflow. With a header of 1000
    // bytes, offset 900 and size 200 fail because 200 is more than the 100 left; the first test
    // keeps the subtraction from going below zero.
    return offset <= mHeaderSize && size <= mHeaderSize - offset;
}

bool ResStreamsManager::InitMap(CompiledMap* map, uint32_t offsetField, uint32_t sizeField)
{
    const uint32_t offset = U32(mHeader.get(), offsetField), size = U32(mHeader.get(), sizeField);
    if (offset % 4 != 0 || !InHeader(offset, size))
        return false;
    map->Init(mHeader.get() + offset, size);
    return true;
}

// Every table, record and map of the index is checked here, once, so that
// the loader can use them as they stand.
bool ResStreamsManager::CheckIndex()
{
    namespace H = ResStreamHeader;
    const uint8_t* h = mHeader.get();
    // Tests one table by its header fields: aligned offset and stride, a stride no smaller than
    // the struct, and an end inside the header. An empty table passes whatever its offset says.
    // The count is 64 bits wide, so count times stride does not wrap.
    auto table = [&](uint32_t offsetField, uint32_t strideField, uint64_t count, uint32_t minStride,
                     const char* what) {
        const uint32_t offset = U32(h, offsetField), stride = U32(h, strideField);
        if (count > 0 && (stride < minStride || stride % 4 != 0 || offset % 4 != 0 || !InHeader(offset, count * stride)))
            return Fail(std::string("bad ") + what + " table");
        return true;
    };
    // The global file index is optional and marked absent by a special offset; the two name maps
    // below are required.
    if (U32(h, H::kGlobalIndexOffset) != H::kNoGlobalIndex && !InitMap(&mGlobalFileIndex, H::kGlobalIndexOffset, H::kGlobalIndexSize))
        return Fail("bad global file index");
    if (!InitMap(&mGroupNameMap, H::kGroupMapOffset, H::kGroupMapSize)
        || !InitMap(&mCompositeNameMap, H::kCompositeMapOffset, H::kCompositeMapSize))
        return Fail("bad name map");
    const uint32_t groupCount = U32(h, H::kGroupCount), poolCount = U32(h, H::kPoolCount);
    if (!table(H::kGroupTableOffset, H::kGroupRecordSize, groupCount, sizeof(ResStreamGroupDescriptor), "group")
        || !table(H::kPoolTableOffset, H::kPoolRecordSize, poolCount, sizeof(ResStreamPoolDescriptor), "pool"))
        return false;
    // The composite table is stored unchecked here; GetComposite tests its layout and the record
    // at each lookup.
    mCompositeTableOffset = U32(h, H::kCompositeTableOffset);
    mCompositeStride = U32(h, H::kCompositeRecordSize);
    const uint32_t textureOffset = U32(h, H::kTextureTableOffset), textureStride = U32(h, H::kTextureRecordSize);

    // Sized once, before any group takes the address of its pool. Resizing mPools later would
    // leave the groups' mPool pointers dangling.
    mPools.resize(poolCount);
    for (uint32_t i = 0; i < poolCount; ++i) {
        const auto* desc = reinterpret_cast<const ResStreamPoolDescriptor*>(
            h + U32(h, H::kPoolTableOffset) + uint64_t(i) * U32(h, H::kPoolRecordSize));
        // More instances than groups can never be used; the bound keeps a
        // hostile count from allocating the instance table.
        if (desc->mInstanceCount > groupCount)
            return Fail("pool " + NameOf(desc->mName) + " has more instances than groups");
        mPools[i].InitDescriptor(desc);
    }
    mGroups.resize(groupCount);
    // Per pool: its groups and the largest resident part among them.
    std::vector<uint32_t> poolGroups(poolCount, 0);
    std::vector<uint64_t> poolLargest(poolCount, 0);
    for (uint32_t j = 0; j < groupCount; ++j) {
        const auto* desc = reinterpret_cast<const ResStreamGroupDescriptor*>(
            h + U32(h, H::kGroupTableOffset) + uint64_t(j) * U32(h, H::kGroupRecordSize));
        const std::string name = NameOf(desc->mName);
        // Widened before adding, as two 32-bit sizes could wrap to a small sum and pass the tests
        // below. Since the sum must also fit the pool's instance size, GetResidentSize can add
        // them in 32 bits later.
        const uint64_t resident = uint64_t(desc->mResidentHeaderSize) + desc->mDataAreaSize;
        if (desc->mPoolIndex >= poolCount)
            return Fail("group " + name + ": bad pool index");
        if (resident > mPools[desc->mPoolIndex].mInstanceSize
            || uint64_t(desc->mDataAreaOffset) + desc->mDataAreaSize > resident)
            return Fail("group " + name + ": resident part does not fit its pool");
        // In the file a group's GPU data directly follows its resident part, which is why one sum
        // covers both and the loader needs one seek per group.
        if (uint64_t(desc->mFileOffset) + resident + desc->mGPUDataSize > mFileSize)
            return Fail("group " + name + ": data past the end of the file");
        if (desc->mTextureCount > 0
            && (textureStride < sizeof(ResStreamTextureDescriptor) || textureStride % 4 != 0 || textureOffset % 4 != 0
                || !InHeader(textureOffset + uint64_t(desc->mFirstTexture) * textureStride,
                             uint64_t(desc->mTextureCount) * textureStride)))
            return Fail("group " + name + ": bad texture table");
        // Must come before the loop below, which finds the records through the group. Without
        // textures the base is the start of the header, since the table offset has not been
        // checked in that case.
        mGroups[j].InitDescriptor(desc, h + (desc->mTextureCount > 0 ? textureOffset : 0), textureStride);
        uint64_t gpuSize = 0;
        for (uint32_t k = 0; k < desc->mTextureCount; ++k) {
            const ResStreamTextureDescriptor* texture = mGroups[j].GetTextureDescriptor(k);
            if (!ResStreamTextureIsValid(*texture))
                return Fail("group " + name + ": bad texture record");
            gpuSize += ResStreamPadded(ResStreamTextureDataSize(*texture));
        }
        // Compressed data is compared by its unpacked size, because the tiles are cut from the
        // unpacked bytes. The expected total is the sum of the textures' sizes, each padded on its
        // own.
        const uint64_t stored = desc->mCompressed ? desc->mGPUUncompressedSize : desc->mGPUDataSize;
        if (desc->mGPUDataSize > 0 && stored != gpuSize)
            return Fail("group " + name + ": GPU part does not match its textures");
        mGroups[j].mPool = &mPools[desc->mPoolIndex];
        ++poolGroups[desc->mPoolIndex];
        poolLargest[desc->mPoolIndex] = std::max(poolLargest[desc->mPoolIndex], resident);
    }
    // An instance holds the resident part of one group of its pool, so a pool
    // needs no larger instances than its largest group (up to a page)
    // and no more of them than it has groups: larger claims would only make
    // the first load allocate memory the bundle can never fill.
    for (uint32_t i = 0; i < poolCount; ++i)
        if (poolGroups[i] > 0
            && (mPools[i].mInstanceSize > ResStreamPadded(std::max<uint64_t>(poolLargest[i], 1))
                || mPools[i].mInstanceCount > poolGroups[i]))
            return Fail("pool " + mPools[i].mName + ": instances larger or more than its groups need");
    // The counts are set after the tables have passed. Lookups compare ids with mGroupCount, so
    // until then they refuse every group.
    mGroupCount = groupCount;
    mPoolCount = poolCount;
    mManifestGroupCount = U32(h, H::kManifestGroupCount);
    mManifestGroupTableOffset = U32(h, H::kManifestGroupTableOffset);
    mResourceDescAreaOffset = U32(h, H::kResourceDescAreaOffset);
    mStringPoolOffset = U32(h, H::kStringPoolOffset);
    if (mStringPoolOffset >= mHeaderSize || mResourceDescAreaOffset > mHeaderSize)
        return Fail("bad manifest offsets");
    return true;
}

// Gives a string inside the header, or null when the offset lies outside it or no terminator
// follows before its end. With a header of 1000 bytes, a pool at 900 and offset 50, the terminator
// is looked for in the last 50 bytes.
const char* ResStreamsManager::GetAttribString(uint32_t offset) const
{
    const uint64_t at = uint64_t(mStringPoolOffset) + offset;
    if (at >= mHeaderSize)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(mHeader.get() + at);
    return memchr(text, 0, mHeaderSize - at) != nullptr ? text : nullptr;
}

// ---- groups ----

const ResStreamCompositeDescriptor* ResStreamsManager::GetComposite(unsigned group) const
{
    // The mask removes the composite bit and leaves the table index. The result is null for a
    // record outside the header, too many children or a child that is no group, so callers can use
    // child indices directly.
    const uint64_t offset = mCompositeTableOffset + uint64_t(group & 0x0FFFFFFF) * mCompositeStride;
    if (mCompositeStride < sizeof(ResStreamCompositeDescriptor) || mCompositeStride % 4 != 0
        || mCompositeTableOffset % 4 != 0 || !InHeader(offset, sizeof(ResStreamCompositeDescriptor)))
        return nullptr;
    const auto* composite = reinterpret_cast<const ResStreamCompositeDescriptor*>(mHeader.get() + offset);
    if (composite->mChildCount > ResStreamCompositeDescriptor::kMaxChildren)
        return nullptr;
    for (uint32_t i = 0; i < composite->mChildCount; ++i)
        if (composite->mChildren[i].mGroupIndex >= mGroupCount)
            return nullptr;
    return composite;
}

// A child value of 0 fits any setting, and both values must fit. Without a resource manager both
// settings count as 0, so only children with 0 in both are active.
bool ResStreamsManager::IsCompositeChildActive(const ResStreamCompositeDescriptor::Child& child) const
{
    const ResourceManager* resources = mApp->mResourceManager;
    const uint32_t artRes = resources ? static_cast<uint32_t>(resources->mArtRes) : 0;
    const uint32_t locale = resources ? static_cast<uint32_t>(resources->mLocale) : 0;
    return (child.mArtRes == 0 || child.mArtRes == artRes) && (child.mLocale == 0 || child.mLocale == locale);
}

// Composite names are tried first, so a name in both maps gives the composite. Its index is not
// checked here but by GetComposite when the id is used.
unsigned ResStreamsManager::LookupGroup(const std::string& name)
{
    if (const auto* value = static_cast<const uint32_t*>(mCompositeNameMap.Find(name, 4)))
        return (*value & 0x0FFFFFFF) | kCompositeBit;
    if (const auto* value = static_cast<const uint32_t*>(mGroupNameMap.Find(name, 4)))
        return *value < mGroupCount ? *value : kNoGroup;
    return kNoGroup;
}

bool ResStreamsManager::IsGroupLoaded(unsigned group)
{
    return group != kNoGroup && GetGroupStatus(group) == ResStreamsGroup::RESIDENT;
}

int ResStreamsManager::GetGroupStatus(unsigned group)
{
    // This test has to come before the composite one: kNoGroup is -1 as an unsigned number, with
    // every bit set, and would look like a composite.
    if (group == kNoGroup)
        return 0;
    AutoCrit lock(mCritSect);
    if (group & kCompositeBit) {
        const ResStreamCompositeDescriptor* composite = GetComposite(group);
        if (composite == nullptr)
            return 0;
        // Starts at RESIDENT and takes the minimum, so one active child with a lower status sets
        // the result. A composite with no active child therefore reports RESIDENT.
        int status = ResStreamsGroup::RESIDENT;
        for (uint32_t i = 0; i < composite->mChildCount; ++i)
            if (IsCompositeChildActive(composite->mChildren[i]))
                status = std::min(status, mGroups[composite->mChildren[i].mGroupIndex].GetStatus());
        return status;
    }
    return group < mGroupCount ? mGroups[group].GetStatus() : 0;
}

// For a composite each active child is asked on its own, and one refusal refuses the whole.
// Nothing is reserved here; LoadGroup does that.
bool ResStreamsManager::CanLoadGroup(unsigned group)
{
    if (group == kNoGroup)
        return false;
    AutoCrit lock(mCritSect);
    if (group & kCompositeBit) {
        const ResStreamCompositeDescriptor* composite = GetComposite(group);
        if (composite == nullptr)
            return false;
        for (uint32_t i = 0; i < composite->mChildCount; ++i)
            if (IsCompositeChildActive(composite->mChildren[i]) && !mGroups[composite->mChildren[i].mGroupIndex].CanLoad())
                return false;
        return true;
    }
    return group < mGroupCount && mGroups[group].CanLoad();
}

bool ResStreamsManager::LoadGroup(unsigned group)
{
    if (!CanLoadGroup(group))
        return false;
    if (group & kCompositeBit) {
        // Not tested for null, because CanLoadGroup has just returned true for this id, which it
        // does not do for a bad composite.
        const ResStreamCompositeDescriptor* composite = GetComposite(group);
        for (uint32_t i = 0; i < composite->mChildCount; ++i)
            if (IsCompositeChildActive(composite->mChildren[i]) && !LoadGroup(composite->mChildren[i].mGroupIndex))
                return false;
        return true;
    }
    AutoCrit lock(mCritSect);
    ResStreamsGroup& g = mGroups[group];
    // Loading a group twice is harmless: the second call neither reserves another instance nor
    // queues another load.
    if (g.GetStatus() == ResStreamsGroup::PREPARING || g.GetStatus() == ResStreamsGroup::RESIDENT)
        return true;
    // Tested again under the lock: another thread may have taken the last
    // free instance since CanLoadGroup.
    const int instance = g.mPool->LockInstanceForGroup(&g);
    if (instance < 0)
        return false;
    // The load list owns the description; UpdatePass deletes it when the load is complete, the
    // destructor if it never is.
    auto* desc = new ResStreamsLoadDesc();
    desc->mGroup = &g;
    desc->mPool = g.mPool;
    desc->mPoolInstance = instance;
    mLoadList.push_back(desc);
    g.StartLoad();
    return true;
}

// Blocks until the group is resident or the manager has an error, which may come from another
// group's load. Loads queued earlier are started first, so they can lengthen the wait.
bool ResStreamsManager::ForceLoadGroup(unsigned group, const std::string&)
{
    if (group == kNoGroup)
        return false;
    if (IsGroupLoaded(group))
        return true;
    // A group that is already on its way is not queued again, just waited for.
    if (GetGroupStatus(group) == ResStreamsGroup::NOT_RESIDENT && !LoadGroup(group))
        return false;
    // The main thread runs the tasks and waits for them here, so its reads
    // are served at once rather than handed to a reader and polled for.
    const bool waits = mApp->IsMainThread();
    if (waits)
        mBundleFile->SetDirectReadsWait(true);
    // On another thread Update does no work and only yields, so the loop then depends on the main
    // thread calling Update.
    while (!IsGroupLoaded(group) && !HasError())
        Update();
    if (waits)
        mBundleFile->SetDirectReadsWait(false);
    return IsGroupLoaded(group);
}

// True does not mean that something was freed: a group that is loading or not loaded is left as it
// is and also gives true.
bool ResStreamsManager::DeleteGroup(unsigned group)
{
    if (group == kNoGroup)
        return false;
    AutoCrit lock(mCritSect);
    if (group & kCompositeBit) {
        if (const ResStreamCompositeDescriptor* composite = GetComposite(group))
            for (uint32_t i = 0; i < composite->mChildCount; ++i)
                if (IsCompositeChildActive(composite->mChildren[i]))
                    DeleteGroup(composite->mChildren[i].mGroupIndex);
        return true;
    }
    if (group >= mGroupCount)
        return true;
    ResStreamsGroup& g = mGroups[group];
    if (g.GetStatus() != ResStreamsGroup::RESIDENT)
        return true;
    // Released first, or the group would count as an occupant and the pool would never be found
    // empty. Destroy then comes before Reset because it hands the groups still attached to the
    // driver.
    g.mPool->UnlockInstanceForGroup(&g);
    if (g.mPool->GetOccupantCount() == 0 && !(g.mPool->mFlags & ResStreamPoolDescriptor::kKeepMemory))
        g.mPool->Destroy(mDriver);
    g.Reset();
    return true;
}

std::string ResStreamsManager::GetGroupName(unsigned group)
{
    return group < mGroupCount ? mGroups[group].mName : std::string();
}

// ---- the cooperative loader ----

void ResStreamsManager::Update()
{
    // Tasks run on the main thread alone; other threads give up their time slice so that a waiting
    // loop does not spin at full speed.
    if (!mApp->IsMainThread()) {
        std::this_thread::yield();
        return;
    }
    // Several passes let work queued by a finished task start and perhaps finish within the same
    // call. The lock is taken anew in each pass, which lets other threads in between them.
    for (int pass = 0; pass < 5; ++pass)
        if (!UpdatePass())
            return;
}

bool ResStreamsManager::UpdatePass()
{
    AutoCrit lock(mCritSect);
    if (mError)
        return false;
    // Starts a load when the loader is idle. While it is busy, the next load is started as soon as
    // the current group's last read has finished.
    if (mPendingTasks.empty() && mRunningTasks.empty())
        StartLoadNextGroup();
    for (size_t i = 0; i < mPendingTasks.size();) {
        Task* task = mPendingTasks[i];
        // A task that cannot start yet is passed over rather than waited for, so one lacking a
        // buffer does not hold up those behind it.
        if (!task->CanExecute()) {
            ++i;
            continue;
        }
        mPendingTasks.erase(mPendingTasks.begin() + static_cast<long>(i));
        task->Execute();
        mRunningTasks.push_back(task);
    }
    // Only running tasks release buffers: with none running, a pending task
    // that cannot start now never will (a driver without buffers).
    if (mRunningTasks.empty() && !mPendingTasks.empty())
        return Fail("the stream driver has no free buffer for its tasks");
    for (size_t i = 0; i < mRunningTasks.size();) {
        Task* task = mRunningTasks[i];
        task->Update();
        if (!task->IsDone()) {
            ++i;
            continue;
        }
        // The failed task stays in the running list, and the destructor finishes and deletes it.
        if (task->HasError())
            return Fail(task->GetType() == IResStreamsDriver::TaskType_Decompress ? "corrupt compressed data"
                                                                                  : "read failed");
        // Runs before Finish because the handler still uses the task's buffers: it copies from
        // them and creates the follow-up tasks on them. After the erase, i already points at the
        // next task and is not advanced.
        OnTaskFinished(task);
        mRunningTasks.erase(mRunningTasks.begin() + static_cast<long>(i));
        task->Finish();
        delete task;
        if (mError)
            return false;
    }
    for (auto it = mLoadList.begin(); it != mLoadList.end();) {
        ResStreamsLoadDesc* desc = *it;
        // The resident part and the GPU part end at different times, and both are needed. From
        // this status on, the path lookups see the group.
        if (desc->mStarted && desc->mResidentDone && desc->mGPUDone) {
            desc->mGroup->mStatus = ResStreamsGroup::RESIDENT;
            delete desc;
            it = mLoadList.erase(it);
        } else {
            ++it;
        }
    }
    // With no task left a started load can make no more progress: its data
    // ended before its textures were filled.
    if (mPendingTasks.empty() && mRunningTasks.empty())
        for (ResStreamsLoadDesc* desc : mLoadList)
            if (desc->mStarted)
                return Fail("group " + desc->mGroup->mName + ": GPU data ends early");
    return true;
}

void ResStreamsManager::Queue(Task* task, ResStreamsLoadDesc* desc, uint32_t aux)
{
    // The load and its flags are attached before the task is queued, as OnTaskFinished relies on
    // them to know what the task was for.
    task->SetAuxPtr(desc);
    task->SetAuxData(aux);
    mPendingTasks.push_back(task);
    ExecuteTasks();
}

ResStreamsLoadDesc* ResStreamsManager::FindNextGroupToLoad()
{
    // Loads are started in the order in which they were requested.
    for (ResStreamsLoadDesc* desc : mLoadList)
        if (!desc->mStarted)
            return desc;
    return nullptr;
}

void ResStreamsManager::StartLoadNextGroup()
{
    if (ResStreamsLoadDesc* desc = FindNextGroupToLoad()) {
        // Marked first, so that a further search does not pick the same load again.
        desc->mStarted = true;
        StartResidentDataLoad(desc);
    }
}

void ResStreamsManager::StartResidentDataLoad(ResStreamsLoadDesc* desc)
{
    ResStreamsGroup* group = desc->mGroup;
    ResStreamsPool* pool = desc->mPool;
    // Pool memory is allocated here, on the first load that needs it, and not when the bundle is
    // opened.
    if (!pool->Allocate(mDriver)) {
        Fail("no memory for pool " + pool->mName);
        return;
    }
    ResStreamsPool::Instance& instance = pool->mInstances[desc->mPoolInstance];
    // The driver gets both the group that last used the instance, possibly null, and the new one,
    // so it can drop the old group's textures and make the new ones.
    const bool attached = mDriver->AttachGroupToPool(pool, desc->mPoolInstance, instance.mAttached, group);
    // Recorded even when attaching failed, so that Destroy still detaches the group.
    instance.mAttached = group;
    if (!attached) {
        Fail("no memory for the textures of group " + group->mName);
        return;
    }
    group->StartLoad();
    // Sets the position for this read and for the GPU reads that follow it without a seek. It must
    // not happen while another group still has reads to queue, which is why the next load waits
    // for the last read.
    mBundleFile->DirectSeek(group->mFileOffset);
    // A resident part must at least hold the group header with its file map.
    const uint32_t size = group->GetResidentSize();
    if (size < sizeof(ResStreamGroupHeader)) {
        Fail("group " + group->mName + " has no resident data");
        return;
    }
    // The resident part is read straight into the pool instance and not through one of the
    // driver's buffers.
    Queue(mDriver->CreateReadTaskWithoutBuffer(mBundleFile, instance.mMemory, size), desc, kAuxPlain | kAuxResident);
}

void ResStreamsManager::OnResidentDataFinished(ResStreamsLoadDesc* desc)
{
    if (!desc->mGroup->InitGroupStream(desc->mPool->GetResidentDataMemory(desc->mPoolInstance), desc->mPoolInstance)) {
        Fail("group " + desc->mGroup->mName + ": bad file map");
        return;
    }
    desc->mResidentDone = true;
    // Follows the setup of the group, and goes on reading from the end of the resident part.
    StartGPUDataLoad(desc);
}

// Must run again whenever mTextureIndex moves to another texture, since tile size and count depend
// on it. A padded size of 131072 bytes with tiles of 65536 gives 2 tiles.
void ResStreamsManager::SetTiling(ResStreamsLoadDesc* desc)
{
    const ResStreamTextureDescriptor* texture = desc->mGroup->GetTextureDescriptor(desc->mTextureIndex);
    const uint32_t dataSize = static_cast<uint32_t>(ResStreamPadded(mDriver->GetGPUDataSizeForTexture(texture)));
    desc->mTileSize = mDriver->GetGPUTileSizeForTexture(texture);
    desc->mTilesPerTexture = desc->mTileSize == 0 ? 0 : dataSize / desc->mTileSize;
}

void ResStreamsManager::StartGPUDataLoad(ResStreamsLoadDesc* desc)
{
    if (desc->mGroup->mDescriptor->mGPUDataSize == 0) {
        // With no GPU data there is no read whose end would start the next load, so it is started
        // here.
        desc->mGPUDone = true;
        StartLoadNextGroup();
        return;
    }
    desc->mGPUBytesRead = desc->mBytesDecompressed = desc->mHoldoverFill = 0;
    desc->mTextureIndex = desc->mTileIndex = 0;
    if (desc->mGroup->GetNumTextures() > 0)
        SetTiling(desc);
    QueueGPURead(desc);
}

void ResStreamsManager::QueueGPURead(ResStreamsLoadDesc* desc)
{
    const ResStreamGroupDescriptor* d = desc->mGroup->mDescriptor;
    // Callers make sure that bytes are left, so the subtraction stays above zero. With 250 bytes
    // of data and a buffer of 100, the reads are 100, 100 and 50.
    const uint32_t size = std::min(d->mGPUDataSize - desc->mGPUBytesRead, mDriver->GetReadBufferSize());
    Queue(mDriver->CreateReadTask(mBundleFile, size), desc, kAuxGPU | (d->mCompressed ? kAuxCompressed : kAuxPlain));
}

void ResStreamsManager::OnTaskFinished(Task* task)
{
    auto* desc = static_cast<ResStreamsLoadDesc*>(task->GetAuxPtr());
    const uint32_t aux = task->GetAuxData();
    switch (task->GetType()) {
    case IResStreamsDriver::TaskType_Read:
        if (aux & kAuxResident) {
            OnResidentDataFinished(desc);
            return;
        }
        desc->mGPUBytesRead += task->GetNumBytesRead();
        if (desc->mGroup->mDescriptor->mCompressed) {
            // The flag tells the driver whether this is the first piece of the group's compressed
            // data; later pieces continue the same stream.
            Queue(mDriver->CreateDecompressTask(task->GetOutBuffer(), task->GetNumBytesRead(), !desc->mDecompressionBegun),
                  desc, kAuxCompressed | kAuxGPU);
            desc->mDecompressionBegun = true;
        } else {
            KickOffDecodeTask(desc, task);
        }
        // One read is queued at a time, keeping the data in file order. After the last one the
        // file is free, so the next group starts reading while this one is still being
        // decompressed and decoded.
        if (desc->mGPUBytesRead < desc->mGroup->mDescriptor->mGPUDataSize)
            QueueGPURead(desc);
        else
            StartLoadNextGroup();
        return;
    case IResStreamsDriver::TaskType_Decompress:
        desc->mBytesDecompressed += task->GetNumBytesRead();
        // When a decompression has not finished, a new task takes the same input buffer and
        // continues from the old task, whose output is cut into tiles below.
        if (!task->DidFinishDecompression())
            Queue(mDriver->CreateDecompressTask(task->GetInBuffer(), task), desc, kAuxCompressed | kAuxGPU);
        KickOffDecodeTask(desc, task);
        return;
    case IResStreamsDriver::TaskType_Decode:
        --desc->mOutstandingDecodes;
        // Both tests are needed: the count can fall to zero between two buffers while tiles are
        // still to come, and the last tiles can be handed out while their decodes are still
        // running.
        if (desc->mTextureIndex >= desc->mGroup->GetNumTextures() && desc->mOutstandingDecodes == 0)
            OnGPUDataFinished(desc);
        return;
    default:
        return;
    }
}

void ResStreamsManager::OnGPUDataFinished(ResStreamsLoadDesc* desc)
{
    desc->mGPUDone = true;
}

void ResStreamsManager::OnAdvanceTiles(ResStreamsLoadDesc* desc)
{
    // Called after each run of tiles. KickOffDecodeTask limits a run to the tiles left in the
    // texture, so the index meets the count exactly and does not pass it.
    if (desc->mTileIndex < desc->mTilesPerTexture)
        return;
    desc->mTileIndex = 0;
    ++desc->mTextureIndex;
    if (desc->mTextureIndex < desc->mGroup->GetNumTextures())
        SetTiling(desc);
}

// Cuts the data of a finished read or decompression into runs of tiles of
// the current texture; a tile cut by the end of the buffer waits in a
// holdover buffer for the rest of its bytes.
void ResStreamsManager::KickOffDecodeTask(ResStreamsLoadDesc* desc, Task* task)
{
    IResStreamsDriver::TaskResource* out = task->GetOutBuffer();
    uint8_t* data = out->GetPtr();
    uint32_t n = task->GetNumBytesRead();
    uint32_t used = 0;
    ResStreamsGroup* group = desc->mGroup;
    auto decode = [&](IResStreamsDriver::TaskResource* buffer, uint32_t offset, uint32_t count) {
        // The task is made from the current texture and tile index, so both are advanced
        // afterwards. OnAdvanceTiles may then switch to the next texture and change the tile size.
        Queue(mDriver->CreateDecodeTask(buffer, offset, group->GetTextureDescriptor(desc->mTextureIndex),
                                        group->GetTextureReference(desc->mTextureIndex), desc->mTileIndex, count),
              desc, kAuxCompressed | kAuxGPU);
        ++desc->mOutstandingDecodes;
        desc->mTileIndex += count;
        OnAdvanceTiles(desc);
    };
    auto moreThanTextures = [&] {
        // Bytes left once the last texture is complete belong to nothing. Tested before cutting,
        // for a buffer that arrives too late, and after it, for one that runs past the end.
        if (n > used && desc->mTextureIndex >= group->GetNumTextures()) {
            Fail("group " + group->mName + ": GPU data longer than its textures");
            return true;
        }
        return false;
    };
    if (moreThanTextures())
        return;
    if (desc->mHoldoverFill > 0) {
        // Tops up the cut tile with what it lacks, or with the whole buffer if that is shorter.
        // With tiles of 32 bytes, 26 held over and 80 new ones, 6 are taken.
        const uint32_t take = std::min(desc->mTileSize - desc->mHoldoverFill, n);
        std::memcpy(desc->mHoldover->GetPtr() + desc->mHoldoverFill, data, take);
        desc->mHoldoverFill += take;
        used = take;
        // Keeps the offsets given to decode tasks at multiples of four. In the example 6 is no
        // multiple, so the other 74 bytes move to the start of the buffer; they give two tiles,
        // and 10 bytes are held over again.
        if (used % 4 != 0) {
            std::memmove(data, data + used, n - used);
            n -= used;
            used = 0;
        }
        if (desc->mHoldoverFill == desc->mTileSize) {
            // The full buffer now belongs to the decode task. The load lets go of it first, so
            // that the next cut tile gets a buffer of its own.
            IResStreamsDriver::TaskResource* holdover = desc->mHoldover;
            desc->mHoldover = nullptr;
            desc->mHoldoverFill = 0;
            decode(holdover, 0, 1);
        }
    }
    while (desc->mTextureIndex < group->GetNumTextures() && (n - used) / desc->mTileSize > 0) {
        // A run ends with the buffer or with the texture, whichever comes first. With 10 whole
        // tiles in the buffer, 8 per texture and 5 already handed out, it takes 3, and the loop
        // goes on with the next texture.
        const uint32_t count = std::min((n - used) / desc->mTileSize, desc->mTilesPerTexture - desc->mTileIndex);
        const uint32_t at = used;
        used += count * desc->mTileSize;
        decode(out, at, count);
    }
    if (moreThanTextures())
        return;
    // What is left is less than one tile and is copied out, because the task's buffer is released
    // once this handler is done.
    if (used < n) {
        if (desc->mHoldover == nullptr)
            desc->mHoldover = mDriver->GetFreeHoldoverBuffer();
        std::memcpy(desc->mHoldover->GetPtr() + desc->mHoldoverFill, data + used, n - used);
        desc->mHoldoverFill += n - used;
    }
}

// ---- lookups ----

unsigned ResStreamsManager::GetGroupForFile(const std::string& path)
{
    // Answers from the bundle's index whether or not the group is loaded; a group number out of
    // range counts as not found.
    const auto* value = static_cast<const uint32_t*>(mGlobalFileIndex.Find(path, 4));
    return value != nullptr && *value < mGroupCount ? *value : kNoGroup;
}

// Searches the resident groups in index order, so the lowest one wins when several hold the path.
// The group number is written on a hit and otherwise left alone.
const ResStreamFileGPULocationInfo* ResStreamsManager::GetLoadedFileData(const std::string& path, int* group)
{
    AutoCrit lock(mCritSect);
    for (uint32_t i = 0; i < mGroupCount; ++i) {
        if (mGroups[i].GetStatus() != ResStreamsGroup::RESIDENT)
            continue;
        if (const ResStreamFileGPULocationInfo* entry = mGroups[i].GetFileIndexData(path)) {
            if (group)
                *group = static_cast<int>(i);
            return entry;
        }
    }
    return nullptr;
}

int ResStreamsManager::GetLoadedGroupForFile(const std::string& path)
{
    int group = -1;
    return GetLoadedFileData(path, &group) != nullptr ? group : -1;
}

unsigned ResStreamsManager::GetResidentGroupForFile(const std::string& path)
{
    // No loaded group gives -1, which the cast turns into kNoGroup. A group already in memory is
    // preferred to the one named by the global index, which might have to be loaded first.
    unsigned group = static_cast<unsigned>(GetLoadedGroupForFile(path));
    if (group == kNoGroup)
        group = GetGroupForFile(path);
    if (group != kNoGroup && (IsGroupLoaded(group) || ForceLoadGroup(group, path)))
        return group;
    return kNoGroup;
}

// With kNoGroup it searches the resident groups and reports the one found through index. For a
// given group index stays as the caller set it, and a composite id finds nothing. The callers hold
// mCritSect.
const ResStreamFileGPULocationInfo* ResStreamsManager::FindEntry(unsigned group, const std::string& path, int* index)
{
    if (group == kNoGroup)
        return GetLoadedFileData(path, index);
    if (group < mGroupCount && mGroups[group].GetStatus() == ResStreamsGroup::RESIDENT)
        return mGroups[group].GetFileIndexData(path);
    return nullptr;
}

// Hands out a pointer into pool memory without copying. It stays good only while the group keeps
// its instance, so the caller must not use it after DeleteGroup.
bool ResStreamsManager::GetResidentFileBuffer(unsigned group, const std::string& path, unsigned char** data,
                                              unsigned* size)
{
    AutoCrit lock(mCritSect);
    // For kNoGroup this is -1 until FindEntry replaces it; a search that finds nothing returns
    // below, before it is used as an index.
    int index = static_cast<int>(group);
    const ResStreamFileGPULocationInfo* entry = FindEntry(group, path, &index);
    if (entry == nullptr || entry->mKind != ResStreamFileGPULocationInfo::kResident)
        return false;
    *data = mGroups[index].GetResidentDataBaseAddress() + entry->mOffset;
    *size = entry->mSize;
    return true;
}

PFILE* ResStreamsManager::GetPakFileFromResidentBuffer(unsigned group, const std::string& path)
{
    unsigned char* data = nullptr;
    unsigned size = 0;
    if (!GetResidentFileBuffer(group, path, &data, &size))
        return nullptr;
    // The caller gets a new PFILE whose data still belongs to the pool, so the group must stay
    // loaded while the file is read.
    PFILE* file = new PFILE();
    file->mData = data;
    file->mFileSize = size;
    return file;
}

bool ResStreamsManager::GetImage(unsigned group, const std::string& path, Image** image)
{
    AutoCrit lock(mCritSect);
    int index = static_cast<int>(group);
    const ResStreamFileGPULocationInfo* entry = FindEntry(group, path, &index);
    if (entry == nullptr || entry->mKind != ResStreamFileGPULocationInfo::kTexture)
        return false;
    // The texture index needs no test here, as GetFileIndexData drops entries that name a texture
    // outside the group.
    ResStreamsGroup& g = mGroups[index];
    *image = mDriver->GetImageFromResStream(path, g.GetTextureReference(entry->mTextureIndex),
                                            const_cast<ResStreamFileGPULocationInfo*>(entry),
                                            const_cast<ResStreamTextureDescriptor*>(g.GetTextureDescriptor(entry->mTextureIndex)));
    // A driver that cannot make the image leaves null there, and the call reports failure.
    return *image != nullptr;
}

} // namespace Vilo
