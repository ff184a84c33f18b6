// Every benchmark runs on a fresh temporary data folder, never the user's.
// The folder is named in QV3_DATA_DIR before the program's static start-up:
// the service SDKs' registrars fix the data folder before main, so a
// benchmark that named it later wrote its players, keychain and caches into
// the user's own folder. A folder the caller names is kept.

#include <cstdlib>

namespace {

[[gnu::constructor(101)]] void UseTemporaryDataFolder() {
    if (const char* named = std::getenv("QV3_DATA_DIR"); named != nullptr && *named != '\0')
        return;
    char folder[] = "/tmp/qv3-bench-XXXXXX";
    if (mkdtemp(folder) != nullptr)
        setenv("QV3_DATA_DIR", folder, 1);
}

} // namespace
