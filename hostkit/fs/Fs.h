#pragma once

#include <aio.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files and folders over POSIX. Two roots: the shipped content (read-only)
// and the writable data folder, which mirrors an application sandbox
// (Documents, Library/Caches, Library/Preferences, tmp). The roots are read
// from the environment on first use, never before main.
namespace hostkit::fs {

using Bytes = std::vector<uint8_t>;

// Result of an operation that changes the file system: 0 or an errno value.
struct Status {
    int error = 0;
    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
};

enum class Root { Content, Data };

// Roots, absolute, without a trailing '/'. Content: $QV3_CONTENT_DIR, else the
// build's content output. Data: $QV3_DATA_DIR, else $XDG_DATA_HOME/qv3, else
// ~/.local/share/qv3; its sandbox folders are created on first use.
std::string ContentDir();
std::string DataDir();
std::string DocumentsDir(); // <data>/Documents
std::string CachesDir();    // <data>/Library/Caches
std::string TempDir();      // <data>/tmp
// The data root as DataDir answers it, its sandbox folders not made: for
// reads that may come before the program has accepted its arguments (the
// libraries' static initialisers), which leave a data folder that is not
// there as it is.
std::string DataDirForReading();
// Runs task once the data root's sandbox folders are made: at once when they
// are, else right after DataDir makes them, in the thread that asked DataDir.
// For what the host keeps with a new sandbox, as a vendor id handed out
// before it was made.
void WhenSandboxMade(std::function<void()> task);
// Sets the roots (an empty argument keeps that root's default). Applies only
// before the roots are first read; answers false afterwards.
bool SetRoots(const std::string& content, const std::string& data);

// '\' becomes '/', repeated separators collapse, "." steps go and ".." steps
// remove the step before them. Nothing for a NUL byte or a ".." that would
// climb above the start of the path. A leading and a trailing '/' are kept.
std::optional<std::string> Normalize(std::string_view specPath);

// The absolute path of a path under a root, as it is spelt (the file system
// is not asked): relative paths are taken from the root, absolute ones must
// already lie inside it. Nothing when the path is refused by Normalize or
// leaves the root.
std::optional<std::string> UnderRoot(std::string_view path, Root root);
// UnderRoot's path, except that when it does not exist, each missing step is
// matched case-insensitively against the existing names (the platform's file
// system ignores case).
std::optional<std::string> Resolve(std::string_view path, Root root);

struct StatInfo {
    bool exists = false;
    bool isDir = false;
    uint64_t size = 0;
    int64_t mtime = 0; // seconds since 1970
    int64_t atime = 0;
    int64_t ctime = 0; // status change
};

// Follows links, as the platform's stat does.
StatInfo Stat(const std::string& path);

// Fault points: "fs.open", "fs.read" (partialBytes: a short read).
std::optional<Bytes> ReadFile(const std::string& path);
// Replaces the file as one step: a temporary file in the same folder is
// written in full, flushed to disk, renamed over the target, and the folder
// is flushed. On failure the old file is untouched and the temporary removed.
// The temporary, "<path>.tmp-<pid>-<n>", stays locked until it is renamed;
// each write first removes the target's temporaries that no live writer holds
// (left by a process killed while writing).
// Fault points: "fs.open", "fs.write" (partialBytes written first), "fs.fsync",
// "fs.rename"; a "kill" spec ends the process there, partial bytes written.
Status WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, mode_t mode = 0644);

// Creates every missing folder along the path; ok when the path is a folder
// at the end. Fault point "fs.mkdir" (each folder created).
Status MakeFolders(const std::string& path, mode_t mode = 0775);
// Fault point "fs.rename".
Status Rename(const std::string& from, const std::string& to);
// Removes a file or a link (never its target).
Status Remove(const std::string& path);
// Removes a folder and everything in it, depth first, stopping at the first
// failure. Links are removed, never followed; a plain file is removed too.
Status RemoveTree(const std::string& path);
// Marks a file as excluded from (true) or included in (false) the device
// backup: a user extended attribute, "user.qv3.excludedFromBackup", stands in
// for the platform's resource value. 0 or an errno value (ENOENT for a missing
// file, ENOTSUP where the file system keeps no user attributes).
Status SetExcludedFromBackup(const std::string& path, bool excluded);
bool IsExcludedFromBackup(const std::string& path);
// Names in a folder matching a shell pattern (fnmatch), sorted, without "."
// and "..". Empty when the folder cannot be read.
std::vector<std::string> List(const std::string& dir, const std::string& pattern = "*");

// The entries of one folder in the system's order, "." and ".." included.
class Folder {
public:
    static std::unique_ptr<Folder> Open(const std::string& path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::optional<std::string> Next();

private:
    explicit Folder(void* dir) : mDir(dir) {}
    void* mDir;
};

// A file read by asynchronous requests at a position (POSIX aio). One request
// at a time; completion is learned by polling Status.
class DirectFile {
public:
    enum { kDone = 0, kBusy = 1, kFailed = 2 };

    // Nothing when the file cannot be opened (fault point "fs.open").
    static std::unique_ptr<DirectFile> Open(const std::string& path);
    // Waits for a request in flight (cancelling it when it can).
    ~DirectFile();
    DirectFile(const DirectFile&) = delete;
    DirectFile& operator=(const DirectFile&) = delete;

    // The file's size now; nothing when the descriptor cannot tell it.
    std::optional<uint64_t> Size() const;
    void Seek(uint64_t position);
    // Starts reading count bytes at the position into destination, which must
    // stay valid until the request ends; the position advances at once.
    // False while a request is in flight or when it cannot be queued.
    // Fault point "fs.read": the request fails with the code, or with
    // partialBytes set reads only that many bytes.
    bool Read(void* destination, uint64_t count);
    // The same request served on the calling thread: complete when it
    // returns (Status and BytesRead tell how it went), for a caller that
    // would only wait for it. False while a request is in flight.
    bool ReadNow(void* destination, uint64_t count);
    // kDone when idle or the last request completed, kBusy while it runs,
    // kFailed when it failed. Fault point "fs.aio": the poll answers kBusy.
    int Status();
    // Bytes moved by the last completed request.
    uint64_t BytesRead() const { return mBytesRead; }
    int Error() const { return mError; }

private:
    explicit DirectFile(int fd) : mFd(fd) {}
    // Starts a request: clears the last result and serves the fault point
    // "fs.read" at once; false when no fault is armed.
    bool ReadInjected(void* destination, uint64_t count);

    int mFd;
    uint64_t mPosition = 0;
    aiocb mControl{};
    enum class State { Idle, InFlight, Done, Failed } mState = State::Idle;
    uint64_t mBytesRead = 0;
    int mError = 0;
};

namespace testing {
// Sets the roots whether or not they were read already.
void ForceRoots(const std::string& content, const std::string& data);
// Forgets the roots, so the next use reads the environment again.
void ForgetRoots();
// A new folder "<prefix>-XXXXXX" in the system's temporary folder ($TMPDIR,
// else /tmp); empty when it cannot be made. Each folder made so is removed
// again, with whatever it holds then, when the process that made it ends:
// a library's thread or a static's destructor may write into a test's
// folder after the test removed it, and a death test's child ends by exit()
// with its folders in place.
std::string MakeScratchFolder(const std::string& prefix);
} // namespace testing

} // namespace hostkit::fs
