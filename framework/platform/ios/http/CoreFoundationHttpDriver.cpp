#include "framework/platform/ios/http/CoreFoundationHttpDriver.h"

#include "framework/platform/ios/http/CoreFoundationHttpTransaction.h"

#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"

#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <nlohmann/json.hpp>

namespace Vilo {

namespace {

constexpr uint32_t kReachable = 0x2;
constexpr uint32_t kConnectionRequired = 0x4;
constexpr uint32_t kConnectionOnTraffic = 0x8;
constexpr uint32_t kInterventionRequired = 0x10;
constexpr uint32_t kIsWWAN = 0x40000;

void Print(const char* text) {
    hostkit::log::Write(hostkit::log::Stream::Out, text);
}

} // namespace

IHttpDriver* IHttpDriver::CreateHttpDriver(ViloAppBase*) {
    return new CoreFoundationHttpDriver();
}

CoreFoundationHttpDriver::CoreFoundationHttpDriver() {
    StartReachabilityMonitoring();
}

CoreFoundationHttpDriver::~CoreFoundationHttpDriver() {
    EndReachabilityMonitoring();
}

void CoreFoundationHttpDriver::StartReachabilityMonitoring() {
    sockaddr_in zero{};
    zero.sin_family = AF_INET;
    std::unique_ptr<hostkit::net::Reachability> r =
        hostkit::net::Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&zero));
    if (!r)
        return;
    if (!r->SetCallback([this](uint32_t flags) { ReachabilityChanged(flags); })
        || !r->Schedule(hostkit::runloop::RunLoop::Current(), hostkit::runloop::Mode::Default))
        return;
    mReachability = std::move(r);
    uint32_t flags = 0;
    if (mReachability->GetFlags(flags))
        ReachabilityChanged(flags);
}

void CoreFoundationHttpDriver::EndReachabilityMonitoring() {
    if (mReachability)
        mReachability->Unschedule();
    mReachability.reset();
}

int CoreFoundationHttpDriver::StatusForFlags(uint32_t flags) {
    int status = 0;
    if (flags & kReachable) {
        if (!(flags & kConnectionRequired))
            status = 2;
        if ((flags & kConnectionOnTraffic) && !(flags & kInterventionRequired))
            status = 2;
        if (flags & kIsWWAN)
            status = 1;
    }
    return status;
}

void CoreFoundationHttpDriver::ReachabilityChanged(uint32_t flags) {
    const uint32_t status = static_cast<uint32_t>(StatusForFlags(flags));
    if (status == mNetworkStatus)
        return;
    mNetworkStatus = status;
    const std::set<INetworkStatusListener*> listeners = mListeners; // a listener may remove itself
    for (INetworkStatusListener* l : listeners)
        if (mListeners.count(l))
            l->NetworkStatusChanged(static_cast<int>(status));
}

IHttpTransaction* CoreFoundationHttpDriver::CreateHttpTransaction(const std::string& method, const std::string& url) {
    return new CoreFoundationHttpTransaction(method, url);
}

void CoreFoundationHttpDriver::AddNetworkStatusListener(INetworkStatusListener* listener) {
    if (!listener)
        return;
    mListeners.insert(listener);
    listener->NetworkStatusChanged(static_cast<int>(mNetworkStatus));
}

void CoreFoundationHttpDriver::RemoveNetworkStatusListener(INetworkStatusListener* listener) {
    mListeners.erase(listener);
}

// The host has no routing messages for link-layer addresses: the address is
// the setting "device.linkAddress" (six bytes), else the interface lookup
// fails as it would without "en0". The address itself is never printed.
std::string CoreFoundationHttpDriver::GetPrimaryMACAddress() {
    const std::optional<nlohmann::json> setting = hostkit::settings::Find("device.linkAddress");
    if (setting && setting->is_array() && setting->size() == 6) {
        unsigned b[6];
        for (size_t i = 0; i < 6; ++i) {
            const nlohmann::json& v = (*setting)[i];
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 255)
                return {};
            b[i] = v.get<unsigned>();
        }
        char text[18];
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
        return text;
    }
    if (if_nametoindex("en0") == 0) {
        Print("Error: if_nametoindex error\n");
        return {};
    }
    Print("Error: sysctl, take 1\n");
    return {};
}

} // namespace Vilo
