#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/network/TarvelNetworkConnectionHandle.h"

#include "hostkit/value/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class TarvelOperationalTelemetryDispatch;

// Network status values.
enum TarvelNetworkStatus : int {
    TARVEL_NETWORK_UNKNOWN = 0,
    TARVEL_NETWORK_NONE = 1,
    TARVEL_NETWORK_DEAD = 2,
    TARVEL_NETWORK_OK = 3,
};

// The SDK's network component, registered under "com.qo.tarvel.network". It
// posts TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE, with itself as sender,
// whenever its status changes.
class TarvelNetwork : public TarvelComponent {
public:
    // The registered network component, or null (then the status is unknown).
    static std::shared_ptr<TarvelNetwork> getComponent();
    // The status's name; "<unknown enum value>" outside 0 to 3.
    static std::string stringFromTarvelNetworkStatus(int status);
    // The system HTTP proxy, "host" or "host:port"; nothing without one.
    static std::optional<std::string> systemHttpProxy();

    // URL query functions. Keys and values are percent-encoded with the
    // unreserved set, so no value can add a parameter. A dictionary's values
    // are texts, arrays (one pair per element) or numbers.
    static std::optional<std::string> generateParameterString(const hostkit::Dict& parameters);
    static std::optional<std::string> generateURL(const std::string& base, const hostkit::Dict& parameters);
    // {"url", "base_url", "anchor", "params"}; nothing for an empty URL.
    static std::optional<hostkit::Dict> parseURL(const std::string& url);
    // Values stay encoded: each is percent-encoded again with the query set.
    static std::map<std::string, std::string> parseParameterString(const std::string& query);

    virtual TarvelNetworkStatus getNetworkStatus() = 0;
    virtual std::optional<std::string> getHttpProxy() { return systemHttpProxy(); }

    // Sending. A component that carries no transfers fails each request at
    // once with 1002 (no network).
    virtual TarvelNetworkConnectionHandleRef sendRequest(TarvelHttpRequestRef request,
                                                         TarvelNetworkConnectionHandle::Callback completion,
                                                         std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch);
    TarvelNetworkConnectionHandleRef sendRequest(TarvelHttpRequestRef request, TarvelNetworkConnectionHandle::Callback completion);
    TarvelNetworkConnectionHandleRef sendGetRequest(const std::string& url, TarvelNetworkConnectionHandle::Callback completion);
    TarvelNetworkConnectionHandleRef sendPostRequest(const std::string& url, const std::string& data,
                                                     TarvelNetworkConnectionHandle::Callback completion);
    TarvelNetworkConnectionHandleRef sendDeleteRequest(const std::string& url,
                                                       TarvelNetworkConnectionHandle::Callback completion);
    virtual void forceRedetectNetworkStatus() {}
    virtual bool isNetworkWifi() { return false; }
};
