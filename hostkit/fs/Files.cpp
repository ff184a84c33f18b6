#include "hostkit/fs/Fs.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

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
// written, then the write fails with the code.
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
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = posix::Open(temp, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0)
        return {errno};
    int error = WriteAll(fd, bytes);
    if (!error)
        error = Checked("fs.fsync", [&] { return ::fsync(fd); });
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error)
        error = Checked("fs.rename", [&] { return ::rename(temp.c_str(), path.c_str()); });
    if (error) {
        ::unlink(temp.c_str());
        return {error};
    }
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
