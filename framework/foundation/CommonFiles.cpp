// File functions: each forwards to the process-wide file driver.

#include "framework/foundation/Common.h"

#include "framework/platform/ios/IFileDriver.h"

namespace Vilo {

// The driver pointer is used without a test, here and in the functions below.
std::string GetAppDataFolder() { return gFileDriver->GetSaveDataPath(); }
std::string GetCurDir() { return gFileDriver->GetCurPath(); }
bool FileExists(const std::string& path, bool* isFolder) { return gFileDriver->FileExists(path, isFolder); }
bool MkDir(const std::string& path) { return gFileDriver->MakeFolders(path); }
bool Deltree(const std::string& path) { return gFileDriver->DeleteTree(path); }
// A path with a colon in second place ignores the data folder, and one starting with a separator
// keeps just the folder's drive prefix.
std::string GetAppFullPath(const std::string& path) { return GetPathFrom(path, gFileDriver->GetLoadDataPath()); }

} // namespace Vilo
