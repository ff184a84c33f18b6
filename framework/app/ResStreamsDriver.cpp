/*
 * Carries streamed resources from disk to texture in three kinds of task: a read fills a buffer, a
 * decompression inflates it through the driver's single zlib stream, and a decode writes the
 * result into a texture. A caller asks a task CanExecute, then calls Execute, Update until IsDone,
 * and Finish. The tasks coordinate only through lock counts on shared buffers, the disk and the
 * inflater, so a missed Finish can stall later tasks. The driver owns those resources and the
 * texture stores, and builds images from finished textures. Textures live either in GL or in main
 * memory, chosen by UsesGL at each step.
 */
#include "framework/app/ResStreamsDriver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/app/ResStreamsManager.h"
#include "framework/foundation/SimpleMemPool.h"
#include "framework/platform/ios/IFileDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/tn_ES_Common.h"

namespace Vilo {

namespace {

// Task objects come from fixed class pools; an exhausted pool falls back to
// the heap (SimpleMemPool), so a factory never hands out a null task.
template <typename T, unsigned Count> struct Pooled {
    static SimpleMemPool& Pool()
    {
        // One pool per task class, built on first use. sizeof(T) sits in a function body because T
        // is still incomplete while it inherits from Pooled<T>.
        static SimpleMemPool pool(sizeof(T), Count);
        return pool;
    }
    static void* operator new(size_t size) { return Pool().GetMemory(static_cast<unsigned>(size)); }
    // Reached even when a task is deleted through a Task pointer, because Task's virtual
    // destructor selects the operator delete of the concrete class.
    static void operator delete(void* p) { Pool().ReturnMemory(static_cast<unsigned char*>(p)); }
};

class BaseTask : public IResStreamsDriver::Task {
public:
    // Failure is the only negative state. IsDone is true for both kDone and kFailed, so a caller
    // that sees a task done must still ask HasError.
    enum { kRunning = 0, kDone = 1, kFailed = -1 };
    BaseTask(BaseResStreamsDriver* driver, int type) : mDriver(driver), mType(type) {}
    bool IsExecuting() override { return false; }
    int GetType() override { return mType; }
    bool IsDone() override { return mState != kRunning; }
    bool HasError() override { return mState < 0; }

protected:
    // Polls the file's direct read.
    void PollRead(IFile* file)
    {
        // A state that is already final stays. In particular, a DirectRead that was refused in
        // Execute is not turned into success by a later status of 0.
        if (mState != kRunning)
            return;
        const int status = file->DirectReadStatus();
        if (status == 0)
            mState = kDone;
        else if (status == 2)
            mState = kFailed;
    }

    BaseResStreamsDriver* mDriver;
    int mType;
    // Starts as kRunning, so a task that has not been executed yet reports neither done nor
    // failed.
    int mState = kRunning;
};

// Reads from a file into one of the driver's own buffers. It holds both the buffer and the disk
// from Execute to Finish, and has no destructor that releases them, so Finish must run before the
// task is deleted.
class BaseReadIntoBufferTask : public BaseTask, public Pooled<BaseReadIntoBufferTask, 12> {
public:
    using Pooled::operator new;
    using Pooled::operator delete;
    // The size is cut to what one buffer holds: with 0x20000-byte buffers a request for 0x30000
    // bytes reads 0x20000. GetNumBytesRead returns the cut size, from which the caller can tell
    // how much is left.
    BaseReadIntoBufferTask(BaseResStreamsDriver* driver, IFile* file, uint32_t size)
        : BaseTask(driver, IResStreamsDriver::TaskType_Read), mFile(file),
          mSize(std::min(size, driver->GetReadBufferSize()))
    {
    }
    bool CanExecute() override
    {
        if (mDriver->GetDiskResource()->IsLocked())
            return false;
        // Only picks a buffer; Execute locks it. Another task's CanExecute in between could pick
        // the same one, so Execute must follow directly.
        mOut = mDriver->GetFreeReadBuffer();
        return mOut != nullptr;
    }
    bool Execute() override
    {
        mOut->Lock();
        mDriver->GetDiskResource()->Lock();
        mLocked = true;
        mState = kRunning;
        if (!mFile->DirectRead(mOut->GetPtr(), mSize))
            mState = kFailed;
        // A read that could not start still returns true here; the failure shows through IsDone
        // and HasError, and Finish still has to release the locks.
        return true;
    }
    void Update() override { PollRead(mFile); }
    void Finish() override
    {
        // Makes Finish harmless on a task that never executed and on a second call, either of
        // which would otherwise push the lock counts below zero.
        if (!mLocked)
            return;
        // mOut stays set, so GetOutBuffer still works after this, but the buffer may now be handed
        // to another read. Whoever needs its bytes must lock it before Finish, as the
        // decompression task does in its constructor.
        mOut->Unlock();
        mDriver->GetDiskResource()->Unlock();
        mLocked = false;
    }
    IResStreamsDriver::TaskResource* GetOutBuffer() override { return mOut; }
    uint32_t GetNumBytesRead() override { return mSize; }

private:
    IFile* mFile;
    uint32_t mSize;
    BaseBufferResource* mOut = nullptr;
    bool mLocked = false;
};

// Reads straight into the caller's memory, so the disk is the only thing it waits for and locks.
// The size is not cut to a buffer, so the destination must have room for all of it and stay valid
// until the read ends.
class BaseReadWithoutBufferTask : public BaseTask, public Pooled<BaseReadWithoutBufferTask, 12> {
public:
    using Pooled::operator new;
    using Pooled::operator delete;
    BaseReadWithoutBufferTask(BaseResStreamsDriver* driver, IFile* file, uint8_t* destination, uint32_t size)
        : BaseTask(driver, IResStreamsDriver::TaskType_Read), mFile(file), mDestination(destination), mSize(size)
    {
    }
    bool CanExecute() override { return !mDriver->GetDiskResource()->IsLocked(); }
    bool Execute() override
    {
        mDriver->GetDiskResource()->Lock();
        mLocked = true;
        mState = kRunning;
        if (!mFile->DirectRead(mDestination, mSize))
            mState = kFailed;
        return true;
    }
    void Update() override { PollRead(mFile); }
    void Finish() override
    {
        if (mLocked)
            mDriver->GetDiskResource()->Unlock();
        mLocked = false;
    }
    uint32_t GetNumBytesRead() override { return mSize; }

private:
    IFile* mFile;
    uint8_t* mDestination;
    uint32_t mSize;
    bool mLocked = false;
};

// Inflates one output buffer's worth of data. A task with new input hands the inflater a
// compressed block; a continuation goes on with the same block into another output buffer when the
// first one filled up.
class BaseDecompressionTask : public BaseTask, public Pooled<BaseDecompressionTask, 24> {
public:
    using Pooled::operator new;
    using Pooled::operator delete;
    BaseDecompressionTask(BaseResStreamsDriver* driver, IResStreamsDriver::TaskResource* in, uint32_t size,
                          bool newInput, bool begin)
        : BaseTask(driver, IResStreamsDriver::TaskType_Decompress), mIn(in), mInputSize(size), mNewInput(newInput),
          mBegin(begin)
    {
        // The input is locked from creation, not from Execute, so the read buffer cannot be reused
        // while this task waits its turn. A continuation needs the lock too, since the inflater
        // still points into these bytes.
        mIn->Lock();
        // A continuation holds the decompressor from its creation, so no other
        // input starts between the chunks of this one.
        if (!mNewInput) {
            // Locks are counted, so this may be taken while the previous chunk's task still holds
            // its own; that task's Finish then leaves the inflater locked.
            mDriver->GetDecompressThreadResource()->Lock();
            mHoldsThread = true;
        }
    }
    bool CanExecute() override
    {
        // A continuation skips this test because the lock it would find is its own, and it would
        // wait for ever.
        if (mNewInput && mDriver->GetDecompressThreadResource()->IsLocked())
            return false;
        mOut = mDriver->GetFreeDecompressBuffer();
        return mOut != nullptr;
    }
    bool Execute() override
    {
        mOut->Lock();
        mState = kRunning;
        if (mNewInput) {
            mDriver->GetDecompressThreadResource()->Lock();
            mHoldsThread = true;
            // New input without mBegin is a further block of the stream already under way, so the
            // inflater's history has to be kept. Only the first block of a stream resets it.
            if (mBegin)
                mDriver->BeginDecompression();
            mDriver->DecompressStream(mIn->GetPtr(), mInputSize, mOut->GetPtr(), mOut->GetSize());
        } else {
            mDriver->ContinueDecompressStream(mOut->GetPtr(), mOut->GetSize());
        }
        // The inflate call has already run to its end inside the driver, so this settles the state
        // at once and the task is done when Execute returns.
        Update();
        return true;
    }
    void Update() override
    {
        if (mState == kRunning && mDriver->IsDecompressionChunkComplete())
            mState = mDriver->HasDecompressionError() ? kFailed : kDone;
    }
    void Finish() override
    {
        // Each member is cleared below once released, so the destructor can call Finish again
        // after an explicit call without unlocking twice.
        if (mHoldsThread)
            mDriver->GetDecompressThreadResource()->Unlock();
        if (mOut)
            mOut->Unlock();
        if (mIn)
            mIn->Unlock();
        mHoldsThread = false;
        mOut = nullptr;
        mIn = nullptr;
    }
    ~BaseDecompressionTask() override { Finish(); }
    IResStreamsDriver::TaskResource* GetInBuffer() override { return mIn; }
    IResStreamsDriver::TaskResource* GetOutBuffer() override { return mOut; }
    // This and GetNumBytesRead read the driver's state for the latest chunk, not a copy kept by
    // the task. They must be asked before another decompression task executes.
    bool DidFinishDecompression() override { return mDriver->IsDecompressionFullyComplete(); }
    // Here the count is the bytes inflated into the output buffer, not the compressed bytes taken
    // in.
    uint32_t GetNumBytesRead() override { return mDriver->GetDecompressedSize(); }

private:
    IResStreamsDriver::TaskResource* mIn;
    uint32_t mInputSize;
    BaseBufferResource* mOut = nullptr;
    bool mNewInput;
    bool mBegin;
    bool mHoldsThread = false;
};

class iPhoneOSDecodeTask : public IResStreamsDriver::Task, public Pooled<iPhoneOSDecodeTask, 32> {
public:
    using Pooled::operator new;
    using Pooled::operator delete;
    // The descriptor is kept by pointer and must outlive the task. For tiled formats the width
    // must be at least one tile side, as UploadTiles divides by the tiles per row: a width of 256
    // gives 8.
    iPhoneOSDecodeTask(iPhoneOSResStreamsDriver* driver, IResStreamsDriver::TaskResource* buffer, uint32_t offset,
                       const ResStreamTextureDescriptor* texture, uint32_t textureRef, uint32_t firstTile,
                       uint32_t tileCount)
        : mDriver(driver), mBuffer(buffer), mData(buffer ? buffer->GetPtr() + offset : nullptr), mTexture(texture),
          mTextureRef(textureRef), mFirstTile(firstTile), mTileCount(tileCount),
          mTilesPerTileRow(texture->mWidth / kResStreamTileSide)
    {
        if (mBuffer)
            mBuffer->Lock();
    }
    ~iPhoneOSDecodeTask() override { Finish(); }
    bool IsExecuting() override { return false; }
    void Update() override {}
    int GetType() override { return IResStreamsDriver::TaskType_Decode; }
    bool CanExecute() override { return true; }
    bool IsDone() override { return mDone; }
    bool HasError() override { return false; }
    // Dropping the buffer pointer after the unlock lets the destructor repeat the call without
    // effect.
    void Finish() override
    {
        if (mBuffer)
            mBuffer->Unlock();
        mBuffer = nullptr;
    }
    bool Execute() override
    {
        // The upload happens entirely within Execute, so the task never needs polling and has no
        // failing outcome.
        mDone = true;
        mDriver->BeginTextureUpload(mTextureRef);
        if (ResStreamIsTiledFormat(mTexture->mFormat))
            UploadTiles();
        else
            UploadRows();
        return true;
    }

private:
    // 32 x 32 tiles, left to right, tile rows top first; tiles below the
    // texture come from the padding and upload nothing.
    void UploadTiles()
    {
        const uint8_t* data = mData;
        // With 8 tiles per row, first tile 10 gives row 1 and column 2, so its pixels go to x 64,
        // y 32.
        uint32_t row = mFirstTile / mTilesPerTileRow;
        uint32_t column = mFirstTile - row * mTilesPerTileRow;
        for (uint32_t i = 0; i < mTileCount; ++i) {
            // The product is taken in 64 bits so that a large row number cannot wrap round to a
            // position inside the texture.
            if (uint64_t(row) * kResStreamTileSide < mTexture->mHeight)
                mDriver->UploadTexturePart(mTextureRef, *mTexture, column * kResStreamTileSide,
                                           row * kResStreamTileSide, kResStreamTileSide, kResStreamTileSide, data);
            // Advances for skipped tiles as well, keeping the data in step with the tile number.
            data += kResStreamTiledTileSize;
            if (++column == mTilesPerTileRow) {
                column = 0;
                ++row;
            }
        }
    }

    // A tile is one pixel: the rest of a started row, then whole rows, then
    // the start of the last row.
    void UploadRows()
    {
        // Example: 2 bytes a pixel, pitch 256, width 100, first tile 300, 400 tiles. perRow is
        // 128, so the start is row 2, x 44. The first part is 168 bytes (84 pixels), then two
        // whole rows take 512 bytes, and the last 120 bytes put 60 pixels on row 5.
        const uint32_t b = ResStreamTextureTileSize(*mTexture);
        const uint32_t pitch = mTexture->mPitch, width = mTexture->mWidth, height = mTexture->mHeight;
        // Counts the pixels of a whole pitch, padding included, so it can exceed the width. Tile
        // numbers count the padding too, and UploadTexturePart drops the columns beyond the
        // texture.
        const uint32_t perRow = pitch / b;
        const uint8_t* data = mData;
        uint32_t y = mFirstTile / perRow;
        uint32_t x = mFirstTile - y * perRow;
        uint64_t bytes = uint64_t(b) * mTileCount;
        if (x != 0 && y < height) {
            const uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(bytes, pitch - x * b));
            mDriver->UploadTexturePart(mTextureRef, *mTexture, x, y, part / b, 1, data);
            data += part;
            bytes -= part;
            x += part / b;
            // If bytes are left, the part ran to the end of the pitch, so x is past the width and
            // the next data starts a new row. If the data ran out earlier, the steps below do
            // nothing.
            if (x >= width) {
                x = 0;
                ++y;
            }
        }
        if (bytes > 0 && y < height) {
            // Rows below the texture are cut off here. y then equals the height, which also keeps
            // the final partial row from being uploaded.
            const uint32_t rows = static_cast<uint32_t>(std::min<uint64_t>(bytes / pitch, height - y));
            if (rows > 0)
                mDriver->UploadTexturePart(mTextureRef, *mTexture, x, y, perRow, rows, data);
            data += uint64_t(rows) * pitch;
            bytes -= uint64_t(rows) * pitch;
            y += rows;
        }
        if (bytes > 0 && y < height && x < width) {
            const uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(bytes, pitch - x * b));
            mDriver->UploadTexturePart(mTextureRef, *mTexture, x, y, part / b, 1, data);
        }
    }

    iPhoneOSResStreamsDriver* mDriver;
    IResStreamsDriver::TaskResource* mBuffer;
    const uint8_t* mData;
    const ResStreamTextureDescriptor* mTexture;
    uint32_t mTextureRef;
    uint32_t mFirstTile;
    uint32_t mTileCount;
    uint32_t mTilesPerTileRow;
    bool mDone = false;
};

} // namespace

// ---- BaseResStreamsDriver ----

BaseResStreamsDriver::BaseResStreamsDriver() = default;

// The three lists own their buffers, so any task that still refers to one must be gone by now.
// inflateEnd pairs only with an inflateInit that succeeded.
BaseResStreamsDriver::~BaseResStreamsDriver()
{
    for (auto* list : {&mReadBuffers, &mDecompressBuffers, &mHoldoverBuffers})
        for (BaseBufferResource* buffer : *list)
            delete buffer;
    delete mDiskResource;
    delete mDecompressThreadResource;
    delete mGPUResource;
    if (mInitialized)
        inflateEnd(&mStream);
}

// Kept apart from the constructor because the counts and sizes are virtual: called from there,
// they would give the base values and not a derived driver's. Unified buffers all go into the read
// list, at the read size.
bool BaseResStreamsDriver::InitWithApp(ViloAppBase*)
{
    uint32_t readCount = GetReadBufferCount();
    uint32_t decompressCount = GetDecompressBufferCount();
    if (AreReadAndDecompressBuffersUnified()) {
        readCount += decompressCount;
        decompressCount = 0;
    }
    for (uint32_t i = 0; i < readCount; ++i)
        mReadBuffers.push_back(new BaseBufferResource(GetReadBufferSize()));
    for (uint32_t i = 0; i < decompressCount; ++i)
        mDecompressBuffers.push_back(new BaseBufferResource(GetDecompressBufferSize()));
    if (mDiskResource == nullptr) {
        mDecompressThreadResource = new BaseDecompressThreadResource();
        mDiskResource = new BaseDiskResource();
        mGPUResource = new BaseGPUResource();
    }
    return true;
}

// Returns the first unlocked buffer without locking it, or null when all are taken, which makes
// the asking task's CanExecute fail until a Finish frees one.
BaseBufferResource* BaseResStreamsDriver::FirstFree(std::vector<BaseBufferResource*>& list)
{
    for (BaseBufferResource* buffer : list)
        if (!buffer->IsLocked())
            return buffer;
    return nullptr;
}

BaseBufferResource* BaseResStreamsDriver::GetFreeReadBuffer()
{
    return FirstFree(mReadBuffers);
}

BaseBufferResource* BaseResStreamsDriver::GetFreeDecompressBuffer()
{
    return FirstFree(AreReadAndDecompressBuffersUnified() ? mReadBuffers : mDecompressBuffers);
}

// Unlike the other two kinds, this never runs dry: it adds a buffer when all are locked. The
// result is unlocked, so a second call before the caller locks it returns the same buffer.
IResStreamsDriver::TaskResource* BaseResStreamsDriver::GetFreeHoldoverBuffer()
{
    if (BaseBufferResource* buffer = FirstFree(mHoldoverBuffers))
        return buffer;
    uint32_t size = 0;
    return CreateHoldoverBuffer(&size);
}

// Asking for the tile size of no texture yields the general padding size, so a holdover buffer is
// not tied to one format. The list keeps ownership of the new buffer.
IResStreamsDriver::TaskResource* BaseResStreamsDriver::CreateHoldoverBuffer(uint32_t* size)
{
    *size = GetGPUTileSizeForTexture(nullptr);
    mHoldoverBuffers.push_back(new BaseBufferResource(*size));
    return mHoldoverBuffers.back();
}

IResStreamsDriver::Task* BaseResStreamsDriver::CreateReadTask(IFile* file, uint32_t size)
{
    return new BaseReadIntoBufferTask(this, file, size);
}

IResStreamsDriver::Task* BaseResStreamsDriver::CreateReadTaskWithoutBuffer(IFile* file, uint8_t* destination,
                                                                           uint32_t size)
{
    return new BaseReadWithoutBufferTask(this, file, destination, size);
}

// A continuation never uses the size taken from the previous task: the inflater itself remembers
// how much input is left. The previous task must not be null.
IResStreamsDriver::Task* BaseResStreamsDriver::CreateDecompressTask(TaskResource* inBuffer, Task* previous)
{
    return new BaseDecompressionTask(this, inBuffer, previous->GetRemainingBytesToDecompress(), false, false);
}

IResStreamsDriver::Task* BaseResStreamsDriver::CreateDecompressTask(TaskResource* inBuffer, uint32_t size, bool begin)
{
    return new BaseDecompressionTask(this, inBuffer, size, true, begin);
}

// Sets zlib up once and afterwards only asks for a reset, which RunDecompressProcess carries out
// before its next inflate. If the set-up fails, mInitialized stays false and the next call tries
// again.
void BaseResStreamsDriver::BeginDecompression()
{
    if (!mInitialized) {
        mStream = z_stream{};
        mInitialized = inflateInit(&mStream) == Z_OK;
    }
    mResetPending = true;
}

// Keeps the input pointer and does not copy the bytes, so the input must stay in place until the
// last continuation has used it.
void BaseResStreamsDriver::DecompressStream(uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength)
{
    mInput = in;
    mInputLength = inLength;
    mOutput = out;
    mOutputLength = outLength;
    mNewInput = true;
    mChunkPending = true;
    mProduced = 0;
    RunDecompressProcess();
}

// Leaves the input fields alone; unread input is still held in mStream by next_in and avail_in.
void BaseResStreamsDriver::ContinueDecompressStream(uint8_t* out, uint32_t outLength)
{
    mOutput = out;
    mOutputLength = outLength;
    mChunkPending = true;
    mProduced = 0;
    RunDecompressProcess();
}

// One inflate call over the kept input into the kept output. Errors are
// reported rather than retried for ever: corrupt or
// truncated data, a failed set-up, and a call that can make no progress
// while input remains.
void BaseResStreamsDriver::RunDecompressProcess()
{
    mDecompressError = false;
    if (!mInitialized) {
        mDecompressError = true;
        mChunkPending = false;
        return;
    }
    if (mResetPending) {
        inflateReset(&mStream);
        // inflateReset leaves the input fields as they were, so leftovers of the previous stream
        // are cleared by hand.
        mStream.next_in = nullptr;
        mStream.avail_in = 0;
        mResetPending = false;
    }
    // Forgets unread bytes of the earlier block; otherwise avail_in would not be zero and the new
    // block would not be picked up below.
    if (mNewInput) {
        mStream.next_in = nullptr;
        mStream.avail_in = 0;
        mNewInput = false;
    }
    if (!mChunkPending)
        return;
    if (mStream.avail_in == 0) {
        mStream.next_in = mInput;
        mStream.avail_in = mInputLength;
        // Without this, a continuation that starts with all input used would feed the same bytes
        // to the inflater again.
        mInputLength = 0; // the input is handed over once
    }
    mStream.next_out = mOutput;
    mStream.avail_out = mOutputLength;
    const int result = inflate(&mStream, Z_SYNC_FLUSH);
    mProduced = mOutputLength - mStream.avail_out;
    // Complete means that this input is used up and its output delivered, not that the stream has
    // ended. Spare output room is the proof: if 0x80000 bytes were offered and all were filled,
    // zlib may hold more, so a continuation is needed even with avail_in at 0.
    mFullyComplete = result == Z_STREAM_END || ((result == Z_OK || result == Z_BUF_ERROR) && mStream.avail_in == 0
                                                && mStream.avail_out > 0);
    // zlib returns Z_BUF_ERROR when a call can make no progress. With no input left that is the
    // normal end of a continuation that had nothing more to deliver; with input left it falls
    // through to the error branch.
    if (result == Z_BUF_ERROR && mStream.avail_in == 0)
        mFullyComplete = true; // everything given was used; more input follows
    else if (result != Z_OK && result != Z_STREAM_END)
        mDecompressError = true;
    mChunkPending = false;
}

// ---- iPhoneOSResStreamsDriver ----

IResStreamsDriver* IResStreamsDriver::CreateResStreamsDriver()
{
    return new iPhoneOSResStreamsDriver();
}

bool iPhoneOSResStreamsDriver::InitWithApp(ViloAppBase* app)
{
    BaseResStreamsDriver::InitWithApp(app);
    mApp = app;
    mGraphicsDriver = nullptr;
    return true;
}

// All instances share one allocation: three of 0x100000 bytes start at offsets 0, 0x100000 and
// 0x200000. mInstances must already have mInstanceCount entries. An empty pool or a failed
// allocation gives false.
bool iPhoneOSResStreamsDriver::AllocatePool(ResStreamsPool* pool)
{
    // Multiplied in 64 bits, then compared with SIZE_MAX, so that a product too big for size_t is
    // refused and not cut short.
    const uint64_t total = uint64_t(pool->mInstanceSize) * pool->mInstanceCount;
    if (total == 0 || total > SIZE_MAX)
        return false;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(total)));
    if (block == nullptr)
        return false;
    for (uint32_t i = 0; i < pool->mInstanceCount; ++i)
        pool->mInstances[i].mMemory = block + uint64_t(i) * pool->mInstanceSize;
    return true;
}

bool iPhoneOSResStreamsDriver::DestroyPool(ResStreamsPool* pool)
{
    // Instance 0 holds the start of the shared block, so this one call frees the memory of every
    // instance; the others must not be freed separately.
    if (!pool->mInstances.empty())
        std::free(pool->mInstances[0].mMemory);
    if (UsesGL()) {
        DropDeviceTexture();
        tn_glBindTexture(GL_TEXTURE_2D, 0);
    }
    for (ResStreamsPool::Instance& instance : pool->mInstances)
        instance.mMemory = nullptr;
    return true;
}

// Deletes the old group's textures and makes the new group's, each of its
// record's size with no pixels yet; false when their memory cannot be had.
bool iPhoneOSResStreamsDriver::AttachGroupToPool(ResStreamsPool*, int, ResStreamsGroup* oldGroup,
                                                 ResStreamsGroup* newGroup)
{
    if (oldGroup != nullptr) {
        if (UsesGL())
            DeleteGLTextures(oldGroup->mTextureRefs);
        for (uint32_t name : oldGroup->mTextureRefs)
            mTextures.erase(name);
        oldGroup->mTextureRefs.clear();
    }
    // Passing no new group simply detaches the old one.
    if (newGroup == nullptr)
        return true;
    if (UsesGL())
        return CreateGLTextures(newGroup);
    for (uint32_t i = 0; i < newGroup->GetNumTextures(); ++i) {
        const ResStreamTextureDescriptor* texture = newGroup->GetTextureDescriptor(i);
        TextureStore store;
        store.mWidth = texture->mWidth;
        store.mHeight = texture->mHeight;
        store.mPixels.reset(static_cast<uint32_t*>(std::calloc(PixelCount(int(store.mWidth), int(store.mHeight)), 4)));
        // Textures made before the failure stay listed in the group, so passing it later as the
        // old group releases them.
        if (!store.mPixels)
            return false;
        // Counting up before use makes the first name 1. Names are appended in descriptor order,
        // so mTextureRefs[i] belongs to texture i.
        mTextures.emplace(++mLastTextureName, std::move(store));
        newGroup->mTextureRefs.push_back(mLastTextureName);
    }
    return true;
}

// A new device image of the entry's size: with GL, the graphics driver's
// wrap of the texture; otherwise one holding the texture's top-left pixels
// (at most the texture's size). A format without alpha makes an opaque image,
// and so does a GL texture whose uploaded pixels under the entry were all
// opaque: the wrap has no pixels of its own to tell.
Image* iPhoneOSResStreamsDriver::GetImageFromResStream(const std::string& name, uint32_t textureRef,
                                                       ResStreamFileGPULocationInfo* entry,
                                                       ResStreamTextureDescriptor* texture)
{
    Image* image = UsesGL() ? WrapGLTexture(name, textureRef, entry) : CopyStoredTexture(name, textureRef, entry);
    const auto held = mGLTextures.find(textureRef);
    // Opacity is asked only for the entry's own size, since the texture may be larger than the
    // image and hold other pixels beyond it.
    const bool uploadedOpaque = UsesGL() && held != mGLTextures.end() &&
                                held->second.IsOpaque(entry->mWidth, entry->mHeight);
    MemoryImage* memory = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (memory != nullptr && (texture->mFormat == kResStreamFormatRGB565 || uploadedOpaque))
        memory->SetImageMode(false, false);
    if (memory != nullptr && held != mGLTextures.end())
        memory->mVisibleCells = held->second.Cells();
    return image;
}

Image* iPhoneOSResStreamsDriver::CopyStoredTexture(const std::string& name, uint32_t textureRef,
                                                   const ResStreamFileGPULocationInfo* entry)
{
    auto found = mTextures.find(textureRef);
    if (found == mTextures.end())
        return nullptr;
    const TextureStore& store = found->second;
    // An entry larger than its texture gives an image of the texture's size, so the copy never
    // reads outside the store.
    const uint32_t width = std::min(entry->mWidth, store.mWidth), height = std::min(entry->mHeight, store.mHeight);
    std::vector<uint32_t> bits(PixelCount(int(width), int(height)));
    // Rows are copied one at a time because the store's rows are mWidth pixels long, while the
    // image's are packed at the possibly smaller width.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(&bits[size_t(y) * width], &store.mPixels[size_t(y) * store.mWidth], size_t(width) * 4);
    auto* image = new DeviceImage(mApp);
    image->SetBits(bits.data(), int(width), int(height), false);
    image->mSourcePath = name;
    return image;
}

uint32_t iPhoneOSResStreamsDriver::GetGPUDataSizeForTexture(const ResStreamTextureDescriptor* texture)
{
    return static_cast<uint32_t>(ResStreamTextureDataSize(*texture));
}

uint32_t iPhoneOSResStreamsDriver::GetGPUTileSizeForTexture(const ResStreamTextureDescriptor* texture)
{
    // The null case serves CreateHoldoverBuffer, which has no particular texture in mind.
    return texture == nullptr ? kResStreamTexturePadding : ResStreamTextureTileSize(*texture);
}

IResStreamsDriver::Task* iPhoneOSResStreamsDriver::CreateDecodeTask(TaskResource* buffer, uint32_t offset,
                                                                    const ResStreamTextureDescriptor* texture,
                                                                    uint32_t textureRef, uint32_t firstTile,
                                                                    uint32_t tileCount)
{
    return new iPhoneOSDecodeTask(this, buffer, offset, texture, textureRef, firstTile, tileCount);
}

void iPhoneOSResStreamsDriver::UploadTexturePart(uint32_t textureRef, const ResStreamTextureDescriptor& texture,
                                                 uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                                 const uint8_t* data)
{
    if (UsesGL()) {
        UploadGLTexturePart(texture, x, y, width, height, data);
        // Notes the same pixels that went to GL, as they cannot be looked at later through the
        // wrap; GetImageFromResStream uses these notes to decide whether the image is opaque.
        if (auto held = mGLTextures.find(textureRef); held != mGLTextures.end())
            held->second.NotePart(texture.mFormat, x, y, width, height, data);
        return;
    }
    auto found = mTextures.find(textureRef);
    // Besides skipping parts wholly to the right, this keeps the unsigned subtraction below from
    // wrapping.
    if (found == mTextures.end() || x >= found->second.mWidth)
        return;
    TextureStore& store = found->second;
    const uint32_t bpp = ResStreamBytesPerPixel(texture.mFormat);
    const uint32_t columns = std::min(width, store.mWidth - x);
    // The source advances by the full given width even when fewer columns are stored: a 128-pixel
    // row into a texture 100 wide converts 100 pixels and steps over 28.
    for (uint32_t row = 0; row < height && y + row < store.mHeight; ++row)
        ResStreamToARGB(texture.mFormat, data + size_t(row) * width * bpp, columns,
                        &store.mPixels[size_t(y + row) * store.mWidth + x]);
}

} // namespace Vilo
