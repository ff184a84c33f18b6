#pragma once

// Internal to the file layer: system calls behind its fault points.

#include <sys/types.h>

#include <string>

namespace hostkit::fs::posix {

// open(2) behind the "fs.open" fault point, retried on EINTR, close-on-exec;
// -1 with errno set on failure.
int Open(const std::string& path, int flags, mode_t mode = 0);

} // namespace hostkit::fs::posix
