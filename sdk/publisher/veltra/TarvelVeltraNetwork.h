#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/iOS/Base/TarvelError.h"
#include "sdk/publisher/iOS/Base/TarvelHttpRequest.h"
#include "sdk/publisher/iOS/Base/TarvelHttpResponse.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetworkConnectionHandle.h"
#include "sdk/publisher/network/TarvelOperationalTelemetryDispatch.h"

#include "hostkit/value/Value.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class TarvelVeltraNetworkConnection;

// A request to a backend service: base URL, API path, the caller's URL
// parameters and, for POST and PUT, a JSON body. The common headers are fixed
// when it is made; the URL is built when it is sent.
class TarvelVeltraRequest : public TarvelLogSource {
public:
    using Prepare = std::function<void(TarvelVeltraRequest& request)>;
    using Parameters = std::map<std::string, std::string>;

    // The prepare callback (optional) runs before the request is built and
    // must end by calling send(); without one the request sends itself.
    TarvelVeltraRequest(std::string api, int method, Prepare prepare);

    TarvelHttpRequestRef httpRequest() const { return m_httpRequest; }
    const std::string& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(std::string baseUrl) { m_baseUrl = std::move(baseUrl); }
    const std::string& api() const { return m_api; }
    void setApi(std::string api) { m_api = std::move(api); }
    const Parameters& urlParameters() const { return m_urlParameters; }
    void setUrlParameters(Parameters parameters) { m_urlParameters = std::move(parameters); }
    const std::optional<hostkit::Value>& jsonData() const { return m_jsonData; }
    void setJsonData(std::optional<hostkit::Value> body) { m_jsonData = std::move(body); }
    int method() const { return m_httpRequest->method(); }

    void prepare(const std::shared_ptr<TarvelVeltraNetworkConnection>& connection);
    // Sends through the connection that carries the request, if it still exists.
    void send();
    // Sets the HTTP request's URL and body; an error when base URL or path is empty.
    TarvelErrorRef build();

    std::string getLogSourceTitle() override { return "VeltraRequest"; }

private:
    TarvelHttpRequestRef m_httpRequest;
    std::string m_baseUrl;
    std::string m_api;
    Parameters m_urlParameters;
    std::optional<hostkit::Value> m_jsonData;
    Prepare m_prepareRequestCallback;
    std::weak_ptr<TarvelVeltraNetworkConnection> m_connection;
};

// What a finished backend request answers.
class TarvelVeltraResponse {
public:
    virtual ~TarvelVeltraResponse() = default;
    virtual std::shared_ptr<TarvelHttpResponse> httpResponse() = 0;
    virtual bool isCompleted() = 0;
    // The parse error, else the transport error, else none.
    virtual TarvelErrorRef error() = 0;
    // The reply object (a dictionary), or nothing.
    virtual std::optional<hostkit::Value> jsonData() = 0;
};

class TarvelVeltraResponseImpl : public TarvelVeltraResponse {
public:
    std::shared_ptr<TarvelHttpResponse> httpResponse() override;
    void setHttpResponse(std::shared_ptr<TarvelHttpResponse> response);
    bool isCompleted() override;
    TarvelErrorRef error() override;
    std::optional<hostkit::Value> jsonData() override;
    // Parses the reply once: an object is kept, a negative "resultCode" becomes
    // the error; anything else is error 1006.
    void parseData();

private:
    std::mutex m_mutex;
    std::shared_ptr<TarvelHttpResponse> m_httpResponse;
    TarvelErrorRef m_error;
    std::optional<hostkit::Value> m_jsonData;
};

// Feeds a backend request's result code into the SDK's operational telemetry.
class VeltraOperationalTelemetryDispatch : public TarvelOperationalTelemetryDispatch {
public:
    explicit VeltraOperationalTelemetryDispatch(std::weak_ptr<TarvelVeltraNetworkConnection> connection)
        : m_veltraConnection(std::move(connection)) {}
    void logEvent(const std::string& eventType, const TarvelEventDictionary& eventDictionary) override;
    std::shared_ptr<std::vector<TarvelOperationalTelemetryEventRef>> getEvents(const std::string& eventType) override;
    void setMaxEventCount(const std::string& eventType, int32_t count) override;
    int32_t getMaxEventCount(const std::string& eventType) override;
    std::shared_ptr<TarvelVeltraNetworkConnection> veltraConnection() const { return m_veltraConnection.lock(); }

private:
    std::weak_ptr<TarvelVeltraNetworkConnection> m_veltraConnection;
};

// One backend request in flight: its completion runs exactly once, with the
// reply or with the error that stopped it.
class TarvelVeltraNetworkConnection : public std::enable_shared_from_this<TarvelVeltraNetworkConnection>,
                                      public TarvelLogSource {
public:
    using Callback = std::function<void(TarvelVeltraNetworkConnection& connection)>;

    static std::shared_ptr<TarvelVeltraNetworkConnection> initWithRequest(std::shared_ptr<TarvelVeltraRequest> request,
                                                                         Callback completion);

    void start();
    void send();
    void errorPriorToSend(TarvelErrorRef error);
    void wait();
    void cancel();

    std::shared_ptr<TarvelVeltraRequest> request() const { return m_request; }
    std::shared_ptr<TarvelVeltraResponse> response() const { return m_response; }
    TarvelNetworkConnectionHandleRef networkHandle();
    void setHeaderCallback(Callback callback);
    void setProgressCallback(Callback callback);
    void parseDataFromNetworkHandle();

    std::string getLogSourceTitle() override { return "VeltraNetworkConnection"; }

private:
    TarvelVeltraNetworkConnection() = default;
    void complete();
    void updateNetworkHeaderHandler();
    void updateNetworkProgressHandler();
    void onNetworkCompletion(TarvelNetworkConnectionHandle& handle);

    std::mutex m_mutex;
    TarvelNetworkConnectionHandleRef m_networkHandle;
    // The thread inside send() until it has kept the handle (none otherwise).
    std::thread::id m_sendingThread;
    std::condition_variable m_handleKept;
    std::shared_ptr<TarvelVeltraRequest> m_request;
    std::shared_ptr<TarvelVeltraResponseImpl> m_response = std::make_shared<TarvelVeltraResponseImpl>();
    Callback m_headerCallback;
    Callback m_progressCallback;
    Callback m_completionCallback;
    std::shared_ptr<VeltraOperationalTelemetryDispatch> m_otDispatch;
    std::atomic<bool> m_completed{false};
};

// The backend request layer, registered under "com.qo.tarvel.veltranetwork".
class TarvelVeltraNetwork : public TarvelComponent {
public:
    using Completion = TarvelVeltraNetworkConnection::Callback;
    using Parameters = TarvelVeltraRequest::Parameters;

    static std::shared_ptr<TarvelVeltraNetwork> getComponent();

    // These three send at once, whether or not the environment has data.
    virtual std::shared_ptr<TarvelVeltraNetworkConnection> sendGetRequest(const std::string& baseUrl, const std::string& api,
                                                                          const Parameters& urlParameters,
                                                                          Completion completion) = 0;
    virtual std::shared_ptr<TarvelVeltraNetworkConnection> sendPostRequest(const std::string& baseUrl, const std::string& api,
                                                                           const Parameters& urlParameters,
                                                                           const hostkit::Value& jsonPostData,
                                                                           Completion completion) = 0;
    virtual std::shared_ptr<TarvelVeltraNetworkConnection> sendPostRequest(
        const std::string& baseUrl, const std::string& api, const std::map<std::string, std::string>& additionalHeaders,
        const Parameters& urlParameters, const hostkit::Value& jsonPostData, Completion completion) = 0;
    // Gated: waits until the environment has its data, or fails with the
    // reason it cannot get it.
    virtual void sendRequest(std::shared_ptr<TarvelVeltraRequest> request, Completion completion) = 0;
    virtual std::string getValidSessionId() = 0;
};
