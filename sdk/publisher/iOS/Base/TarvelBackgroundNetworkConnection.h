#pragma once

#include "sdk/publisher/network/TarvelNetworkConnection.h"

#include <cstdint>

// A connection that keeps running while the application is in the
// background: suspension leaves it alone, and it holds a platform background
// task from its start to its end, whose expiry cancels it.
class TarvelBackgroundNetworkConnection : public TarvelNetworkConnection {
public:
    static constexpr uint64_t INVALID_BACKGROUND_TASK = 0;

    TarvelBackgroundNetworkConnection(std::shared_ptr<TarvelNetworkImpl> manager, TarvelHttpRequestRef request,
                                      std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch = nullptr);

    void runOnRunLoop(hostkit::runloop::RunLoop& runLoop) override;
    void cancelForAppSuspend() override;

protected:
    void finish() override;

private:
    std::mutex m_taskMutex;
    uint64_t m_backgroundTask = INVALID_BACKGROUND_TASK;
};
