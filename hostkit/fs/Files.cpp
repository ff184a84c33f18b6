#include "hostkit/fs/Fs.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

namespace hostkit::fs {
namespace {

// read(2) with the "fs.read" fault point.
ssize_t ReadSome(int fd, uint8_t* dst, size_t n) {
    if (std::optional<fault::Spec> f = fault::Hit("fs.read")) {
        if (f->partialBytes < 0) {
            errno = f->code;
            return -1;
        }
        n = std::min<size_t>(n, static_cast<size_t>(f->partialBytes));
    }
    ssize_t got;
    do {
        got = ::read(fd, dst, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Writes everything, with the "fs.write" fault point: partialBytes are
// written, then the write fails with the code (or the process is killed).
int WriteAll(int fd, std::span<const uint8_t> bytes) {
    std::optional<fault::Spec> f = fault::Hit("fs.write");
    if (f)
        bytes = bytes.first(std::min<size_t>(bytes.size(), f->partialBytes < 0 ? 0 : f->partialBytes));
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        bytes = bytes.subspan(static_cast<size_t>(put));
    }
    if (f)
        fault::KillIfAsked(*f);
    return f ? f->code : 0;
}

// Runs a system call unless the fault point fires first; 0 or an errno value.
template <class Call>
int Checked(const char* point, Call call) {
    if (std::optional<fault::Spec> f = fault::Hit(point))
        return f->code;
    return call() < 0 ? errno : 0;
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::string_view kTempMark = ".tmp-";

// "<target>.tmp-<pid>-<n>", the name an atomic write of the target gives its
// temporary file.
bool IsTemporaryOf(std::string_view name, std::string_view target) {
    if (!name.starts_with(target) || !name.substr(target.size()).starts_with(kTempMark))
        return false;
    std::string_view rest = name.substr(target.size() + kTempMark.size());
    size_t dash = rest.find('-');
    auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

// A temporary this process is writing, known by name for its life. Sweeps
// pass it by, whatever the file system's locks do between two descriptors of
// one process (some network file systems lock per process).
class LiveTemporary {
public:
    explicit LiveTemporary(std::string name) : mName(std::move(name)) {
        std::lock_guard lock(Mutex());
        Names().insert(mName);
    }
    ~LiveTemporary() {
        std::lock_guard lock(Mutex());
        Names().erase(mName);
    }
    LiveTemporary(const LiveTemporary&) = delete;
    LiveTemporary& operator=(const LiveTemporary&) = delete;

    const std::string& Name() const { return mName; }
    static bool Has(const std::string& name) {
        std::lock_guard lock(Mutex());
        return Names().count(name) != 0;
    }

private:
    // Never destroyed: writer threads (the archive writer's among them) may
    // still write while the process's statics are being destroyed at exit.
    static std::mutex& Mutex() {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static std::set<std::string>& Names() {
        static auto* names = new std::set<std::string>;
        return *names;
    }

    std::string mName;
};

// Removes the temporaries of writes of this target that never finished. A
// writer holds an exclusive lock on its temporary from creation to rename and
// the kernel drops it when the writer dies, so a temporary whose lock can be
// taken has no live writer. The name is checked to still be the locked file,
// since a finished writer renames its temporary away.
void RemoveAbandonedTemporaries(const std::string& path) {
    const std::string folder = ParentOf(path);
    const size_t slash = path.find_last_of('/');
    const std::string target = slash == std::string::npos ? path : path.substr(slash + 1);
    std::unique_ptr<Folder> entries = Folder::Open(folder);
    if (!entries)
        return;
    while (std::optional<std::string> name = entries->Next()) {
        if (!IsTemporaryOf(*name, target))
            continue;
        const std::string temp = folder + "/" + *name;
        if (LiveTemporary::Has(temp))
            continue;
        int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat locked, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            ::unlink(temp.c_str());
        ::close(fd);
    }
}

// Creates a new temporary for the target and locks it for the whole write. A
// sweep of another process may remove the file in the moment between its
// creation and its lock; the writer then sees it unlinked and starts over
// with a new name.
int CreateTemporary(const std::string& path, mode_t mode, std::optional<LiveTemporary>& temp) {
    static std::atomic<unsigned> counter{0};
    while (true) {
        temp.emplace(path + std::string(kTempMark) + std::to_string(getpid()) + "-" + std::to_string(counter++));
        int fd = posix::Open(temp->Name(), O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd < 0)
            return -1;
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat st;
        if (locked != 0 || (::fstat(fd, &st) == 0 && st.st_nlink > 0))
            return fd;
        ::close(fd);
    }
}

} // namespace

namespace posix {

int Open(const std::string& path, int flags, mode_t mode) {
    if (std::optional<fault::Spec> f = fault::Hit("fs.open")) {
        errno = f->code;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace posix

StatInfo Stat(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {true, S_ISDIR(st.st_mode), static_cast<uint64_t>(st.st_size), st.st_mtime, st.st_atime, st.st_ctime};
}

std::optional<Bytes> ReadFile(const std::string& path) {
    int fd = posix::Open(path, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    Bytes out;
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    while (true) {
        ssize_t got = ReadSome(fd, chunk, sizeof chunk);
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        out.insert(out.end(), chunk, chunk + got);
    }
    ::close(fd);
    return out;
}

Status WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, mode_t mode) {
    RemoveAbandonedTemporaries(path);
    std::optional<LiveTemporary> live;
    int fd = CreateTemporary(path, mode, live);
    if (fd < 0)
        return {errno};
    const std::string& temp = live->Name();
    int error = WriteAll(fd, bytes);
    if (!error)
        error = Checked("fs.fsync", [&] { return ::fsync(fd); });
    // The lock is held over the rename so no sweep takes the finished file
    // for an abandoned one; the data is on disk once fsync succeeded.
    if (!error)
        error = Checked("fs.rename", [&] { return ::rename(temp.c_str(), path.c_str()); });
    if (error)
        ::unlink(temp.c_str());
    ::close(fd);
    if (error)
        return {error};
    // Make the rename itself durable; some file systems refuse fsync on a
    // folder, which leaves the new file in place all the same.
    int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

Status MakeFolders(const std::string& path, mode_t mode) {
    int first = 0;
    auto make = [&](const std::string& folder) {
        if (folder.empty() || Stat(folder).isDir)
            return;
        int r = Checked("fs.mkdir", [&] { return ::mkdir(folder.c_str(), mode); });
        if (r && r != EEXIST && !first)
            first = r;
    };
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        make(path.substr(0, slash));
    make(path);
    if (Stat(path).isDir)
        return {};
    return {first ? first : ENOTDIR};
}

Status Rename(const std::string& from, const std::string& to) {
    return {Checked("fs.rename", [&] { return ::rename(from.c_str(), to.c_str()); })};
}

Status Remove(const std::string& path) {
    return {::unlink(path.c_str()) == 0 ? 0 : errno};
}

Status RemoveTree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return {errno};
    if (!S_ISDIR(st.st_mode))
        return Remove(path);
    std::unique_ptr<Folder> folder = Folder::Open(path);
    if (!folder)
        return {errno};
    while (std::optional<std::string> name = folder->Next()) {
        if (*name == "." || *name == "..")
            continue;
        if (Status s = RemoveTree(path + "/" + *name); !s && s.error != ENOENT)
            return s;
    }
    folder.reset();
    return {::rmdir(path.c_str()) == 0 ? 0 : errno};
}

std::vector<std::string> List(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> names;
    std::unique_ptr<Folder> folder = Folder::Open(dir);
    if (!folder)
        return names;
    while (std::optional<std::string> name = folder->Next()) {
        if (*name != "." && *name != ".." && fnmatch(pattern.c_str(), name->c_str(), 0) == 0)
            names.push_back(std::move(*name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<Folder> Folder::Open(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return nullptr;
    return std::unique_ptr<Folder>(new Folder(dir));
}

Folder::~Folder() {
    ::closedir(static_cast<DIR*>(mDir));
}

std::optional<std::string> Folder::Next() {
    if (dirent* entry = ::readdir(static_cast<DIR*>(mDir)))
        return std::string(entry->d_name);
    return std::nullopt;
}

} // namespace hostkit::fs
