#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <zlib.h>

#include "framework/app/ResStreams.h"
#include "framework/app/ResStreamsOpacity.h"

namespace Vilo {

class IFile;
class IGraphicsDriver;
class Image;
class iPhoneOSGraphicsDriver;
class ResStreamsGroup;
class ResStreamsPool;
class ViloAppBase;

// The platform side of resource streaming: pool memory, the I/O buffers, the
// inflater and the textures of loaded groups, plus the tasks the
// resource-stream manager schedules. Every operation runs on the main thread.
class IResStreamsDriver {
public:
    enum TaskType { TaskType_Read = 0, TaskType_Decompress = 1, TaskType_Decode = 2 };
    enum TaskResourceType { TaskResource_Disk = 0, TaskResource_DecompressThread = 1, TaskResource_Buffer = 2,
                            TaskResource_GPU = 3 };

    // Something tasks lock: a buffer, the disk or the decompressor.
    class TaskResource {
    public:
        virtual ~TaskResource() = default;
        virtual int GetType() = 0;
        virtual bool IsLocked() = 0;
        virtual bool Lock() = 0;
        virtual bool Unlock() = 0;
        virtual uint8_t* GetPtr() = 0;
        virtual uint32_t GetSize() = 0;
        virtual std::string GetName() = 0;
    };

    class Task {
    public:
        virtual ~Task() = default;
        virtual bool IsExecuting() = 0;
        virtual void Update() = 0;
        virtual int GetType() = 0;
        virtual bool CanExecute() = 0;
        virtual bool Execute() = 0;
        virtual bool IsDone() = 0;
        virtual bool HasError() = 0;
        virtual void Finish() = 0;
        virtual TaskResource* GetInBuffer() { return nullptr; }
        virtual TaskResource* GetOutBuffer() { return nullptr; }
        virtual bool DidFinishDecompression() { return false; }
        virtual uint32_t GetRemainingBytesToDecompress() { return 0; }
        virtual uint32_t GetNumBytesRead() { return 0; }

        uint32_t GetAuxData() const { return mAuxData; }
        void SetAuxData(uint32_t data) { mAuxData = data; }
        void* GetAuxPtr() const { return mAuxPtr; }
        void SetAuxPtr(void* ptr) { mAuxPtr = ptr; }

    private:
        uint32_t mAuxData = 0xFFFFFFFF;
        void* mAuxPtr = nullptr;
    };

    virtual ~IResStreamsDriver() = default;

    // The platform's driver; the caller owns it.
    static IResStreamsDriver* CreateResStreamsDriver();

    virtual bool InitWithApp(ViloAppBase* app) = 0;
    virtual bool AttachGraphicsDriver(IGraphicsDriver* driver) = 0;
    virtual bool AllocatePool(ResStreamsPool* pool) = 0;
    virtual bool DestroyPool(ResStreamsPool* pool) = 0;
    virtual bool AttachGroupToPool(ResStreamsPool* pool, int instance, ResStreamsGroup* oldGroup,
                                   ResStreamsGroup* newGroup) = 0;
    virtual bool IsPoolInstanceBusy(ResStreamsPool* pool, int instance) = 0;
    virtual bool CanReadGPUResourcesDirectly() = 0;
    virtual Image* GetImageFromResStream(const std::string& name, uint32_t textureRef,
                                         ResStreamFileGPULocationInfo* entry,
                                         ResStreamTextureDescriptor* texture) = 0;
    // Task factories; null when the task cannot be made.
    virtual Task* CreateReadTask(IFile* file, uint32_t size) = 0;
    virtual Task* CreateReadTaskWithoutBuffer(IFile* file, uint8_t* destination, uint32_t size) = 0;
    virtual Task* CreateDecompressTask(TaskResource* inBuffer, Task* previous) = 0;
    virtual Task* CreateDecompressTask(TaskResource* inBuffer, uint32_t size, bool begin) = 0;
    virtual uint32_t GetGPUDataSizeForTexture(const ResStreamTextureDescriptor* texture) = 0;
    virtual uint32_t GetGPUTileSizeForTexture(const ResStreamTextureDescriptor* texture) = 0;
    virtual Task* CreateDecodeTask(TaskResource* buffer, uint32_t offset, const ResStreamTextureDescriptor* texture,
                                   uint32_t textureRef, uint32_t firstTile, uint32_t tileCount) = 0;
    virtual uint32_t GetReadBufferSize() = 0;
    virtual uint32_t GetDecompressBufferSize() = 0;
    virtual TaskResource* GetFreeHoldoverBuffer() = 0;
};

class BaseTaskResource : public IResStreamsDriver::TaskResource {
public:
    explicit BaseTaskResource(int type) : mType(type) {}
    int GetType() override { return mType; }
    bool IsLocked() override { return mLockCount > 0; }
    bool Lock() override { ++mLockCount; return true; }
    bool Unlock() override { --mLockCount; return true; }
    uint8_t* GetPtr() override { return nullptr; }
    uint32_t GetSize() override { return 0; }
    std::string GetName() override { return mName; }

private:
    int mType;
    int mLockCount = 0;
    std::string mName;
};

class BaseBufferResource : public BaseTaskResource {
public:
    explicit BaseBufferResource(uint32_t size) : BaseTaskResource(IResStreamsDriver::TaskResource_Buffer), mBytes(size) {}
    uint8_t* GetPtr() override { return mBytes.data(); }
    uint8_t* GetBuffer() { return mBytes.data(); }
    uint32_t GetSize() override { return static_cast<uint32_t>(mBytes.size()); }

private:
    std::vector<uint8_t> mBytes;
};

// The resources that hold no memory and only serialise the tasks that lock
// them: the bundle file (one read at a time), the inflater (one input at a
// time) and the GPU.
class BaseDiskResource : public BaseTaskResource {
public:
    BaseDiskResource() : BaseTaskResource(IResStreamsDriver::TaskResource_Disk) {}
};

class BaseDecompressThreadResource : public BaseTaskResource {
public:
    BaseDecompressThreadResource() : BaseTaskResource(IResStreamsDriver::TaskResource_DecompressThread) {}
};

class BaseGPUResource : public BaseTaskResource {
public:
    BaseGPUResource() : BaseTaskResource(IResStreamsDriver::TaskResource_GPU) {}
};

// Buffers, the inflater and the read and decompression tasks.
class BaseResStreamsDriver : public IResStreamsDriver {
public:
    BaseResStreamsDriver();
    ~BaseResStreamsDriver() override;
    BaseResStreamsDriver(const BaseResStreamsDriver&) = delete;
    BaseResStreamsDriver& operator=(const BaseResStreamsDriver&) = delete;

    bool InitWithApp(ViloAppBase* app) override;
    Task* CreateReadTask(IFile* file, uint32_t size) override;
    Task* CreateReadTaskWithoutBuffer(IFile* file, uint8_t* destination, uint32_t size) override;
    Task* CreateDecompressTask(TaskResource* inBuffer, Task* previous) override;
    Task* CreateDecompressTask(TaskResource* inBuffer, uint32_t size, bool begin) override;
    uint32_t GetReadBufferSize() override { return 0x4000; }
    uint32_t GetDecompressBufferSize() override { return 0x10000; }
    TaskResource* GetFreeHoldoverBuffer() override;

    virtual uint32_t GetReadBufferCount() { return 2; }
    virtual uint32_t GetDecompressBufferCount() { return 2; }
    virtual bool AreReadAndDecompressBuffersUnified() { return false; }
    virtual TaskResource* CreateHoldoverBuffer(uint32_t* size);

    BaseBufferResource* GetFreeReadBuffer();
    BaseBufferResource* GetFreeDecompressBuffer();
    TaskResource* GetDiskResource() { return mDiskResource; }
    TaskResource* GetDecompressThreadResource() { return mDecompressThreadResource; }

    // The one inflater, used by one GPU part at a time.
    void BeginDecompression();
    void DecompressStream(uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength);
    void ContinueDecompressStream(uint8_t* out, uint32_t outLength);
    void RunDecompressProcess();
    bool IsDecompressionChunkComplete() const { return !mChunkPending; }
    bool IsDecompressionFullyComplete() const { return mFullyComplete; }
    // True when the last chunk met corrupt data or could make no progress.
    bool HasDecompressionError() const { return mDecompressError; }
    uint32_t GetDecompressedSize() const { return mProduced; }

private:
    static BaseBufferResource* FirstFree(std::vector<BaseBufferResource*>& list);

    std::vector<BaseBufferResource*> mReadBuffers;
    std::vector<BaseBufferResource*> mDecompressBuffers;
    std::vector<BaseBufferResource*> mHoldoverBuffers;
    TaskResource* mDiskResource = nullptr;
    TaskResource* mDecompressThreadResource = nullptr;
    TaskResource* mGPUResource = nullptr;

    z_stream mStream{};
    bool mInitialized = false;
    bool mResetPending = false;
    bool mNewInput = false;
    bool mChunkPending = false;
    bool mFullyComplete = false;
    bool mDecompressError = false;
    uint8_t* mInput = nullptr;
    uint32_t mInputLength = 0;
    uint8_t* mOutput = nullptr;
    uint32_t mOutputLength = 0;
    uint32_t mProduced = 0;
};

// Pool memory, group textures and texture decoding. With a GL graphics
// driver attached a group's textures are GL textures of the render device's
// context, filled by the decode tasks with glTexSubImage2D and wrapped as
// device images by the graphics driver. Without one (an application that
// draws no GL) a texture is a store of 0xAARRGGBB pixels in main memory,
// named like a GL texture, and its images are memory images.
class iPhoneOSResStreamsDriver : public BaseResStreamsDriver {
public:
    iPhoneOSResStreamsDriver() = default;

    bool InitWithApp(ViloAppBase* app) override;
    bool AttachGraphicsDriver(IGraphicsDriver* driver) override;
    bool AllocatePool(ResStreamsPool* pool) override;
    bool DestroyPool(ResStreamsPool* pool) override;
    bool AttachGroupToPool(ResStreamsPool* pool, int instance, ResStreamsGroup* oldGroup,
                           ResStreamsGroup* newGroup) override;
    bool IsPoolInstanceBusy(ResStreamsPool*, int) override { return false; }
    bool CanReadGPUResourcesDirectly() override { return false; }
    Image* GetImageFromResStream(const std::string& name, uint32_t textureRef, ResStreamFileGPULocationInfo* entry,
                                 ResStreamTextureDescriptor* texture) override;
    uint32_t GetGPUDataSizeForTexture(const ResStreamTextureDescriptor* texture) override;
    uint32_t GetGPUTileSizeForTexture(const ResStreamTextureDescriptor* texture) override;
    Task* CreateDecodeTask(TaskResource* buffer, uint32_t offset, const ResStreamTextureDescriptor* texture,
                           uint32_t textureRef, uint32_t firstTile, uint32_t tileCount) override;
    uint32_t GetReadBufferSize() override { return 0x20000; }
    uint32_t GetDecompressBufferSize() override { return 0x80000; }
    uint32_t GetReadBufferCount() override { return 4; }
    uint32_t GetDecompressBufferCount() override { return 4; }

    // Readies the texture for the UploadTexturePart calls of one decode task:
    // with GL, binds it with byte-aligned unpacking.
    void BeginTextureUpload(uint32_t textureRef);
    // Writes a rectangle of pixels in the texture's format (rows of width
    // pixels, packed) into the texture; the part outside it is left out.
    void UploadTexturePart(uint32_t textureRef, const ResStreamTextureDescriptor& texture, uint32_t x, uint32_t y,
                           uint32_t width, uint32_t height, const uint8_t* data);

    // Whether textures are made with GL, and whether their sizes are rounded
    // up to powers of two (OpenGL ES 1.1 without non-power-of-two textures).
    bool UsesGL() const { return mGLDriver != nullptr; }
    bool UsesPowerOfTwoTextures() const { return mPowerOfTwo; }

protected:
    // A texture's pixels, top row first; calloc'd, so that a texture's
    // memory is only touched where its data arrives.
    struct TextureStore {
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        std::unique_ptr<uint32_t[], void (*)(void*)> mPixels{nullptr, std::free};
    };

    ViloAppBase* mApp = nullptr;
    IGraphicsDriver* mGraphicsDriver = nullptr;
    bool mPowerOfTwo = false;
    uint32_t mLastTextureName = 0;
    std::unordered_map<uint32_t, TextureStore> mTextures;

private:
    Image* CopyStoredTexture(const std::string& name, uint32_t textureRef, const ResStreamFileGPULocationInfo* entry);

    // The GL side, with the render device's context current.
    void DropDeviceTexture();
    bool CreateGLTextures(ResStreamsGroup* group);
    void DeleteGLTextures(std::vector<uint32_t>& names);
    void UploadGLTexturePart(const ResStreamTextureDescriptor& texture, uint32_t x, uint32_t y, uint32_t width,
                             uint32_t height, const uint8_t* data);
    Image* WrapGLTexture(const std::string& name, uint32_t textureRef, ResStreamFileGPULocationInfo* entry);

    iPhoneOSGraphicsDriver* mGLDriver = nullptr; // the attached driver when it draws with GL
    // The GL textures this driver made and still holds, with what their
    // uploads showed of their opacity.
    std::unordered_map<uint32_t, ResStreamsOpacity> mGLTextures;
};

} // namespace Vilo
