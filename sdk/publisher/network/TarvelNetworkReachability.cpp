/*
 * Factory functions wrap a platform reachability handle, and the object built on it turns the
 * platform's flag bits into a route status. check() reads the flags on demand and stores the
 * result, while startNotifier() and stopNotifier() put the handle on a run loop and take it off
 * again. The two paths don't feed each other: a change only posts a notification, so a listener
 * has to call check() before status() shows the new route.
 */
#include "sdk/publisher/network/TarvelNetworkReachability.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/notify/Notify.h"
#include "hostkit/settings/Settings.h"

std::unique_ptr<TarvelNetworkReachability> TarvelNetworkReachability::reachabilityForInternetConnection() {
    return createReachabilityWithHostName(hostkit::settings::Get("tarvel.network.reachabilityHost", std::string("example.com")));
}

std::unique_ptr<TarvelNetworkReachability> TarvelNetworkReachability::reachabilityWithHostName(const std::string& host) {
    if (host.empty()) {
        TarvelLog::getComponent().writeTitle(TARVEL_LOG_ERROR, "Network", "Invalid hostname for reachability check");
        return nullptr;
    }
    return createReachabilityWithHostName(host);
}

std::unique_ptr<TarvelNetworkReachability> TarvelNetworkReachability::reachabilityWithAddress(const std::string& address) {
    if (address.empty()) {
        TarvelLog::getComponent().writeTitle(TARVEL_LOG_ERROR, "Network", "Invalid ip address for reachability check");
        return nullptr;
    }
    return createReachabilityWithAddress(address, false);
}

std::unique_ptr<TarvelNetworkReachability> TarvelNetworkReachability::createReachabilityWithHostName(const std::string& host) {
    std::unique_ptr<hostkit::net::Reachability> target = hostkit::net::Reachability::ForHost(host);
    // No object is built around a null handle, so callers must test the returned pointer even for
    // a non-empty host.
    if (!target)
        return nullptr;
    return std::unique_ptr<TarvelNetworkReachability>(new TarvelNetworkReachability(std::move(target)));
}

std::unique_ptr<TarvelNetworkReachability> TarvelNetworkReachability::createReachabilityWithAddress(const std::string&, bool) {
    return nullptr;
}

std::unique_ptr<TarvelNetworkReachability> TarvelNetworkReachability::reachabilityForLocalWiFi() {
    return nullptr;
}

TarvelNetworkReachability::TarvelNetworkReachability(std::unique_ptr<hostkit::net::Reachability> reachability)
    : m_reachabilityRef(std::move(reachability)) {}

// The scheduled callback holds a bare this, so the handle comes off the run loop before the
// members go. m_runloop is set only by startNotifier(), so an object that was never started is
// left alone.
TarvelNetworkReachability::~TarvelNetworkReachability() {
    if (m_reachabilityRef && m_runloop)
        m_reachabilityRef->Unschedule();
}

// A connection that still has to be made counts as a route if it comes up by itself (on traffic or
// on demand, with no intervention) or if IS_WWAN is set. So 0x2 gives WIFI, 0x6 gives NONE, 0xE
// gives WIFI, 0x1E gives NONE again and 0x40006 gives WWAN.
TarvelNetworkRouteStatus TarvelNetworkReachability::statusForFlags(uint32_t flags) {
    if (!(flags & REACHABLE))
        return TARVEL_ROUTE_NONE;
    if (flags & CONNECTION_REQUIRED) {
        const bool automatic = (flags & (CONNECTION_ON_TRAFFIC | CONNECTION_ON_DEMAND)) && !(flags & INTERVENTION_REQUIRED);
        if (!automatic && !(flags & IS_WWAN))
            return TARVEL_ROUTE_NONE;
    }
    return (flags & IS_WWAN) ? TARVEL_ROUTE_WWAN : TARVEL_ROUTE_WIFI;
}

void TarvelNetworkReachability::check() {
    TarvelLog& log = TarvelLog::getComponent();
    if (!m_reachabilityRef) {
        log.writeSource(TARVEL_LOG_ERROR, *this, "Network reacahbility check on invalid object");
        return;
    }
    // Cleared before the read, so a failed GetFlags() leaves NONE and not the result of an earlier
    // check.
    m_status = TARVEL_ROUTE_NONE;
    uint32_t flags = 0;
    if (!m_reachabilityRef->GetFlags(flags)) {
        log.writeSource(TARVEL_LOG_ERROR, *this, "Get reachability flag failed");
        return;
    }
    // A letter marks a set bit and a dash a clear one: 0x40002 prints "WR" followed by seven
    // dashes.
    auto bit = [flags](uint32_t mask, char letter) { return (flags & mask) ? letter : '-'; };
    log.writeSource(TARVEL_LOG_INFO, *this, "Reachability Flag Status: %c%c %c%c%c%c%c%c%c %s\n", bit(IS_WWAN, 'W'),
                    bit(REACHABLE, 'R'), bit(TRANSIENT_CONNECTION, 't'), bit(CONNECTION_REQUIRED, 'c'),
                    bit(CONNECTION_ON_TRAFFIC, 'C'), bit(INTERVENTION_REQUIRED, 'i'), bit(CONNECTION_ON_DEMAND, 'D'),
                    bit(IS_LOCAL_ADDRESS, 'l'), bit(IS_DIRECT, 'd'), m_isLocalWiFiReachability ? "localWifi" : "internet");
    m_status = statusForFlags(flags);
}

void TarvelNetworkReachability::startNotifier() {
    TarvelLog& log = TarvelLog::getComponent();
    if (!m_reachabilityRef) {
        log.writeSource(TARVEL_LOG_ERROR, *this, "Start network reacahbility notifier on invalid object");
        return;
    }
    // The flags handed to the callback are ignored, and the notification carries only this object
    // as its sender. The callback goes in before Schedule(), so the first change already finds it.
    if (!m_reachabilityRef->SetCallback([this](uint32_t) {
            hostkit::notify::Center::Default().Post(TARVEL_NOTIFICATION_NETWORK_REACHABILITY_CHANGED, this);
        })) {
        log.writeSource(TARVEL_LOG_ERROR, *this, "Cannot configure network reachability callback!");
        return;
    }
    // This is the calling thread's run loop. The pointer is kept even if Schedule() then fails, so
    // stopNotifier() and the destructor still unschedule in that case.
    m_runloop = &hostkit::runloop::RunLoop::Current();
    if (!m_reachabilityRef->Schedule(*m_runloop))
        log.writeSource(TARVEL_LOG_ERROR, *this, "Cannot schedule network reachability check on current run loop!");
}

void TarvelNetworkReachability::stopNotifier() {
    if (!m_reachabilityRef || !m_runloop) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_ERROR, *this, "Stop network reacahbility notifier on invalid object");
        return;
    }
    m_reachabilityRef->Unschedule();
}
