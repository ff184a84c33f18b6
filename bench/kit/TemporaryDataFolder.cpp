// Every benchmark runs on a fresh temporary data folder, never the user's.
// The folder is named in QV3_DATA_DIR before the program's static start-up:
// the service SDKs' registrars fix the data folder before main, so a
// benchmark that named it later wrote its players, keychain and caches into
// the user's own folder. A folder the caller names is kept; the one made
// here is a scratch folder, removed when the program ends.

#include <cstdlib>
#include <string>

#include "hostkit/fs/Fs.h"

namespace {

[[gnu::constructor(101)]] void UseTemporaryDataFolder() {
    if (const char* named = std::getenv("QV3_DATA_DIR"); named != nullptr && *named != '\0')
        return;
    const std::string folder = hostkit::fs::testing::MakeScratchFolder("qv3-bench");
    if (!folder.empty())
        setenv("QV3_DATA_DIR", folder.c_str(), 1);
}

} // namespace
