#pragma once

#include <optional>
#include <string>

// Where a page may go: file:// addresses inside the folder it was loaded
// from, and web hosts as hostkit's HTTP layer allows them (loopback only
// while "net.loopbackOnly" is on, the default; none while "net.offline" is).
namespace hostkit::web {

struct Refusal {
    int code = 0;
    std::string description;
};

class Sandbox {
public:
    // The folder of a file:// page (or of a file:// base address ending in
    // "/"); any other address allows no files.
    void AllowFolderOf(const std::string& url);
    // A base address: a file:// one names its folder.
    void AllowFolder(const std::string& baseURL);
    // Why the page may not go to the address; nothing when it may.
    std::optional<Refusal> Check(const std::string& url) const;
    // The allowed folder as the page's address names it (its links not
    // followed), ending in "/": the page's own file loads stay under it.
    const std::string& AddressFolder() const { return mAddressFolder; }

private:
    std::string mFolder;        // canonical, ending in "/"; empty: no files
    std::string mAddressFolder; // as written
};

// The path a file:// address names, decoded; nothing for another address
// or one that does not decode.
std::optional<std::string> FilePath(const std::string& url);

} // namespace hostkit::web
