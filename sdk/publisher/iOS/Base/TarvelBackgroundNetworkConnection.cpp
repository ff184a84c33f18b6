/*
 * Wraps a network connection's run in a platform background task. runOnRunLoop begins the task
 * before the base class starts work, and finish ends it after the base class is done, so the task
 * covers the whole run.
 */
#include "sdk/publisher/iOS/Base/TarvelBackgroundNetworkConnection.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/app/App.h"

namespace {
// The host's task table is not thread-safe: the SDK's begins and ends, which
// come from the sender's and the network thread, pass one at a time.
std::mutex gHostTasks;
} // namespace

TarvelBackgroundNetworkConnection::TarvelBackgroundNetworkConnection(std::shared_ptr<TarvelNetworkImpl> manager,
                                                                     TarvelHttpRequestRef request,
                                                                     std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch)
    : TarvelNetworkConnection(std::move(manager), std::move(request), std::move(dispatch)) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
}

void TarvelBackgroundNetworkConnection::runOnRunLoop(hostkit::runloop::RunLoop& runLoop) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    // Weak, so a pending expiry callback does not keep a finished connection alive.
    std::weak_ptr<TarvelNetworkConnection> weak = shared_from_this();
    {
        // Both locks are held until the id is stored, so a finish on another thread cannot miss
        // it. Where both are needed, the host lock comes first.
        std::lock_guard hostLock(gHostTasks);
        std::lock_guard lock(m_taskMutex);
        m_backgroundTask = hostkit::app::BeginBackgroundTask([weak] {
            if (auto self = weak.lock())
                self->cancel();
        });
    }
    TarvelNetworkConnection::runOnRunLoop(runLoop);
}

void TarvelBackgroundNetworkConnection::cancelForAppSuspend() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
}

void TarvelBackgroundNetworkConnection::finish() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    TarvelNetworkConnection::finish();
    uint64_t task;
    {
        // Taking the id and clearing it in one locked step means a repeated finish finds the
        // invalid value and does not end the task twice.
        std::lock_guard lock(m_taskMutex);
        task = m_backgroundTask;
        m_backgroundTask = INVALID_BACKGROUND_TASK;
    }
    if (task != INVALID_BACKGROUND_TASK) {
        std::lock_guard hostLock(gHostTasks);
        hostkit::app::EndBackgroundTask(task);
    }
}
