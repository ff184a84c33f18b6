#include "hostkit/device/Device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <nlohmann/json.hpp>

#include "hostkit/crypto/Crypto.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"

namespace hostkit::device {

std::string Machine() { return settings::Get("device.machine", "iPad7,5"); }

std::string SystemVersion() { return settings::Get("device.systemVersion", "17.0"); }

std::string OSVersionString() {
    return settings::Get<std::string>("device.osVersionString", "Version " + SystemVersion());
}

int Idiom() { return settings::Get("screen.idiom", 1); }

std::string KernelRelease() {
    utsname name{};
    return uname(&name) == 0 ? std::string(name.release) : std::string();
}

std::string ModelName() { return settings::Get("device.model", "iPad"); }

double FoundationVersion() { return settings::Get("device.foundationVersion", 1953.1); }

bool SystemVersionAtLeast(int major, int minor) {
    int have[2] = {0, 0};
    const std::string version = SystemVersion();
    std::sscanf(version.c_str(), "%d.%d", &have[0], &have[1]);
    return have[0] != major ? have[0] > major : have[1] >= minor;
}

uint64_t MemoryBytes() {
    return static_cast<uint64_t>(
        settings::GetInRange<int64_t>("device.memory", int64_t(2) << 30, 1, std::numeric_limits<int64_t>::max()));
}

std::string CpuArch() { return settings::Get("device.arch", "arm64"); }

int Cores() { return settings::GetInRange("device.cores", 6, 1, 1024); }

std::optional<Gpu> DefaultGpu() {
    std::optional<nlohmann::json> set = settings::Find("device.gpu");
    if (!set)
        return Gpu{"Apple A10X GPU", true};
    if (!set->is_object())
        return std::nullopt;
    Gpu gpu;
    const auto name = set->find("name");
    if (name != set->end() && name->is_string())
        gpu.name = name->get<std::string>();
    const auto astc = set->find("astc");
    gpu.supportsAstc = astc != set->end() && astc->is_boolean() && astc->get<bool>();
    return gpu;
}

namespace {

// The vendor id is kept in the data folder, as the system keeps it per app.
// One asked for before the folder's sandbox was made (a library's static
// initialiser asks before the program has accepted its arguments) is held
// here and stored as the sandbox is made: a refused start writes nothing.
struct VendorId {
    std::mutex mutex;
    std::string data; // the data root the held id was handed out for
    std::string id;
};

VendorId& Vendor() {
    static VendorId* vendor = new VendorId; // asked for from static initialisers and destructors
    return *vendor;
}

std::string VendorIdPath(const std::string& data) { return data + "/Library/idfv"; }

bool StoreVendorId(const std::string& data, const std::string& id) {
    return fs::MakeFolders(data + "/Library") &&
           fs::WriteFileAtomic(VendorIdPath(data), {reinterpret_cast<const uint8_t*>(id.data()), id.size()}).ok();
}

// Stores the held id in the sandbox just made, unless the roots have moved
// to another data folder since it was handed out.
void StoreHeldVendorId() {
    VendorId& vendor = Vendor();
    std::lock_guard lock(vendor.mutex);
    const std::string data = fs::DataDir();
    if (!vendor.id.empty() && vendor.data == data && !fs::Stat(VendorIdPath(data)).exists)
        StoreVendorId(data, vendor.id);
    vendor.data.clear();
    vendor.id.clear();
}

} // namespace

std::optional<std::string> IdentifierForVendor() {
    std::string idfv = settings::Get("device.idfv", "");
    if (!idfv.empty())
        return idfv;
    VendorId& vendor = Vendor();
    std::unique_lock lock(vendor.mutex);
    const std::string data = fs::DataDirForReading();
    if (std::optional<fs::Bytes> kept = fs::ReadFile(VendorIdPath(data)); kept && kept->size() == 36)
        return std::string(kept->begin(), kept->end());
    if (!vendor.id.empty() && vendor.data == data)
        return vendor.id;
    const std::optional<std::string> uuid = crypto::NewUuid();
    if (!uuid)
        return std::nullopt;
    vendor.data = data;
    vendor.id = *uuid;
    lock.unlock();
    // At once when the sandbox is made already.
    fs::WhenSandboxMade(StoreHeldVendorId);
    return uuid;
}

uint64_t ResidentBytes() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        return 0;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

} // namespace hostkit::device
