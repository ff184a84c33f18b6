#pragma once

#include "hostkit/fs/Fs.h"

#include <functional>
#include <string>
#include <vector>

// The archive files' writer: one background thread that writes files in the
// order they were handed over, each through a temporary file and a rename, so
// a reader never sees half a file and the later of two writes to one path
// wins.
namespace hostkit::archive {

// Queues the write and returns at once; done (if any) runs on the writer
// thread with the outcome.
void WriteFileLater(std::string path, std::vector<uint8_t> bytes,
                    std::function<void(fs::Status)> done = {});
// Queues the write behind the earlier ones and waits for its outcome.
fs::Status WriteFileNow(std::string path, std::vector<uint8_t> bytes);
// Waits until every write queued so far has been made.
void Flush();

} // namespace hostkit::archive
