#include "hostkit/fs/Fs.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/process/ProcessWide.h"

namespace hostkit::fs {
namespace {

struct Roots {
    std::mutex mutex;
    bool fixed = false;
    bool sandboxReady = false;
    std::string content;
    std::string data;
    std::vector<std::function<void()>> whenSandboxMade;
};

// Read from every thread, until the process ends.
Roots& Get() { return process::ProcessWide<Roots>(); }

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Absolute and normalised, without a trailing '/' (except for "/" itself).
std::string Absolute(const std::string& path) {
    std::string p = path;
    if (p.empty() || p[0] != '/') {
        char buf[4096];
        std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
        p = cwd + "/" + p;
    }
    std::string n = Normalize(p).value_or("/");
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    return n;
}

std::string DefaultContent() {
    if (std::string env = Env("QV3_CONTENT_DIR"); !env.empty())
        return env;
    return QV3_DEFAULT_CONTENT_DIR;
}

std::string DefaultData() {
    if (std::string env = Env("QV3_DATA_DIR"); !env.empty())
        return env;
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty())
        return xdg + "/qv3";
    return Env("HOME") + "/.local/share/qv3";
}

void FixLocked(Roots& r, const std::string& content, const std::string& data) {
    r.content = Absolute(content.empty() ? DefaultContent() : content);
    r.data = Absolute(data.empty() ? DefaultData() : data);
    r.fixed = true;
    r.sandboxReady = false;
}

} // namespace

std::string ContentDir() {
    Roots& r = Get();
    std::lock_guard lock(r.mutex);
    if (!r.fixed)
        FixLocked(r, "", "");
    return r.content;
}

std::string DataDir() {
    Roots& r = Get();
    std::unique_lock lock(r.mutex);
    if (!r.fixed)
        FixLocked(r, "", "");
    const std::string data = r.data;
    if (r.sandboxReady)
        return data;
    for (const char* sub : {"/Documents", "/Library/Caches", "/Library/Preferences", "/tmp"})
        MakeFolders(data + sub);
    r.sandboxReady = true;
    // The tasks may ask for the roots again: they run without the lock.
    std::vector<std::function<void()>> tasks = std::move(r.whenSandboxMade);
    r.whenSandboxMade.clear();
    lock.unlock();
    for (const std::function<void()>& task : tasks)
        task();
    return data;
}

std::string DataDirForReading() {
    Roots& r = Get();
    std::lock_guard lock(r.mutex);
    if (!r.fixed)
        FixLocked(r, "", "");
    return r.data;
}

void WhenSandboxMade(std::function<void()> task) {
    Roots& r = Get();
    std::unique_lock lock(r.mutex);
    if (!r.sandboxReady) {
        r.whenSandboxMade.push_back(std::move(task));
        return;
    }
    lock.unlock();
    task();
}

std::string DocumentsDir() {
    return DataDir() + "/Documents";
}

std::string CachesDir() {
    return DataDir() + "/Library/Caches";
}

std::string TempDir() {
    return DataDir() + "/tmp";
}

bool SetRoots(const std::string& content, const std::string& data) {
    Roots& r = Get();
    std::lock_guard lock(r.mutex);
    if (r.fixed)
        return false;
    FixLocked(r, content, data);
    return true;
}

namespace testing {
namespace {

// The scratch folders this process made. Never destroyed: the folders are
// removed after every static destructor has run, and those may still write
// into them.
struct Scratch {
    std::mutex mutex;
    pid_t owner = ::getpid();
    std::vector<std::string> folders;
};

Scratch& TheScratch() {
    static Scratch* scratch = new Scratch;
    return *scratch;
}

// The processes this one started that have not been waited for.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return children;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        std::string stat;
        std::getline(std::ifstream("/proc/" + std::string(entry->d_name) + "/stat"), stat);
        const size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid())
            children.push_back(pid);
    }
    ::closedir(proc);
    return children;
}

// The web engine's network and page processes end only after this one, and
// until then they write into the data folder's caches (the network process
// opens its stores there as it starts): they are ended and waited for, a
// second at most, before the folders go.
void EndChildren() {
    const std::vector<pid_t> children = Children();
    for (const pid_t child : children)
        ::kill(child, SIGTERM);
    for (const pid_t child : children) {
        int waited = 0;
        while (::waitpid(child, nullptr, WNOHANG) == 0 && waited++ < 100)
            ::usleep(10000);
    }
}

// At the very end of the process. A child forked by a death test inherits
// its parent's list, and the parent's folders stay. A library's thread still
// running (the web engine's, compiling a page's filters) may write into a
// folder while it goes: the removal is tried again, for a second at most.
[[gnu::destructor]] void RemoveScratchFolders() {
    Scratch& s = TheScratch();
    std::lock_guard lock(s.mutex);
    if (s.owner != ::getpid() || s.folders.empty())
        return;
    EndChildren();
    for (const std::string& folder : s.folders)
        for (int tries = 0; tries < 100 && !RemoveTree(folder) && Stat(folder).exists; ++tries)
            ::usleep(10000);
}

} // namespace

std::string MakeScratchFolder(const std::string& prefix) {
    const std::string tmp = Env("TMPDIR");
    std::string pattern = (tmp.empty() ? std::string("/tmp") : tmp) + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    Scratch& s = TheScratch();
    std::lock_guard lock(s.mutex);
    if (s.owner != ::getpid()) { // a forked child starts its own list
        s.owner = ::getpid();
        s.folders.clear();
    }
    s.folders.push_back(pattern);
    return pattern;
}

void ForceRoots(const std::string& content, const std::string& data) {
    Roots& r = Get();
    std::lock_guard lock(r.mutex);
    FixLocked(r, content, data);
}

void ForgetRoots() {
    Roots& r = Get();
    std::lock_guard lock(r.mutex);
    r.fixed = false;
    r.sandboxReady = false;
}

} // namespace testing
} // namespace hostkit::fs
