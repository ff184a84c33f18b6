#include "framework/platform/ios/bridges/ViloDevice.h"

#include "framework/platform/ios/bridges/Detail.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "hostkit/crypto/Crypto.h"
#include "hostkit/device/Device.h"
#include "hostkit/net/Net.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

// The model code once computed; -1 before.
std::atomic<int> gDeviceModel{-1};

constexpr uint32_t kReachable = 0x2;
constexpr uint32_t kConnectionRequired = 0x4;
constexpr uint32_t kTransientConnection = 0x1;

template <size_t N>
int Lookup(const std::pair<const char*, int> (&table)[N], const std::string& key, int other) {
    for (const auto& [name, number] : table)
        if (key == name) return number;
    return other;
}

} // namespace

ViloDevice& ViloDevice::sharedInstance() {
    static ViloDevice* instance = nullptr;
    static std::mutex lock;
    if (instance == nullptr) {
        std::lock_guard<std::mutex> hold(lock);
        if (instance == nullptr) instance = new ViloDevice;
    }
    return *instance;
}

bool ViloDevice::connectedToNetwork() {
    sockaddr_in zero{};
    zero.sin_family = AF_INET;
    uint32_t flags = 0;
    {
        auto reachability = hostkit::net::Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&zero));
        if (reachability == nullptr || !reachability->GetFlags(flags)) return false;
    }
    hostkit::net::Request probe;
    // The public page whose connection tells that the network carries traffic.
    probe.url = hostkit::settings::Get("device.probePage", "http://www.example.com/");
    probe.reloadIgnoringCache = true;
    probe.totalTimeoutMs = 20000;
    const bool connectionMade = hostkit::net::FetchAsync(std::move(probe), [](const hostkit::net::FetchResult&) {}).Active();
    const bool reachable = ((flags & kReachable) != 0 && (flags & kConnectionRequired) == 0) ||
                           (flags & kTransientConnection) != 0;
    return reachable && connectionMade;
}

int ViloDevice::DeviceModelOf(const std::string& machine) {
    static const std::pair<const char*, int> kModels[] = {
        {"iPod1,1", 0},   {"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPod2,1", 3},  {"iPod3,1", 4},   {"iPhone2,1", 5},
        {"iPad1,1", 6},   {"iPhone3,1", 7}, {"iPod4,1", 8},   {"iPhone4,1", 9}, {"iPad2,1", 12}, {"i386", 13}};
    return Lookup(kModels, machine, 14);
}

int ViloDevice::SystemVersionOf(const std::string& version) {
    static const std::pair<const char*, int> kVersions[] = {
        {"3.1.3", 0}, {"3.2", 1}, {"3.2.1", 2}, {"3.2.2", 3}, {"4.0", 4}, {"4.0.1", 5},
        {"4.0.2", 6}, {"4.1", 7}, {"4.2", 8},   {"4.3", 9},   {"5.0", 10}};
    return Lookup(kVersions, version, 11);
}

int ViloDevice::getDeviceModel() {
    int model = gDeviceModel.load();
    if (model < 0) {
        model = DeviceModelOf(hostkit::device::Machine());
        gDeviceModel.store(model);
    }
    return model;
}

int ViloDevice::getSystemVersion() { return SystemVersionOf(hostkit::device::SystemVersion()); }

std::string ViloDevice::getDeviceUDID() {
    const std::string vendor = GetIdentifierForVendor();
    return vendor.empty() ? hostkit::crypto::NewUuid().value_or("") : vendor;
}

std::string GetIdentifierForVendor() {
    static std::string identifier;
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    if (identifier.empty()) identifier = hostkit::device::IdentifierForVendor().value_or("");
    return identifier;
}

namespace bridges::detail {
void ForgetDeviceModel() { gDeviceModel.store(-1); }
} // namespace bridges::detail

std::string NSProcessInfoOperatingSystemVersionString() { return hostkit::device::OSVersionString(); }

} // namespace Vilo
