#pragma once

#include "sdk/publisher/network/TarvelNetwork.h"
#include "sdk/publisher/network/TarvelNetworkReachability.h"

#include "hostkit/notify/Notify.h"
#include "hostkit/runloop/RunLoop.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class TarvelNetworkConnection;

// The SDK's gateway to HTTP: one network thread carries every transfer; the
// status is checked with HEAD requests to the configured endpoints (settings
// "tarvel.network.primaryCheckUrl" and "tarvel.network.secondaryCheckUrl"),
// probed again on a back-off while the network is unusable, and every change
// is posted.
class TarvelNetworkImpl : public TarvelNetwork, public TarvelLogSource, public std::enable_shared_from_this<TarvelNetworkImpl> {
public:
    // Seconds between the pings while the network is dead.
    static constexpr double PING_INTERVAL[] = {5, 10, 30, 60};

    TarvelNetworkImpl();
    ~TarvelNetworkImpl() override;

    std::string getComponentId() override { return "com.qo.tarvel.network"; }
    std::string getLogSourceTitle() override { return "Network"; }
    void setup() override { startWork(); }
    void cleanup() override { stopWork(); }
    void suspend() override;
    void resume() override;

    TarvelNetworkStatus getNetworkStatus() override { return m_status.load(); }
    using TarvelNetwork::sendRequest;
    TarvelNetworkConnectionHandleRef sendRequest(TarvelHttpRequestRef request, TarvelNetworkConnectionHandle::Callback completion,
                                                 std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch) override;
    void forceRedetectNetworkStatus() override;
    bool isNetworkWifi() override;

    // For connections: whether the caller is the network thread; runs fn
    // there (false when the thread does not run); drops a finished one.
    bool isNetworkThread();
    bool performOnNetworkThread(std::function<void()> fn);
    void removeConnection(const std::shared_ptr<TarvelNetworkConnection>& connection);
    // Whether the network thread runs; connections alive in the queue.
    bool hasRunningThread();
    size_t queuedConnections();

    void startWork();
    void stopWork();

private:
    void mainWork();
    void setStatus(TarvelNetworkStatus status);
    void detect(bool force);
    void verifyReachability(const std::string& url, double timeout);
    void onReachabilityVerification(TarvelNetworkConnection& connection);
    void startPing();
    void stopPing();
    void onTimer();
    void onNetworkReachabilityChange();

    std::recursive_mutex m_lock; // the service lock
    std::list<std::shared_ptr<TarvelNetworkConnection>> m_queue;
    std::thread m_primaryThread;
    std::thread::id m_primaryThreadId;
    hostkit::runloop::RunLoop* m_runLoop = nullptr;
    bool m_stopRequested = false;
    bool m_threadDone = false;
    std::mutex m_exitMutex;
    std::condition_variable m_exit;
    std::unique_ptr<TarvelNetworkReachability> m_reachability;
    std::atomic<TarvelNetworkStatus> m_status{TARVEL_NETWORK_UNKNOWN};
    hostkit::runloop::TimerId m_timer = 0;
    std::shared_ptr<TarvelNetworkConnection> m_detectionConnection;
    bool m_quiting = false;
    unsigned m_pingIndex = 0;
    int32_t m_networkDetectionState = 0;
    hostkit::notify::Token m_reachabilityToken = 0;
};
