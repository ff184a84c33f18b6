#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hostkit::net {
class Reachability;
}

// Whether the internet is reachable and through what kind of network, from
// the platform's reachability flags and the radio technology of the carrier.
namespace ulqanalytics {

class UlqReachability {
public:
    enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    // Nothing when the platform cannot make the reference.
    static std::unique_ptr<UlqReachability> reachabilityWithHostName(const std::string& host);
    static std::unique_ptr<UlqReachability> reachabilityForInternetConnection();
    ~UlqReachability();

    Status currentReachabilityStatus() const;
    bool connectionRequired() const;
    // "Wifi", "4G", "3G", "2G", "Mobile" or "Unknown".
    std::string currentNetowrkType() const;

    // The status the flags give (and the log line of each evaluation).
    static Status networkStatusForFlags(uint32_t flags);

private:
    explicit UlqReachability(std::unique_ptr<hostkit::net::Reachability> reference);
    std::unique_ptr<hostkit::net::Reachability> mReference;
};

} // namespace ulqanalytics
