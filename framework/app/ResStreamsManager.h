#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ResStreams.h"
#include "framework/app/ResStreamsDriver.h"
#include "framework/app/ResourceManager.h"
#include "framework/foundation/CritSect.h"

struct PFILE;

namespace Vilo {

class Image;
class ResStreamsPool;
class ViloAppBase;

// One group of the bundle: its status, its pool instance and, once its
// resident part is in memory, its file map.
class ResStreamsGroup {
public:
    enum Status { NOT_RESIDENT = 0, DELETING = 1, PREPARING = 2, RESIDENT = 3 };

    void InitDescriptor(const ResStreamGroupDescriptor* descriptor, const uint8_t* textureTable, uint32_t textureStride);
    int GetStatus() const { return mStatus; }
    bool CanLoad() const;
    void Reset() { mStatus = NOT_RESIDENT; }
    void StartLoad() { mStatus = PREPARING; }
    // The file entry of the path ('/' or '\', any case), or null.
    const ResStreamFileGPULocationInfo* GetFileIndexData(const std::string& path) const;
    uint8_t* GetResidentDataBaseAddress() const;
    const ResStreamTextureDescriptor* GetTextureDescriptor(uint32_t i) const;
    uint32_t GetTextureReference(uint32_t i) const { return i < mTextureRefs.size() ? mTextureRefs[i] : 0; }
    uint32_t GetNumTextures() const { return mTextureCount; }
    // Takes the resident part read into the instance; false when its header
    // or file map lies outside it.
    bool InitGroupStream(uint8_t* memory, int instance);
    uint32_t GetResidentSize() const;

    std::string mName;
    int mStatus = NOT_RESIDENT;
    CompiledMap mFileMap;
    int mPoolIndex = 0;
    ResStreamsPool* mPool = nullptr;
    uint32_t mFileOffset = 0;
    const ResStreamGroupDescriptor* mDescriptor = nullptr;
    int mPoolInstance = -1;
    ResStreamGroupHeader* mResidentHeader = nullptr;
    uint32_t mTextureCount = 0;
    const uint8_t* mTextureTable = nullptr;
    uint32_t mTextureStride = 0;
    std::vector<uint32_t> mTextureRefs; // GL texture names, set by the driver
};

// Equal memory instances shared by the groups of a pool.
class ResStreamsPool {
public:
    struct Instance {
        ResStreamsGroup* mReservedBy = nullptr;
        ResStreamsGroup* mAttached = nullptr;
        uint8_t* mMemory = nullptr;
    };

    void InitDescriptor(const ResStreamPoolDescriptor* descriptor);
    int LockInstanceForGroup(ResStreamsGroup* group);
    void UnlockInstanceForGroup(ResStreamsGroup* group);
    int GetOccupantCount() const;
    bool IsInstanceAvailable() const;
    bool Allocate(IResStreamsDriver* driver);
    void Destroy(IResStreamsDriver* driver);
    uint8_t* GetResidentDataMemory(int instance) const { return mInstances[instance].mMemory; }

    std::string mName;
    bool mAllocated = false;
    uint32_t mInstanceCount = 0;
    uint32_t mInstanceSize = 0;
    uint32_t mFlags = 0;
    std::vector<Instance> mInstances;
};

// One group load in progress.
struct ResStreamsLoadDesc {
    ResStreamsGroup* mGroup = nullptr;
    ResStreamsPool* mPool = nullptr;
    int mPoolInstance = -1;
    bool mStarted = false;
    bool mResidentDone = false;
    bool mGPUDone = false;
    bool mDecompressionBegun = false;
    uint32_t mGPUBytesRead = 0;
    uint32_t mBytesDecompressed = 0;
    IResStreamsDriver::TaskResource* mHoldover = nullptr;
    uint32_t mHoldoverFill = 0;
    uint32_t mTextureIndex = 0;
    uint32_t mTileIndex = 0;
    uint32_t mTilesPerTexture = 0;
    uint32_t mTileSize = 0;
    uint32_t mOutstandingDecodes = 0;
};

// Gives the application its resources from a resource-stream bundle, whose
// groups are loaded and released as a whole. Until a bundle is opened the
// manager holds no group: every lookup answers "not here" (-1, false or
// null), and callers fall back to the file layer.
//
// The bundle is outside data: every record, map and string of the index is
// checked against the index and the file's size when the bundle is opened or
// a group's resident part arrives, and a bundle that fails a check is not
// used (GetErrorText names the file and the fault).
class ResStreamsManager {
public:
    static constexpr unsigned kNoGroup = 0xFFFFFFFF;
    static constexpr unsigned kCompositeBit = 0x10000000;

    explicit ResStreamsManager(ViloAppBase* app);
    virtual ~ResStreamsManager();
    ResStreamsManager(const ResStreamsManager&) = delete;
    ResStreamsManager& operator=(const ResStreamsManager&) = delete;

    // Opens the bundle in the load-data folder and reads its index.
    bool InitializeWithRSB(const std::string& name);
    // True once a bundle's index has been read and checked.
    bool IsInitialized();
    unsigned LookupGroup(const std::string& name);
    bool IsGroupLoaded(const std::string& name) { return IsGroupLoaded(LookupGroup(name)); }
    bool IsGroupLoaded(unsigned group);
    int GetGroupStatus(unsigned group);
    bool CanLoadGroup(unsigned group);
    bool LoadGroup(const std::string& name) { return LoadGroup(LookupGroup(name)); }
    bool LoadGroup(unsigned group);
    bool ForceLoadGroup(const std::string& name, const std::string& path)
    {
        return ForceLoadGroup(LookupGroup(name), path);
    }
    // Loads the group and waits for it; false for -1 or when loading fails.
    bool ForceLoadGroup(unsigned group, const std::string& path);
    bool HasError();
    // The first failure's text, naming the bundle; empty without failure.
    std::string GetErrorText();
    void Update();
    bool DeleteGroup(const std::string& name) { return DeleteGroup(LookupGroup(name)); }
    bool DeleteGroup(unsigned group);
    bool HasGlobalFileIndex() { return mGlobalFileIndex.Initialized(); }
    std::string GetGroupName(unsigned group);
    // The group that holds the path in the bundle's global file index, or -1.
    unsigned GetGroupForFile(const std::string& path);
    // The first loaded group whose file index holds the path, or -1.
    int GetLoadedGroupForFile(const std::string& path);
    // The group holding the path, loaded at once (ForceLoadGroup) when it is
    // not yet; -1 when no group holds it or it cannot be loaded.
    unsigned GetResidentGroupForFile(const std::string& path);
    const ResStreamFileGPULocationInfo* GetLoadedFileData(const std::string& path, int* group);
    // The bytes of a resident file of the group (-1: the first loaded group
    // that holds it); they stay owned by the group.
    bool GetResidentFileBuffer(unsigned group, const std::string& path, unsigned char** data, unsigned* size);
    // A new file-layer handle over a resident file's bytes (not owned by the
    // handle); null when the file is not resident in the group.
    PFILE* GetPakFileFromResidentBuffer(unsigned group, const std::string& path);
    // A new image (owned by the caller) of a texture of the group (-1: the
    // first loaded group that holds it); false for any other entry.
    bool GetImage(unsigned group, const std::string& path, Image** image);
    // Fills the resource manager with the records of the bundle's manifest;
    // false, with the manager's failure naming the fault, when the manifest
    // tables do not fit the index.
    bool LoadResourcesManifest(ResourceManager* manager);

private:
    struct ManifestLoadContext;
    using Task = IResStreamsDriver::Task;
    enum : uint32_t { kAuxResident = 0x0001, kAuxGPU = 0x0002, kAuxPlain = 0x1000, kAuxCompressed = 0x2000 };

    bool Fail(const std::string& text);
    // Fails the resource manager's parse with the text, naming the bundle.
    bool FailManifest(ResourceManager* manager, const std::string& text);
    bool ReadIndex(const std::string& path);
    bool ReadDirect(uint8_t* destination, uint32_t size);
    bool CheckIndex();
    // A range of the header block: [offset, offset + size) inside it.
    bool InHeader(uint64_t offset, uint64_t size) const;
    bool InitMap(CompiledMap* map, uint32_t offsetField, uint32_t sizeField);
    const char* GetAttribString(uint32_t offset) const; // null when not a string of the pool
    const ResStreamCompositeDescriptor* GetComposite(unsigned group) const;
    bool IsCompositeChildActive(const ResStreamCompositeDescriptor::Child& child) const;

    void StartLoadNextGroup();
    ResStreamsLoadDesc* FindNextGroupToLoad();
    void StartResidentDataLoad(ResStreamsLoadDesc* desc);
    void OnResidentDataFinished(ResStreamsLoadDesc* desc);
    void StartGPUDataLoad(ResStreamsLoadDesc* desc);
    void QueueGPURead(ResStreamsLoadDesc* desc);
    void OnTaskFinished(Task* task);
    void KickOffDecodeTask(ResStreamsLoadDesc* desc, Task* task);
    void SetTiling(ResStreamsLoadDesc* desc);
    void OnAdvanceTiles(ResStreamsLoadDesc* desc);
    void OnGPUDataFinished(ResStreamsLoadDesc* desc);
    void Queue(Task* task, ResStreamsLoadDesc* desc, uint32_t aux);
    void ExecuteTasks() {}
    bool UpdatePass();

    // The binary manifest (ResStreamsManifest.cpp).
    bool LoadResourceFromManifest(ManifestLoadContext& context, uint32_t offset);
    bool LoadCommonResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc,
                                        ResourceManager::BaseRes* res);
    bool LoadImageResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc);
    bool LoadSoundResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc);
    bool LoadFontResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc);
    bool LoadKelAnimResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc);
    bool LoadPIEffectResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc);
    bool LoadRenderEffectResourceFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc);
    bool LoadGenericResFileFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc);
    // The record of the type from the descriptor's common part, or null when
    // it cannot be registered.
    template <class Res>
    Res* LoadRecordFromManifest(ManifestLoadContext& context, const ResStream_BaseResDesc& desc);
    // The descriptor's attributes as (key, value or null) pairs; false when
    // the list lies outside the index.
    bool ReadAttributes(const ResStream_BaseResDesc& desc,
                        std::vector<std::pair<const char*, const char*>>* attributes) const;
    // A record of the index: the address of size bytes at offset, or null when they do not fit.
    const uint8_t* HeaderAt(uint64_t offset, uint64_t size) const;

    // The entry of the path in the group (-1: the first loaded group holding it; index receives it).
    const ResStreamFileGPULocationInfo* FindEntry(unsigned group, const std::string& path, int* index);

    ViloAppBase* mApp;
    IResStreamsDriver* mDriver = nullptr;
    bool mError = false;
    std::string mErrorText;
    std::string mBundlePath;
    uint64_t mFileSize = 0;
    IFile* mBundleFile; // the open bundle; null until one is opened
    bool mIndexRead = false;
    std::unique_ptr<uint8_t[]> mHeader;
    uint32_t mHeaderSize = 0;
    CompiledMap mGlobalFileIndex;
    CompiledMap mGroupNameMap;
    CompiledMap mCompositeNameMap;
    uint32_t mGroupCount = 0;
    std::vector<ResStreamsGroup> mGroups;
    uint32_t mPoolCount = 0;
    std::vector<ResStreamsPool> mPools;
    uint32_t mCompositeTableOffset = 0;
    uint32_t mCompositeStride = 0;
    std::list<ResStreamsLoadDesc*> mLoadList;
    std::vector<Task*> mPendingTasks;
    std::vector<Task*> mRunningTasks;
    CritSect mCritSect;
    uint32_t mManifestGroupCount = 0;
    uint32_t mManifestGroupTableOffset = 0;
    uint32_t mResourceDescAreaOffset = 0;
    uint32_t mStringPoolOffset = 0;
};

} // namespace Vilo
