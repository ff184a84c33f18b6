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
    std::vector<std::string_view> steps;
    size_t start = 0;
    while (start <= specPath.size()) {
        size_t end = specPath.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = specPath.size();
        std::string_view step = specPath.substr(start, end - start);
        if (step == "..") {
            if (steps.empty())
                return std::nullopt;
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i)
            out += '/';
        out += steps[i];
    }
    if (trailing && !steps.empty())
        out += '/';
    return out;
}

std::optional<std::string> Resolve(std::string_view path, Root root) {
    std::optional<std::string> normal = Normalize(path);
    if (!normal)
        return std::nullopt;
    const std::string base = root == Root::Content ? ContentDir() : DataDir();
    std::string rel = *normal;
    if (!rel.empty() && rel[0] == '/') {
        if (rel == base || rel == base + "/")
            rel.clear();
        else if (rel.compare(0, base.size() + 1, base + "/") == 0)
            rel.erase(0, base.size() + 1);
        else
            return std::nullopt;
    }
    const std::string exact = rel.empty() ? base : base + "/" + rel;
    if (rel.empty() || Exists(exact))
        return exact;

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
