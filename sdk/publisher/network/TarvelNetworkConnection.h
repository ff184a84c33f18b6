#pragma once

#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetworkConnectionHandle.h"

#include "hostkit/net/Net.h"
#include "hostkit/runloop/RunLoop.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

class TarvelNetworkImpl;
class TarvelOperationalTelemetryDispatch;

// One HTTP transfer of the SDK's platform half, bound to the network
// thread's run loop: the body in memory or streamed into a file, failures
// mapped onto the SDK's codes, callbacks, waiting, cancelling, the verbose
// request log and one telemetry event.
class TarvelNetworkConnection : public TarvelNetworkConnectionHandle,
                                public TarvelLogSource,
                                public std::enable_shared_from_this<TarvelNetworkConnection> {
public:
    // Bodies held in memory may not pass this (1004).
    static constexpr int64_t MAX_MEMORY_BODY = 1048576;
    // A download writes its buffer to the file once it holds more than this.
    static constexpr size_t FILE_FLUSH_BYTES = 65535;

    TarvelNetworkConnection(std::shared_ptr<TarvelNetworkImpl> manager, TarvelHttpRequestRef request,
                            std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch = nullptr);
    ~TarvelNetworkConnection() override;

    // Starts the transfer on the loop (its thread runs every event).
    virtual void runOnRunLoop(hostkit::runloop::RunLoop& runLoop);
    void wait() override;
    void cancel() override;
    // What the service calls when the application is suspended.
    virtual void cancelForAppSuspend();

    TarvelHttpRequestRef request() override { return m_request; }
    std::shared_ptr<TarvelHttpResponse> response() override { return m_response; }
    Callback headerCallback() override;
    void setHeaderCallback(Callback callback) override;
    Callback progressCallback() override;
    void setProgressCallback(Callback callback) override;
    Callback completionCallback() override;
    void setCompletionCallback(Callback callback) override;

    std::string description();
    const std::string& loggingId() const { return m_loggingId; }
    // The log level of the line a failure writes: warn, unless the one who
    // made the connection reports the failure itself (a reachability check
    // on a device without network).
    void setFailureLogLevel(int64_t level) { m_failureLogLevel = level; }
    std::string getLogSourceTitle() override { return "Network"; }

    // Platform events (on the loop's thread), and the service's direct
    // failure of a request it does not start (on the caller's thread).
    void didReceiveResponse(const hostkit::net::Response& response);
    void didReceiveData(std::span<const uint8_t> bytes);
    void didFinishLoading();
    void didFailWithError(const hostkit::net::Error& error);
    void didFailWithError(TarvelErrorRef error);

protected:
    virtual void finish();

private:
    void start();
    void onTimeout();
    void onCancel();
    void error(TarvelErrorRef error);
    void finishWithError(TarvelErrorRef error);
    bool download();
    bool writeBuffer();
    void closeFile();
    void logRequest();
    void logCommunication();
    std::string prepareRequestLog();
    void logOperationalTelemetryResponse();
    bool isCompleted();

    TarvelHttpRequestRef m_request;
    std::shared_ptr<TarvelHttpResponseImpl> m_response = std::make_shared<TarvelHttpResponseImpl>();
    std::mutex m_callbackMutex;
    Callback m_headerCallback;
    Callback m_progressCallback;
    Callback m_completionCallback;
    std::shared_ptr<TarvelNetworkImpl> m_manager;
    std::optional<hostkit::net::Transfer> m_connection;
    hostkit::runloop::RunLoop* m_runLoop = nullptr;
    FILE* m_file = nullptr;
    std::string m_tempPath;
    hostkit::runloop::TimerId m_timeoutTimer = 0;
    std::mutex m_completionMutex;
    std::condition_variable m_completion;
    std::string m_loggingId;
    std::string m_requestDataForLog;
    std::optional<uint64_t> m_connectionStartTimestamp;
    std::shared_ptr<TarvelOperationalTelemetryDispatch> m_otDispatch;
    std::atomic<int64_t> m_failureLogLevel{TARVEL_LOG_WARN};
};
