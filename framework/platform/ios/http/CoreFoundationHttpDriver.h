#pragma once

#include "framework/platform/ios/http/IHttpDriver.h"

#include "hostkit/net/Net.h"

#include <cstdint>
#include <memory>
#include <set>

namespace Vilo {

// Transactions over the host's HTTP engine, and the network status from a
// reachability monitor on the run loop the driver was made on.
class CoreFoundationHttpDriver final : public IHttpDriver {
public:
    CoreFoundationHttpDriver();
    ~CoreFoundationHttpDriver() override;

    void Update() override {}
    IHttpTransaction* CreateHttpTransaction(const std::string& method, const std::string& url) override;
    int GetNetworkStatus() override { return static_cast<int>(mNetworkStatus); }
    void AddNetworkStatusListener(INetworkStatusListener* listener) override;
    void RemoveNetworkStatusListener(INetworkStatusListener* listener) override;
    std::string GetPrimaryMACAddress() override;

    // The status the reachability flags stand for.
    static int StatusForFlags(uint32_t flags);

private:
    void StartReachabilityMonitoring();
    void EndReachabilityMonitoring();
    void ReachabilityChanged(uint32_t flags);

    uint32_t mNetworkStatus = 3;
    std::set<INetworkStatusListener*> mListeners;
    std::unique_ptr<hostkit::net::Reachability> mReachability;
};

} // namespace Vilo
