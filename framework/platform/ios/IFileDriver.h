#pragma once

#include <cstdint>
#include <string>

namespace Vilo {

class ViloAppBase;

// One result of a folder or record search.
struct FileSearchInfo {
    std::string mName;            // entry name, no folder part
    bool mIsFolder = false;
    uint64_t mCreationTime = 0;   // seconds since 1970 (status-change time)
    uint64_t mLastWriteTime = 0;  // seconds since 1970
    uint64_t mLastAccessTime = 0; // seconds since 1970
    uint64_t mSize = 0;           // bytes
};

// Base of search handles. Kind 0 is a file-system search of the driver;
// other layers (the pak records) use their own kinds.
class IFileSearch {
public:
    IFileSearch() = default;
    virtual ~IFileSearch() = default;
    IFileSearch(const IFileSearch&) = delete;
    IFileSearch& operator=(const IFileSearch&) = delete;

    int mKind = 0;
};

// One open file of the file driver: either a whole-file read into a buffer
// (buffered mode) or caller-driven block reads (direct mode).
class IFile {
public:
    virtual ~IFile() = default;

    virtual bool IsLoaded() = 0;
    virtual bool HasError() = 0;
    virtual void AsyncLoad() = 0;   // one poll of the whole-file read
    virtual bool ForceLoad() = 0;   // waits for the read; true when loaded
    virtual uint8_t* GetBuffer() = 0;
    virtual uint32_t GetSize() = 0;
    virtual void Close() = 0;       // the loaded bytes stay valid

    virtual void DirectSeek(uint64_t position) = 0;
    virtual bool DirectRead(uint8_t* destination, uint64_t count) = 0;
    virtual int DirectReadStatus() = 0; // 0 idle or done, 1 in flight, 2 failed
    virtual uint32_t DirectReadBlockSize() = 0;
    // While set, a direct read is served on the calling thread and is
    // complete when DirectRead returns: for a caller that would only wait
    // for it. A file that cannot keeps its reads asynchronous.
    virtual void SetDirectReadsWait(bool) {}
};

// The framework's only door to the file system. Every operation taking a
// path exists for narrow and wide paths; the wide forms narrow the path
// (each character cut to 8 bits) and call the narrow form.
class IFileDriver {
public:
    virtual ~IFileDriver() = default;

    // Creates the platform's file driver; the caller owns it.
    static IFileDriver* CreateFileDriver();

    virtual bool InitFileDriver(ViloAppBase* app) = 0;
    virtual void InitSaveDataFolder() = 0;

    virtual std::string FixPath(const std::string& path) = 0;
    virtual std::wstring FixPath(const std::wstring& path);

    virtual std::string GetSaveDataPath() = 0;
    virtual std::string GetCurPath() = 0;
    virtual std::string GetLoadDataPath() = 0;

    virtual IFile* CreateFile(const std::string& path) = 0;
    virtual IFile* CreateFile(const std::wstring& path);
    virtual IFile* CreateFileWithBuffer(const std::string& path, uint8_t* bytes, uint32_t capacity) = 0;
    virtual IFile* CreateFileWithBuffer(const std::wstring& path, uint8_t* bytes, uint32_t capacity);
    virtual IFile* CreateFileDirect(const std::string& path) = 0;
    virtual IFile* CreateFileDirect(const std::wstring& path);

    virtual bool SupportsMemoryMappedFiles();
    virtual IFile* CreateFileMemoryMapped(const std::string& path);
    virtual IFile* CreateFileMemoryMapped(const std::wstring& path);

    virtual uint64_t GetFileSize(const std::string& path) = 0;
    virtual uint64_t GetFileSize(const std::wstring& path);
    virtual uint64_t GetFileTime(const std::string& path) = 0;
    virtual uint64_t GetFileTime(const std::wstring& path);
    virtual bool FileExists(const std::string& path, bool* isFolder = nullptr) = 0;
    virtual bool FileExists(const std::wstring& path, bool* isFolder = nullptr);
    virtual bool MakeFolders(const std::string& path) = 0;
    virtual bool MakeFolders(const std::wstring& path);
    virtual bool DeleteTree(const std::string& path) = 0;
    virtual bool DeleteTree(const std::wstring& path);
    virtual bool DeleteFile(const std::string& path) = 0;
    virtual bool DeleteFile(const std::wstring& path);
    virtual bool MoveFile(const std::string& from, const std::string& to);
    virtual bool MoveFile(const std::wstring& from, const std::wstring& to);

    // FileSearchStart places the first match in info; Next and End accept a
    // null handle and then answer false.
    virtual IFileSearch* FileSearchStart(const std::string& pathWithPattern, FileSearchInfo* info) = 0;
    virtual IFileSearch* FileSearchStart(const std::wstring& pathWithPattern, FileSearchInfo* info);
    virtual bool FileSearchNext(IFileSearch* search, FileSearchInfo* info) = 0;
    virtual bool FileSearchEnd(IFileSearch* search) = 0;
};

// The process-wide file driver; null until the application base creates it.
extern IFileDriver* gFileDriver;

} // namespace Vilo
