#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include "hostkit/net/Net.h"
#include "hostkit/runloop/RunLoop.h"

#include <cstdint>
#include <memory>
#include <string>

// Posted on the notification centre, with the reachability object as sender,
// when the system's route to a host changes.
inline constexpr char TARVEL_NOTIFICATION_NETWORK_REACHABILITY_CHANGED[] =
    "com.qo.tarvel.notification.networkReachbilityChanged";

// Route status of a reachability object.
enum TarvelNetworkRouteStatus : int32_t { TARVEL_ROUTE_NONE = 0, TARVEL_ROUTE_WWAN = 1, TARVEL_ROUTE_WIFI = 2 };

// The platform's reachability of a host name, turned into a route status
// and a notification on change.
class TarvelNetworkReachability : public TarvelLogSource {
public:
    // Flag bits of the platform.
    enum Flags : uint32_t {
        TRANSIENT_CONNECTION = 0x1,
        REACHABLE = 0x2,
        CONNECTION_REQUIRED = 0x4,
        CONNECTION_ON_TRAFFIC = 0x8,
        INTERVENTION_REQUIRED = 0x10,
        CONNECTION_ON_DEMAND = 0x20,
        IS_LOCAL_ADDRESS = 0x10000,
        IS_DIRECT = 0x20000,
        IS_WWAN = 0x40000,
    };

    // For the reachability host name (setting "tarvel.network.reachabilityHost").
    static std::unique_ptr<TarvelNetworkReachability> reachabilityForInternetConnection();
    static std::unique_ptr<TarvelNetworkReachability> reachabilityWithHostName(const std::string& host);
    static std::unique_ptr<TarvelNetworkReachability> reachabilityWithAddress(const std::string& address);
    static std::unique_ptr<TarvelNetworkReachability> createReachabilityWithHostName(const std::string& host);
    // Address-based and local Wi-Fi objects are not provided: null.
    static std::unique_ptr<TarvelNetworkReachability> createReachabilityWithAddress(const std::string& address,
                                                                                    bool forLocalWifi);
    static std::unique_ptr<TarvelNetworkReachability> reachabilityForLocalWiFi();
    // The route status the flags give an internet object.
    static TarvelNetworkRouteStatus statusForFlags(uint32_t flags);

    ~TarvelNetworkReachability() override;

    // Reads the flags into the status.
    void check();
    void startNotifier();
    void stopNotifier();
    TarvelNetworkRouteStatus status() const { return m_status; }
    std::string getLogSourceTitle() override { return "Network"; }

private:
    explicit TarvelNetworkReachability(std::unique_ptr<hostkit::net::Reachability> reachability);

    std::unique_ptr<hostkit::net::Reachability> m_reachabilityRef;
    bool m_isLocalWiFiReachability = false;
    hostkit::runloop::RunLoop* m_runloop = nullptr;
    TarvelNetworkRouteStatus m_status = TARVEL_ROUTE_NONE;
};
