#include "hostkit/device/Device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <limits>
#include <mutex>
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

std::optional<std::string> IdentifierForVendor() {
    std::string idfv = settings::Get("device.idfv", "");
    if (!idfv.empty())
        return idfv;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string path = fs::DataDir() + "/Library/idfv";
    if (std::optional<fs::Bytes> kept = fs::ReadFile(path); kept && kept->size() == 36)
        return std::string(kept->begin(), kept->end());
    const std::optional<std::string> uuid = crypto::NewUuid();
    if (!uuid)
        return std::nullopt;
    fs::MakeFolders(fs::DataDir() + "/Library");
    if (!fs::WriteFileAtomic(path, {reinterpret_cast<const uint8_t*>(uuid->data()), uuid->size()}).ok())
        return std::nullopt;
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
