#pragma once

#include "framework/platform/ios/IFileDriver.h"

#include "hostkit/fs/Fs.h"

#include <memory>
#include <optional>

namespace Vilo {

// One open file of the platform driver. Buffered mode reads the whole file
// with one asynchronous request into a buffer, queued by the first poll;
// ForceLoad before any poll serves that request on the calling thread.
// Direct mode reads blocks at a position the caller sets. Completion is
// learned by polling.
class iPhoneFile : public IFile {
public:
    enum class Mode { Buffered, Direct };

    // Opens the file; a file that cannot be opened is still returned, with
    // its error flag set. Buffered mode will read fileSize bytes.
    iPhoneFile(const std::string& path, Mode mode, uint8_t* buffer, uint32_t capacity, uint32_t fileSize,
               bool ownsBuffer);
    // The same over a file already opened (null: it could not be opened).
    iPhoneFile(std::unique_ptr<hostkit::fs::DirectFile> file, Mode mode, uint8_t* buffer, uint32_t capacity,
               uint32_t fileSize, bool ownsBuffer);
    ~iPhoneFile() override;
    iPhoneFile(const iPhoneFile&) = delete;
    iPhoneFile& operator=(const iPhoneFile&) = delete;

    bool IsLoaded() override;
    bool HasError() override;
    void AsyncLoad() override;
    bool ForceLoad() override;
    uint8_t* GetBuffer() override { return mBuffer; }
    uint32_t GetSize() override { return mFileSize; }
    void Close() override;

    void DirectSeek(uint64_t position) override;
    bool DirectRead(uint8_t* destination, uint64_t count) override;
    int DirectReadStatus() override;
    uint32_t DirectReadBlockSize() override { return 2048; }
    void SetDirectReadsWait(bool wait) override { mDirectReadsWait = wait; }

private:
    bool mOwnsBuffer;
    uint8_t* mBuffer;
    uint32_t mCapacity;
    uint32_t mFileSize;
    bool mLoaded = false;
    bool mError = false;
    bool mStarted = false; // the whole-file request was made
    std::unique_ptr<hostkit::fs::DirectFile> mFile; // the descriptor and its request
    bool mDirectMode;
    uint32_t mDirectPosition = 0;
    uint32_t mPendingLength = 0;
    bool mDirectReadsWait = false;
};

// One folder search: the open folder, its path with a trailing '/', and the
// name pattern.
class iPhoneFileSearch : public IFileSearch {
public:
    std::unique_ptr<hostkit::fs::Folder> mFolder;
    std::string mPath;
    std::string mPattern;
};

// The file driver of this platform: the shipped content is the load-data
// folder, the data root's Documents folder the save-data folder.
class iPhoneOSFileDriver : public IFileDriver {
public:
    // The wide-path forms of the interface stay visible beside the overrides.
    using IFileDriver::CreateFile;
    using IFileDriver::CreateFileDirect;
    using IFileDriver::CreateFileWithBuffer;
    using IFileDriver::DeleteFile;
    using IFileDriver::DeleteTree;
    using IFileDriver::FileExists;
    using IFileDriver::FileSearchStart;
    using IFileDriver::FixPath;
    using IFileDriver::GetFileSize;
    using IFileDriver::GetFileTime;
    using IFileDriver::MakeFolders;
    using IFileDriver::MoveFile;

    bool InitFileDriver(ViloAppBase* app) override;
    void InitSaveDataFolder() override;

    std::string FixPath(const std::string& path) override;
    std::string GetSaveDataPath() override { return mSaveDataPath; }
    std::string GetCurPath() override;
    std::string GetLoadDataPath() override { return mLoadDataPath; }

    IFile* CreateFile(const std::string& path) override;
    IFile* CreateFileWithBuffer(const std::string& path, uint8_t* bytes, uint32_t capacity) override;
    IFile* CreateFileDirect(const std::string& path) override;
    // Takes its path unchanged.
    iPhoneFile* CreateFileWithBufferAndAttrData(const std::string& path, uint8_t* bytes, uint32_t capacity,
                                                uint32_t fileSize, bool ownsBuffer);

    uint64_t GetFileSize(const std::string& path) override;
    uint64_t GetFileTime(const std::string& path) override;
    bool FileExists(const std::string& path, bool* isFolder = nullptr) override;
    bool MakeFolders(const std::string& path) override;
    bool DeleteTree(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    bool MoveFile(const std::string& from, const std::string& to) override;

    IFileSearch* FileSearchStart(const std::string& pathWithPattern, FileSearchInfo* info) override;
    bool FileSearchNext(IFileSearch* search, FileSearchInfo* info) override;
    bool FileSearchEnd(IFileSearch* search) override;

private:
    // The whole-file buffer size for a file: the next multiple of 2048 above
    // it; 0 when the file is too large for a 32-bit size.
    static uint32_t BufferCapacity(uint64_t fileSize);
    // A file opened for a whole-file read and its size, measured on the open
    // descriptor. A file that exists but cannot be opened comes back null
    // with the size its path gives; nothing when the file does not exist.
    struct Opened {
        std::unique_ptr<hostkit::fs::DirectFile> file;
        uint64_t size;
    };
    static std::optional<Opened> OpenMeasured(const std::string& fixedPath);

    ViloAppBase* mApp = nullptr;
    std::string mSaveDataPath;
    std::string mLoadDataPath;
};

} // namespace Vilo
