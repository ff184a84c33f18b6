#include "sdk/publisher/network/TarvelNetworkImpl.h"

#include "sdk/publisher/iOS/Base/TarvelBackgroundNetworkConnection.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetworkConnection.h"

#include "hostkit/settings/Settings.h"

#include <cstdlib>
#include <vector>

namespace {

// Every network service that started its thread. When the process exits
// while one still runs, its thread is stopped before the static objects its
// completions reach (the core, the log, the file roots) are destroyed. The
// registry itself is never destroyed, so the exit handler can still use it.
struct LiveNetworks {
    std::mutex mutex;
    std::vector<std::weak_ptr<TarvelNetworkImpl>> networks;
};

LiveNetworks& Live() {
    static LiveNetworks* live = new LiveNetworks;
    return *live;
}

void StopLiveNetworksAtExit() {
    std::vector<std::shared_ptr<TarvelNetworkImpl>> running;
    {
        LiveNetworks& live = Live();
        std::lock_guard lock(live.mutex);
        for (const std::weak_ptr<TarvelNetworkImpl>& network : live.networks)
            if (std::shared_ptr<TarvelNetworkImpl> held = network.lock())
                running.push_back(std::move(held));
        live.networks.clear();
    }
    for (const std::shared_ptr<TarvelNetworkImpl>& network : running)
        network->stopWork();
}

void Register(std::weak_ptr<TarvelNetworkImpl> network) {
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(StopLiveNetworksAtExit); });
    LiveNetworks& live = Live();
    std::lock_guard lock(live.mutex);
    std::erase_if(live.networks, [](const std::weak_ptr<TarvelNetworkImpl>& n) { return n.expired(); });
    live.networks.push_back(std::move(network));
}

std::string Setting(const char* key) {
    return hostkit::settings::Get(key, std::string());
}

} // namespace

TarvelNetworkImpl::TarvelNetworkImpl() : m_reachability(TarvelNetworkReachability::reachabilityForInternetConnection()) {}

TarvelNetworkImpl::~TarvelNetworkImpl() {
    stopWork();
}

void TarvelNetworkImpl::startWork() {
    std::lock_guard lock(m_lock);
    if (m_primaryThread.joinable() || m_quiting)
        return;
    m_reachabilityToken = hostkit::notify::Center::Default().Observe(
        TARVEL_NOTIFICATION_NETWORK_REACHABILITY_CHANGED, m_reachability.get(),
        [this](const hostkit::notify::Note&) { onNetworkReachabilityChange(); });
    if (m_reachability)
        m_reachability->startNotifier();
    detect(true);
    Register(weak_from_this());
    unsigned generation;
    {
        std::lock_guard exit(m_thread->mutex);
        generation = ++m_thread->generation;
    }
    // After mainWork the service may be gone: the last step reaches only the
    // shared state.
    m_primaryThread = std::thread([this, state = m_thread, generation] {
        mainWork();
        endThread(*state, generation);
    });
}

void TarvelNetworkImpl::mainWork() {
    hostkit::runloop::RunLoop& loop = hostkit::runloop::RunLoop::Current();
    bool stopped;
    {
        std::lock_guard lock(m_lock);
        {
            std::lock_guard exit(m_thread->mutex);
            m_thread->runLoop = &loop;
            m_thread->threadId = std::this_thread::get_id();
            stopped = m_thread->stopRequested;
        }
        for (const auto& connection : m_queue)
            connection->runOnRunLoop(loop);
    }
    // Posted work keeps the loop serving until exitEvent stops it (a stop
    // that came before the loop was published ends it at once).
    if (!stopped)
        loop.Run();
}

void TarvelNetworkImpl::endThread(ThreadState& state, unsigned generation) {
    std::lock_guard exit(state.mutex);
    if (state.generation != generation)
        return;
    state.runLoop = nullptr;
    state.threadId = {};
    state.done = true;
    state.exit.notify_all();
}

hostkit::runloop::RunLoop* TarvelNetworkImpl::runLoop() {
    std::lock_guard exit(m_thread->mutex);
    return m_thread->runLoop;
}

void TarvelNetworkImpl::stopWork() {
    std::unique_lock lock(m_lock);
    m_quiting = true;
    m_detectionConnection.reset();
    stopPing();
    if (m_reachability && m_reachabilityToken)
        m_reachability->stopNotifier();
    if (m_reachabilityToken)
        hostkit::notify::Center::Default().Remove(m_reachabilityToken);
    m_reachabilityToken = 0;
    if (m_primaryThread.joinable()) {
        // Every connection still queued fails with 1005, background ones too,
        // so each completion runs once before the thread ends.
        const std::list<std::shared_ptr<TarvelNetworkConnection>> queued = m_queue;
        for (const auto& connection : queued)
            connection->cancel();
        if (m_primaryThread.get_id() == std::this_thread::get_id()) {
            // The cancellations ran here and then. The loop ends once the
            // work in hand returns to it; the thread ends by itself then,
            // as a thread of a generation that no longer runs.
            std::lock_guard exit(m_thread->mutex);
            if (m_thread->runLoop)
                m_thread->runLoop->Stop();
            m_thread->runLoop = nullptr;
            m_thread->threadId = {};
            ++m_thread->generation;
            m_primaryThread.detach();
        } else {
            {
                std::lock_guard exit(m_thread->mutex);
                m_thread->stopRequested = true;
                if (m_thread->runLoop)
                    m_thread->runLoop->Post([state = m_thread] {
                        // exitEvent: runs after the work posted before it.
                        std::lock_guard exit(state->mutex);
                        if (state->runLoop)
                            state->runLoop->Stop();
                    });
            }
            lock.unlock();
            {
                std::unique_lock exit(m_thread->mutex);
                m_thread->exit.wait(exit, [this] { return m_thread->done; });
            }
            m_primaryThread.join();
            lock.lock();
            m_primaryThread = std::thread();
            std::lock_guard exit(m_thread->mutex);
            m_thread->stopRequested = m_thread->done = false;
        }
    }
    m_queue.clear();
    m_status = TARVEL_NETWORK_UNKNOWN;
    m_quiting = false;
}

bool TarvelNetworkImpl::isNetworkThread() {
    std::lock_guard exit(m_thread->mutex);
    return m_thread->runLoop && std::this_thread::get_id() == m_thread->threadId;
}

bool TarvelNetworkImpl::performOnNetworkThread(std::function<void()> fn) {
    std::lock_guard exit(m_thread->mutex);
    if (!m_thread->runLoop)
        return false;
    m_thread->runLoop->Post(std::move(fn));
    return true;
}

bool TarvelNetworkImpl::hasRunningThread() {
    std::lock_guard lock(m_lock);
    return m_primaryThread.joinable();
}

size_t TarvelNetworkImpl::queuedConnections() {
    std::lock_guard lock(m_lock);
    return m_queue.size();
}

void TarvelNetworkImpl::setStatus(TarvelNetworkStatus status) {
    const TarvelNetworkStatus old = m_status.load();
    TarvelLog::getComponent().writeSource(TARVEL_LOG_INFO, *this, "Status change %s -> %s",
                                          stringFromTarvelNetworkStatus(old).c_str(),
                                          stringFromTarvelNetworkStatus(status).c_str());
    if (old == status)
        return;
    m_status = status;
    hostkit::notify::Center::Default().Post(TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE, static_cast<TarvelNetwork*>(this));
}

void TarvelNetworkImpl::detect(bool force) {
    if (m_quiting)
        return;
    if (m_detectionConnection) {
        if (!force)
            return; // the running check stands
        std::shared_ptr<TarvelNetworkConnection> superseded = std::move(m_detectionConnection);
        superseded->cancel();
    }
    stopPing();
    TarvelNetworkRouteStatus route = TARVEL_ROUTE_NONE;
    if (m_reachability) {
        m_reachability->check();
        route = m_reachability->status();
    }
    const TarvelNetworkStatus status = m_status.load();
    if (route != TARVEL_ROUTE_NONE) {
        if (status != TARVEL_NETWORK_DEAD)
            setStatus(TARVEL_NETWORK_OK); // presumed until the check says otherwise
        m_networkDetectionState = 1;
    } else {
        if (status == TARVEL_NETWORK_UNKNOWN)
            setStatus(TARVEL_NETWORK_NONE);
        m_networkDetectionState = 2;
    }
    verifyReachability(Setting("tarvel.network.primaryCheckUrl"), 5);
}

void TarvelNetworkImpl::verifyReachability(const std::string& url, double timeout) {
    TarvelHttpRequestRef request = TarvelHttpRequest::requestWithURL(url);
    request->setMethod(TARVEL_HTTP_HEAD);
    request->setTimeout(timeout);
    auto connection = std::make_shared<TarvelNetworkConnection>(shared_from_this(), request);
    // The check's failure is its answer, written by onReachabilityVerification.
    connection->setFailureLogLevel(TARVEL_LOG_DEBUG);
    m_detectionConnection = connection;
    std::weak_ptr<TarvelNetworkImpl> weak = shared_from_this();
    connection->setCompletionCallback([weak](TarvelNetworkConnectionHandle& handle) {
        auto self = weak.lock();
        if (!self)
            return;
        TarvelLog::getComponent().writeTitle(TARVEL_LOG_INFO, "TarvelNetwork", "verifyReachability completed; callback triggered");
        self->onReachabilityVerification(static_cast<TarvelNetworkConnection&>(handle));
    });
    m_queue.push_front(connection);
    if (hostkit::runloop::RunLoop* loop = runLoop())
        connection->runOnRunLoop(*loop);
}

void TarvelNetworkImpl::onReachabilityVerification(TarvelNetworkConnection& connection) {
    std::lock_guard lock(m_lock);
    TarvelLog& log = TarvelLog::getComponent();
    const TarvelErrorRef error = connection.response()->error();
    const bool current = m_detectionConnection.get() == &connection;
    if (!error) {
        // Only the current check counts: a superseded one must not set ok
        // and drop the check that replaced it.
        if (!current)
            return;
        log.writeSource(TARVEL_LOG_DEBUG, *this, "network verified reachable");
        setStatus(TARVEL_NETWORK_OK);
        m_detectionConnection.reset();
        return;
    }
    if (m_quiting) {
        log.writeSource(TARVEL_LOG_DEBUG, *this, "Network detection ping cancelled at shutdown, ignore it");
        return;
    }
    if (!current)
        return;
    m_detectionConnection.reset();
    log.writeSource(TARVEL_LOG_DEBUG, *this, "network verified unreachable, ERROR %s for detection state %d",
                    error->description().c_str(), m_networkDetectionState);
    if (error->domain() == "TarvelError" && error->code() == TarvelError::CANCELLED)
        log.writeSource(TARVEL_LOG_WARN, *this, "Network detection verification connection get cancelled for unknown reason");
    switch (m_networkDetectionState) {
    case 1:
        m_networkDetectionState = 3;
        verifyReachability(Setting("tarvel.network.secondaryCheckUrl"), 30);
        break;
    case 2:
        setStatus(TARVEL_NETWORK_NONE);
        break;
    case 3:
        m_networkDetectionState = 4;
        if (m_status.load() != TARVEL_NETWORK_DEAD) {
            setStatus(TARVEL_NETWORK_DEAD);
            m_pingIndex = 0;
        }
        startPing();
        break;
    case 4:
        ++m_pingIndex;
        startPing();
        break;
    default:
        break;
    }
}

void TarvelNetworkImpl::startPing() {
    if (m_pingIndex > 3)
        m_pingIndex = 3;
    std::weak_ptr<TarvelNetworkImpl> weak = shared_from_this();
    m_timer = hostkit::runloop::RunLoop::Main().AddTimer(PING_INTERVAL[m_pingIndex] * 1000, 0, [weak] {
        if (auto self = weak.lock())
            self->onTimer();
    });
}

void TarvelNetworkImpl::stopPing() {
    if (m_timer)
        hostkit::runloop::RunLoop::Main().Invalidate(m_timer);
    m_timer = 0;
}

void TarvelNetworkImpl::onTimer() {
    std::lock_guard lock(m_lock);
    stopPing();
    verifyReachability(Setting("tarvel.network.primaryCheckUrl"), 30);
}

void TarvelNetworkImpl::onNetworkReachabilityChange() {
    TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this, "Network reachability changed!");
    std::lock_guard lock(m_lock);
    detect(false);
}

TarvelNetworkConnectionHandleRef TarvelNetworkImpl::sendRequest(TarvelHttpRequestRef request,
                                                                TarvelNetworkConnectionHandle::Callback completion,
                                                                std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch) {
    std::shared_ptr<TarvelNetworkConnection> connection =
        request->runInBackground()
            ? std::make_shared<TarvelBackgroundNetworkConnection>(shared_from_this(), request, dispatch)
            : std::make_shared<TarvelNetworkConnection>(shared_from_this(), request, dispatch);
    connection->setCompletionCallback(std::move(completion));
    const TarvelNetworkStatus status = m_status.load();
    if (status == TARVEL_NETWORK_OK) {
        {
            std::lock_guard lock(m_lock);
            if (!m_quiting) {
                m_queue.push_back(connection);
                if (hostkit::runloop::RunLoop* loop = runLoop())
                    connection->runOnRunLoop(*loop);
                return connection;
            }
        }
        // A stop is in progress: the request is neither queued nor started.
        connection->didFailWithError(TarvelError::errorWithErrorCode(TarvelError::CANCELLED, "%s", "Network service is stopping"));
        return connection;
    }
    connection->didFailWithError(TarvelError::errorWithErrorCode(TarvelError::NO_NETWORK, "No network connection, network status %s",
                                                                 stringFromTarvelNetworkStatus(status).c_str()));
    return connection;
}

void TarvelNetworkImpl::removeConnection(const std::shared_ptr<TarvelNetworkConnection>& connection) {
    std::lock_guard lock(m_lock);
    m_queue.remove(connection);
}

void TarvelNetworkImpl::suspend() {
    std::lock_guard lock(m_lock);
    if (!m_primaryThread.joinable()) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_WARN, *this, "Network suspend() called without running primaryThread.");
        return;
    }
    stopPing();
    const std::list<std::shared_ptr<TarvelNetworkConnection>> queued = m_queue;
    for (const auto& connection : queued)
        connection->cancelForAppSuspend();
}

void TarvelNetworkImpl::resume() {
    std::lock_guard lock(m_lock);
    detect(true);
}

void TarvelNetworkImpl::forceRedetectNetworkStatus() {
    std::lock_guard lock(m_lock);
    detect(true);
}

bool TarvelNetworkImpl::isNetworkWifi() {
    std::lock_guard lock(m_lock);
    if (!m_reachability)
        return false;
    m_reachability->check();
    return m_reachability->status() == TARVEL_ROUTE_WIFI;
}
