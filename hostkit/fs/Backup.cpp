/*
 * Stores the backup mark as a one-byte attribute on the file itself, where its absence means
 * included.
 */
#include "hostkit/fs/Fs.h"

#include <cerrno>

#include <sys/xattr.h>

namespace hostkit::fs {
namespace {
constexpr const char* kAttribute = "user.qv3.excludedFromBackup";
}

Status SetExcludedFromBackup(const std::string& path, bool excluded) {
    if (excluded)
        return {::setxattr(path.c_str(), kAttribute, "1", 1, 0) == 0 ? 0 : errno};
    // ENODATA means the file carried no mark, which is already the state asked for.
    if (::removexattr(path.c_str(), kAttribute) == 0 || errno == ENODATA)
        return {Stat(path).exists ? 0 : ENOENT};
    return {errno};
}

bool IsExcludedFromBackup(const std::string& path) {
    char value = 0;
    // A longer value does not fit the one byte and reads as not excluded.
    return ::getxattr(path.c_str(), kAttribute, &value, 1) == 1 && value == '1';
}

} // namespace hostkit::fs
