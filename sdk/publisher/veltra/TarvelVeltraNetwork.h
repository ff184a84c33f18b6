#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/iOS/Base/TarvelError.h"

#include "hostkit/value/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A backend request for a path of the backend, with an HTTP method code (0
// GET, 2 POST, 3 a method with a JSON body). Sending calls the preparation
// callback, which must call send(); without one the request sends itself.
class TarvelVeltraRequest {
public:
    using Prepare = std::function<void(TarvelVeltraRequest& request)>;

    TarvelVeltraRequest(std::string api, int method, Prepare prepare)
        : m_api(std::move(api)), m_method(method), m_prepare(std::move(prepare)) {}

    const std::string& api() const { return m_api; }
    int method() const { return m_method; }
    // The text put in front of the path to form the URL.
    void setBaseUrl(std::string baseUrl) { m_baseUrl = std::move(baseUrl); }
    const std::string& baseUrl() const { return m_baseUrl; }

    // Called by the backend network when the request is due: runs the
    // preparation callback (or sends at once), handing the transfer to sender.
    void start(std::function<void(TarvelVeltraRequest&)> sender);
    // Hands the prepared request to the network's sender.
    void send();

private:
    std::string m_api;
    int m_method;
    Prepare m_prepare;
    std::string m_baseUrl;
    std::function<void(TarvelVeltraRequest&)> m_sender;
};

// What a finished backend request answers.
class TarvelVeltraResponse {
public:
    virtual ~TarvelVeltraResponse() = default;
    virtual TarvelErrorRef error() = 0;
    // The parsed JSON reply, or nothing.
    virtual std::optional<hostkit::Value> jsonData() = 0;
};

class TarvelVeltraNetworkConnection {
public:
    virtual ~TarvelVeltraNetworkConnection() = default;
    virtual std::shared_ptr<TarvelVeltraResponse> response() = 0;
};

// The backend network, registered under "com.qo.tarvel.veltranetwork": sends
// a request once the backend environment has its data, and calls the
// completion once with the finished connection.
class TarvelVeltraNetwork : public TarvelComponent {
public:
    static std::shared_ptr<TarvelVeltraNetwork> getComponent();

    virtual void sendRequest(std::shared_ptr<TarvelVeltraRequest> request,
                             std::function<void(TarvelVeltraNetworkConnection& connection)> completion) = 0;
};
