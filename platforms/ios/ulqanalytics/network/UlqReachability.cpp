/*
 * Turns the system's reachability flags into a status of none, Wi-Fi or cellular, and that status
 * into a network type name. A factory wraps a host or address reference; each query then reads the
 * flags afresh, so no status is cached between calls. For cellular, the radio technology reported
 * by the carrier picks the generation.
 */
#include "platforms/ios/ulqanalytics/network/UlqReachability.h"

#include <netinet/in.h>

#include "hostkit/device/Carrier.h"
#include "hostkit/net/Net.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"

namespace ulqanalytics {

namespace {

constexpr uint32_t kTransient = 0x1, kReachable = 0x2, kConnectionRequired = 0x4, kOnTraffic = 0x8,
                   kIntervention = 0x10, kOnDemand = 0x20, kLocal = 0x10000, kDirect = 0x20000,
                   kCellular = 0x40000;

// Writes a letter for a set bit and a dash for a clear one, so 0x40002 is logged as "WR -------"
// after the prefix.
void logFlags(uint32_t flags) {
    auto bit = [flags](uint32_t mask, char letter) { return (flags & mask) ? letter : '-'; };
    std::string line = "Reachability Flag Status: ";
    line += bit(kCellular, 'W');
    line += bit(kReachable, 'R');
    line += ' ';
    for (auto [mask, letter] : {std::pair{kTransient, 't'}, {kConnectionRequired, 'c'}, {kOnTraffic, 'C'},
                                {kIntervention, 'i'}, {kOnDemand, 'D'}, {kLocal, 'l'}, {kDirect, 'd'}})
        line += bit(mask, letter);
    line += " networkStatusForFlags\n";
    ulqLog(line);
}

} // namespace

std::unique_ptr<UlqReachability> UlqReachability::reachabilityWithHostName(const std::string& host) {
    std::unique_ptr<hostkit::net::Reachability> reference = hostkit::net::Reachability::ForHost(host);
    return reference ? std::unique_ptr<UlqReachability>(new UlqReachability(std::move(reference))) : nullptr;
}

// The all-zero IPv4 address names no particular host, so the query is about general connectivity
// and not one server. Returns null when no reference can be made.
std::unique_ptr<UlqReachability> UlqReachability::reachabilityForInternetConnection() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    std::unique_ptr<hostkit::net::Reachability> reference =
        hostkit::net::Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&address));
    return reference ? std::unique_ptr<UlqReachability>(new UlqReachability(std::move(reference))) : nullptr;
}

UlqReachability::UlqReachability(std::unique_ptr<hostkit::net::Reachability> reference)
    : mReference(std::move(reference)) {}

UlqReachability::~UlqReachability() = default;

UlqReachability::Status UlqReachability::networkStatusForFlags(uint32_t flags) {
    logFlags(flags);
    if (!(flags & kReachable))
        return NotReachable;
    // Cellular is tested before the connection bits, so it is reported even when a connection is
    // still required.
    if (flags & kCellular)
        return ReachableViaWWAN;
    if (!(flags & kConnectionRequired))
        return ReachableViaWiFi;
    // A connection that comes up on demand or on traffic counts as Wi-Fi unless the user must act:
    // 0x26 passes, 0x36 does not.
    if ((flags & (kOnDemand | kOnTraffic)) && !(flags & kIntervention))
        return ReachableViaWiFi;
    return NotReachable;
}

UlqReachability::Status UlqReachability::currentReachabilityStatus() const {
    uint32_t flags = 0;
    // A failed flag read is reported as not reachable, so callers cannot tell it from being
    // offline.
    if (!mReference || !mReference->GetFlags(flags))
        return NotReachable;
    return networkStatusForFlags(flags);
}

bool UlqReachability::connectionRequired() const {
    uint32_t flags = 0;
    return mReference && mReference->GetFlags(flags) && (flags & kConnectionRequired);
}

std::string UlqReachability::currentNetowrkType() const {
    switch (currentReachabilityStatus()) {
    case ReachableViaWiFi: return "Wifi";
    case NotReachable: return "Unknown";
    case ReachableViaWWAN: break;
    }
    std::string tech;
    if (std::optional<hostkit::device::CarrierInfo> carrier = hostkit::device::Carrier(); carrier && carrier->radioTech)
        tech = *carrier->radioTech;
    const std::string prefix = "CTRadioAccessTechnology";
    // CTRadioAccessTechnologyLTE becomes LTE and yields 4G; an absent or unlisted technology ends
    // as Mobile.
    if (tech.rfind(prefix, 0) == 0)
        tech = tech.substr(prefix.size());
    if (tech == "LTE")
        return "4G";
    for (const char* t : {"CDMAEVDORev0", "CDMAEVDORevA", "CDMAEVDORevB", "WCDMA", "HSDPA", "HSUPA"})
        if (tech == t)
            return "3G";
    for (const char* t : {"CDMA1x", "GPRS", "Edge", "eHRPD"})
        if (tech == t)
            return "2G";
    return "Mobile";
}

} // namespace ulqanalytics
