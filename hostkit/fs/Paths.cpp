#include "hostkit/fs/Fs.h"

#include <sys/stat.h>

#include <strings.h>

#include <vector>

namespace hostkit::fs {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The name in dir equal to name ignoring ASCII case, when there is one.
std::optional<std::string> FindIgnoringCase(const std::string& dir, const std::string& name) {
    std::unique_ptr<Folder> folder = Folder::Open(dir);
    if (!folder)
        return std::nullopt;
    while (std::optional<std::string> entry = folder->Next()) {
        if (*entry != "." && *entry != ".." && strcasecmp(entry->c_str(), name.c_str()) == 0)
            return entry;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> Normalize(std::string_view specPath) {
    if (specPath.find('\0') != std::string_view::npos)
        return std::nullopt;
    const bool absolute = !specPath.empty() && (specPath[0] == '/' || specPath[0] == '\\');
    const bool trailing = !specPath.empty() && (specPath.back() == '/' || specPath.back() == '\\');
    // The steps are appended as they come; ".." cuts the output back to the
    // separator before its last step.
    std::string out = absolute ? "/" : "";
    out.reserve(specPath.size() + 1);
    const size_t top = out.size();
    int steps = 0;
    size_t start = 0;
    while (start <= specPath.size()) {
        size_t end = start;
        while (end < specPath.size() && specPath[end] != '/' && specPath[end] != '\\')
            ++end;
        const std::string_view step = specPath.substr(start, end - start);
        if (step == "..") {
            if (steps == 0)
                return std::nullopt;
            const size_t cut = out.rfind('/');
            out.resize(cut == std::string::npos || cut < top ? top : cut);
            --steps;
        } else if (!step.empty() && step != ".") {
            if (steps++ > 0)
                out += '/';
            out += step;
        }
        start = end + 1;
    }
    if (trailing && steps > 0)
        out += '/';
    return out;
}

namespace {

std::string RootDir(Root root) {
    return root == Root::Content ? ContentDir() : DataDir();
}

// UnderRoot against the root's folder, base.
std::optional<std::string> Under(std::string_view path, std::string base) {
    std::optional<std::string> normal = Normalize(path);
    if (!normal)
        return std::nullopt;
    const std::string_view given = *normal;
    if (given.empty())
        return base;
    if (given[0] != '/')
        return base.append("/").append(given);
    // An absolute path is the root itself or lies below it.
    if (!given.starts_with(base))
        return std::nullopt;
    if (given.size() == base.size() || (given.size() == base.size() + 1 && given.back() == '/'))
        return base;
    if (given[base.size()] != '/')
        return std::nullopt;
    return normal;
}

} // namespace

std::optional<std::string> UnderRoot(std::string_view path, Root root) {
    return Under(path, RootDir(root));
}

std::optional<std::string> Resolve(std::string_view path, Root root) {
    const std::string base = RootDir(root);
    std::optional<std::string> exact = Under(path, base);
    if (!exact || *exact == base || Exists(*exact))
        return exact;
    const std::string rel = exact->substr(base.size() + 1);

    // Walk the steps, matching each missing one against the names present;
    // from the first step with no match on, the rest is kept as given.
    std::string out = base;
    size_t start = 0;
    bool matching = true;
    while (start < rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos)
            end = rel.size();
        std::string step = rel.substr(start, end - start);
        if (matching && !Exists(out + "/" + step)) {
            if (std::optional<std::string> found = FindIgnoringCase(out, step))
                step = *found;
            else
                matching = false;
        }
        out += "/" + step;
        start = end + 1;
    }
    if (rel.back() == '/')
        out += '/';
    return out;
}

} // namespace hostkit::fs
