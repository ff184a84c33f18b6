/*
 * Serves whole-file reads, block reads, path queries and folder searches over the hostkit file
 * layer. Paths given to the driver have their backslashes turned before they reach the disk,
 * except in CreateFileWithBufferAndAttrData. A buffered file moves forward only when it is polled:
 * the first IsLoaded, HasError or AsyncLoad queues the read, and later polls collect its result
 * into mLoaded or mError. Direct files skip that path and use DirectSeek, DirectRead and
 * DirectReadStatus, with mPendingLength marking a request whose end has not been seen yet.
 */
#include "framework/platform/ios/iPhoneOSFileDriver.h"

#include "framework/foundation/Common.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace Vilo {

namespace fs = hostkit::fs;

IFileDriver* IFileDriver::CreateFileDriver() {
    return new iPhoneOSFileDriver();
}

// ---- iPhoneFile ----

iPhoneFile::iPhoneFile(const std::string& path, Mode mode, uint8_t* buffer, uint32_t capacity, uint32_t fileSize,
                       bool ownsBuffer)
    : iPhoneFile(fs::DirectFile::Open(path), mode, buffer, capacity, fileSize, ownsBuffer) {}

// A null file sets mError at once, so polling never tries to read. The buffer is still taken over
// when ownsBuffer is true, and must then come from new[], because the destructor frees it with
// delete[].
iPhoneFile::iPhoneFile(std::unique_ptr<fs::DirectFile> file, Mode mode, uint8_t* buffer, uint32_t capacity,
                       uint32_t fileSize, bool ownsBuffer)
    : mOwnsBuffer(ownsBuffer),
      mBuffer(buffer),
      mCapacity(capacity),
      mFileSize(fileSize),
      mError(file == nullptr),
      mFile(std::move(file)),
      mDirectMode(mode == Mode::Direct) {}

iPhoneFile::~iPhoneFile() {
    // The descriptor goes first: it waits for a request that still writes
    // into the buffer.
    mFile.reset();
    if (mOwnsBuffer)
        delete[] mBuffer;
}

// Polling is what advances the load, so a caller can loop on this alone. In direct mode AsyncLoad
// does nothing and the answer stays false.
bool iPhoneFile::IsLoaded() {
    if (!mLoaded && !mError)
        AsyncLoad();
    return mLoaded;
}

bool iPhoneFile::HasError() {
    if (!mLoaded && !mError)
        AsyncLoad();
    return mError;
}

void iPhoneFile::AsyncLoad() {
    if (mDirectMode || mLoaded || mError)
        return;
    if (!mFile) { // closed before the read was collected
        mError = true;
        return;
    }
    if (!mStarted) {
        mStarted = true;
        if (!mFile->Read(mBuffer, mFileSize)) {
            mError = true;
            return;
        }
    }
    // The status is checked in the same call that queued the read, so a request that finishes
    // quickly is collected without a second poll.
    switch (mFile->Status()) {
    case fs::DirectFile::kBusy:
        return;
    case fs::DirectFile::kFailed:
        mError = true;
        return;
    default:
        // A file that shrank since it was measured gives fewer bytes: the
        // size is what was read, so no byte past it is ever taken as data.
        mFileSize = static_cast<uint32_t>(std::min<uint64_t>(mFile->BytesRead(), mFileSize));
        mLoaded = true;
    }
}

bool iPhoneFile::ForceLoad() {
    if (mDirectMode)
        return false; // no whole-file read to wait for
    if (!mStarted && mFile) {
        // Nobody polled yet: handing the read to a worker only to wait for
        // it costs two thread switches, so it runs here and is complete.
        mStarted = true;
        // The result is not tested here; the loop below learns of success or failure through
        // Status, the same way as for a queued read.
        mFile->ReadNow(mBuffer, mFileSize);
    }
    // This ends even when the file was closed early: with mFile null and nothing loaded, AsyncLoad
    // sets mError.
    while (!mLoaded && !mError) {
        AsyncLoad();
        if (!mLoaded && !mError)
            std::this_thread::yield();
    }
    return mLoaded;
}

// A buffered read still busy at this point is given up: mLoaded stays false and the next poll
// turns that into an error. Data already collected stays readable, since the buffer lives until
// the destructor.
void iPhoneFile::Close() {
    if (mStarted)
        AsyncLoad(); // collects a finished read before the descriptor goes
    mFile.reset();
}

// The position is left alone while a read is in flight, so a caller must see that read end before
// seeking.
void iPhoneFile::DirectSeek(uint64_t position) {
    if (DirectReadStatus() != fs::DirectFile::kBusy)
        mDirectPosition = static_cast<uint32_t>(position);
}

bool iPhoneFile::DirectRead(uint8_t* destination, uint64_t count) {
    if (DirectReadStatus() == fs::DirectFile::kBusy)
        return false;
    // An earlier failure does not block a new attempt; the flag is set again below if this one
    // cannot start.
    mError = false;
    mPendingLength = static_cast<uint32_t>(count);
    if (mFile) {
        mFile->Seek(mDirectPosition);
        if (mDirectReadsWait ? mFile->ReadNow(destination, count) : mFile->Read(destination, count)) {
            // The position advances when the request is accepted, not when it completes, so
            // successive reads run on without a seek. A 2048-byte read at 4096 leaves it at 6144,
            // even if the file ends sooner.
            mDirectPosition += static_cast<uint32_t>(count);
            return true;
        }
    }
    mError = true;
    return false;
}

// Zero pending bytes means nothing is outstanding, which counts as done. A failure keeps
// mPendingLength, so it is reported on every call until another DirectRead replaces the request.
int iPhoneFile::DirectReadStatus() {
    if (mPendingLength == 0)
        return fs::DirectFile::kDone;
    if (mError || !mFile) { // failed, or closed with the read pending
        mError = true;
        return fs::DirectFile::kFailed;
    }
    switch (mFile->Status()) {
    case fs::DirectFile::kBusy:
        return fs::DirectFile::kBusy;
    case fs::DirectFile::kFailed:
        mError = true;
        return fs::DirectFile::kFailed;
    default:
        mPendingLength = 0;
        return fs::DirectFile::kDone;
    }
}

// ---- iPhoneOSFileDriver ----

bool iPhoneOSFileDriver::InitFileDriver(ViloAppBase* app) {
    mApp = app;
    // The trailing slash lets callers append a relative name directly.
    mLoadDataPath = fs::ContentDir() + "/";
    mSaveDataPath = fs::DocumentsDir() + "/";
    return true;
}

void iPhoneOSFileDriver::InitSaveDataFolder() {}

std::string iPhoneOSFileDriver::FixPath(const std::string& path) {
    std::string fixed = path;
    std::replace(fixed.begin(), fixed.end(), '\\', '/');
    return fixed;
}

std::string iPhoneOSFileDriver::GetCurPath() {
    // With a null buffer getcwd allocates the string itself, so it has to be freed here; free
    // accepts the null of a failed call.
    char* cwd = getcwd(nullptr, 0);
    std::string path = cwd ? cwd : "";
    std::free(cwd);
    return path;
}

// The result is strictly larger than the file: 5000 bytes give 6144, an exact 4096 also gives
// 6144, and an empty file gives 2048. That leaves 0 free to mean failure for the callers.
uint32_t iPhoneOSFileDriver::BufferCapacity(uint64_t fileSize) {
    const uint64_t capacity = fileSize + 2048 - fileSize % 2048;
    return capacity > UINT32_MAX ? 0 : static_cast<uint32_t>(capacity);
}

std::optional<iPhoneOSFileDriver::Opened> iPhoneOSFileDriver::OpenMeasured(const std::string& fixedPath) {
    std::unique_ptr<fs::DirectFile> file = fs::DirectFile::Open(fixedPath);
    if (file) {
        const std::optional<uint64_t> size = file->Size();
        if (!size)
            return std::nullopt;
        return Opened{std::move(file), *size};
    }
    // Reached when the open failed. Keeping the size lets the creators return a file object that
    // reports an error, distinct from the null they return for a missing file.
    const fs::StatInfo st = fs::Stat(fixedPath);
    if (!st.exists)
        return std::nullopt;
    return Opened{nullptr, st.size};
}

IFile* iPhoneOSFileDriver::CreateFile(const std::string& path) {
    std::optional<Opened> opened = OpenMeasured(FixPath(path));
    const uint32_t capacity = opened ? BufferCapacity(opened->size) : 0;
    if (capacity == 0)
        return nullptr;
    return new iPhoneFile(std::move(opened->file), iPhoneFile::Mode::Buffered, new uint8_t[capacity], capacity,
                          static_cast<uint32_t>(opened->size), true);
}

IFile* iPhoneOSFileDriver::CreateFileWithBuffer(const std::string& path, uint8_t* bytes, uint32_t capacity) {
    std::optional<Opened> opened = OpenMeasured(FixPath(path));
    const uint32_t needed = opened ? BufferCapacity(opened->size) : 0;
    // The caller's buffer must hold the rounded capacity, not just the file: 4096 bytes of data
    // need 6144. The buffer stays the caller's and must outlive the returned file.
    if (needed == 0 || capacity < needed)
        return nullptr;
    return new iPhoneFile(std::move(opened->file), iPhoneFile::Mode::Buffered, bytes, capacity,
                          static_cast<uint32_t>(opened->size), false);
}

// Nothing is measured or checked here: the caller vouches that fileSize bytes fit into the buffer.
iPhoneFile* iPhoneOSFileDriver::CreateFileWithBufferAndAttrData(const std::string& path, uint8_t* bytes,
                                                                uint32_t capacity, uint32_t fileSize,
                                                                bool ownsBuffer) {
    return new iPhoneFile(path, iPhoneFile::Mode::Buffered, bytes, capacity, fileSize, ownsBuffer);
}

IFile* iPhoneOSFileDriver::CreateFileDirect(const std::string& path) {
    const std::string fixed = FixPath(path);
    const fs::StatInfo st = fs::Stat(fixed);
    if (!st.exists)
        return nullptr;
    return new iPhoneFile(fixed, iPhoneFile::Mode::Direct, nullptr, 0, static_cast<uint32_t>(st.size), false);
}

uint64_t iPhoneOSFileDriver::GetFileSize(const std::string& path) {
    return fs::Stat(FixPath(path)).size;
}

uint64_t iPhoneOSFileDriver::GetFileTime(const std::string& path) {
    return static_cast<uint64_t>(fs::Stat(FixPath(path)).mtime);
}

// isFolder is written only when the path exists, so callers should initialise it.
bool iPhoneOSFileDriver::FileExists(const std::string& path, bool* isFolder) {
    const fs::StatInfo st = fs::Stat(FixPath(path));
    if (st.exists && isFolder)
        *isFolder = st.isDir;
    return st.exists;
}

bool iPhoneOSFileDriver::MakeFolders(const std::string& path) {
    fs::MakeFolders(FixPath(path), 0775);
    return true;
}

bool iPhoneOSFileDriver::DeleteTree(const std::string& path) {
    const std::string fixed = FixPath(path);
    bool isFolder = false;
    // An empty path, a missing one and a plain file are all refused before anything is removed.
    if (fixed.empty() || !FileExists(fixed, &isFolder) || !isFolder)
        return false;
    // Links inside the tree are removed, never followed out of it.
    return fs::RemoveTree(fixed).ok();
}

bool iPhoneOSFileDriver::DeleteFile(const std::string& path) {
    return fs::Remove(FixPath(path)).ok();
}

bool iPhoneOSFileDriver::MoveFile(const std::string& from, const std::string& to) {
    const std::string source = FixPath(from);
    const std::string destination = FixPath(to);
    if (source.empty() || destination.empty() || !FileExists(source))
        return false;
    return fs::Rename(source, destination).ok();
}

IFileSearch* iPhoneOSFileDriver::FileSearchStart(const std::string& pathWithPattern, FileSearchInfo* info) {
    auto search = std::make_unique<iPhoneFileSearch>();
    search->mPath = FixPath(GetFileDir(pathWithPattern, true));
    search->mPattern = GetFileName(pathWithPattern, false);
    // fnmatch would take "*.*" literally and skip names without a dot, so it is widened to match
    // everything.
    if (search->mPattern.empty() || search->mPattern == "*.*")
        search->mPattern.assign(1, '*');
    search->mFolder = fs::Folder::Open(search->mPath);
    // The first match is delivered by the start call itself. With no match the search is freed
    // here and null returned, leaving nothing to end.
    if (!search->mFolder || !FileSearchNext(search.get(), info))
        return nullptr;
    return search.release();
}

bool iPhoneOSFileDriver::FileSearchNext(IFileSearch* search, FileSearchInfo* info) {
    auto* s = dynamic_cast<iPhoneFileSearch*>(search);
    if (!s || !s->mFolder)
        return false;
    while (std::optional<std::string> name = s->mFolder->Next()) {
        if (fnmatch(s->mPattern.c_str(), name->c_str(), 0) != 0)
            continue;
        // mPath must end in a slash for this join. An entry that can no longer be found, such as
        // one deleted since it was listed, is skipped and does not end the search.
        const fs::StatInfo st = fs::Stat(s->mPath + *name);
        if (!st.exists)
            continue;
        info->mName = *name;
        info->mIsFolder = st.isDir;
        info->mCreationTime = static_cast<uint64_t>(st.ctime);
        info->mLastWriteTime = static_cast<uint64_t>(st.mtime);
        info->mLastAccessTime = static_cast<uint64_t>(st.atime);
        info->mSize = st.size;
        return true;
    }
    return false;
}

// Frees the search, so the pointer is dead afterwards.
bool iPhoneOSFileDriver::FileSearchEnd(IFileSearch* search) {
    auto* s = dynamic_cast<iPhoneFileSearch*>(search);
    if (!s)
        return false;
    const bool open = s->mFolder != nullptr;
    delete s;
    return open;
}

} // namespace Vilo
