/*
 * Supplies the parts of Platform that need no per-system code: time, private files, digests and
 * key texts. The file calls check the name with isSafePrivateName first, and only then ask the
 * derived class for the path through privateFilePath.
 */
#include "platforms/common/ulqcentralservices/src/platform.h"

#include <cmath>

#include "hostkit/clock/Clock.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/fs/Fs.h"

namespace ulqcentralservices {

std::string stringStoreKeyToString(StringStoreKey key) {
    static const char* const kTexts[] = {"*init",  "*destroy",      "AnalyticsID", "RevID", "UserID",
                                         "IdentityPin", "PreloadConfig", "UnderAge",    "Teen",  "PreExistingUnderAge",
                                         "LocationISOCode"};
    const auto index = int32_t(key);
    if (index < 0 || index >= int32_t(std::size(kTexts))) return {};
    return kTexts[index];
}

std::string md5Bytes(const Platform& platform, size_t count, const uint8_t* bytes) {
    static const uint8_t kNothing = 0;
    uint8_t digest[16];
    // An empty vector may return a null data pointer, so a static byte is passed to keep null from
    // md5.
    platform.md5(count, bytes ? bytes : &kNothing, digest);
    return hostkit::crypto::Hex(digest);
}

std::string md5Bytes(const Platform& platform, const std::vector<uint8_t>& bytes) {
    return md5Bytes(platform, bytes.size(), bytes.data());
}

std::string md5String(const Platform& platform, const std::string& text) {
    return md5Bytes(platform, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
}

bool isSafePrivateName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Each step between slashes is compared whole: "a/../b" is refused, while "a..b" passes. The
    // loop ends once start passes the end of the name.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

int64_t Platform::unixTimeSec() const { return int64_t(std::floor(hostkit::clock::WallSeconds())); }

int64_t Platform::unixTimeMilliSec() const { return int64_t(std::floor(hostkit::clock::WallSeconds() * 1000.0)); }

int64_t Platform::steadyTS() const {
    const auto timebase = hostkit::clock::TicksTimebase();
    // The product is taken in 128 bits because ticks times numer can exceed 64 bits. With a
    // timebase of 125/3, 24 ticks give 1000 ns.
    return int64_t((unsigned __int128)hostkit::clock::Ticks() * timebase.numer / timebase.denom);
}

void Platform::writePrivateData(const std::string& name, size_t count, const uint8_t* bytes) {
    // A null pointer is accepted only with a count of 0, which asks for an empty file.
    if (!isSafePrivateName(name) || (count > 0 && !bytes)) return;
    const std::string path = privateFilePath(name);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) checkPrivateDirectoryExists(path.substr(0, slash), true);
    hostkit::fs::WriteFileAtomic(path, std::span<const uint8_t>(bytes, count));
}

bool Platform::readPrivateData(const std::string& name, std::vector<uint8_t>& out, size_t* count) {
    if (count) *count = 0;
    if (!isSafePrivateName(name)) return false;
    auto bytes = hostkit::fs::ReadFile(privateFilePath(name));
    if (!bytes) return false;
    out.insert(out.end(), bytes->begin(), bytes->end());
    // Counts this file's bytes only; out may be longer, since it keeps what it held before.
    if (count) *count = bytes->size();
    return true;
}

} // namespace ulqcentralservices
