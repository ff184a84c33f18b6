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
    // Ends the network thread after failing every queued connection. On the
    // network thread itself (the last reference dropped by its own work) it
    // cannot wait for the thread: it stops the thread's loop and lets the
    // thread end by itself once the work in hand returns.
    void stopWork();

private:
    // What the service shares with its network thread: the thread's loop
    // while it runs and the signal of its end. The thread holds it too, so
    // that it can end after the service is gone. The generation tells the
    // thread of each start from a thread let go to end by itself.
    struct ThreadState {
        std::mutex mutex;
        std::condition_variable exit;
        hostkit::runloop::RunLoop* runLoop = nullptr;
        std::thread::id threadId;
        unsigned generation = 0;
        bool stopRequested = false;
        bool done = false;
    };

    void mainWork();
    // The network thread's last step: unless a stop on the thread itself let
    // it go (another generation runs now), the loop is unpublished and the
    // end signalled.
    static void endThread(ThreadState& state, unsigned generation);
    hostkit::runloop::RunLoop* runLoop();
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
    const std::shared_ptr<ThreadState> m_thread = std::make_shared<ThreadState>();
    std::unique_ptr<TarvelNetworkReachability> m_reachability;
    std::atomic<TarvelNetworkStatus> m_status{TARVEL_NETWORK_UNKNOWN};
    hostkit::runloop::TimerId m_timer = 0;
    std::shared_ptr<TarvelNetworkConnection> m_detectionConnection;
    bool m_quiting = false;
    unsigned m_pingIndex = 0;
    int32_t m_networkDetectionState = 0;
    hostkit::notify::Token m_reachabilityToken = 0;
};
