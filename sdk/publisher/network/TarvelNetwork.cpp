#include "sdk/publisher/network/TarvelNetwork.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/network/TarvelNetworkConnection.h"

#include "hostkit/net/Net.h"

std::shared_ptr<TarvelNetwork> TarvelNetwork::getComponent() {
    return std::dynamic_pointer_cast<TarvelNetwork>(TarvelBase::getComponent("com.qo.tarvel.network"));
}

std::string TarvelNetwork::stringFromTarvelNetworkStatus(int status) {
    static const char* const kNames[] = {"TARVEL_NETWORK_UNKNOWN", "TARVEL_NETWORK_NONE", "TARVEL_NETWORK_DEAD",
                                         "TARVEL_NETWORK_OK"};
    return static_cast<unsigned>(status) < 4 ? kNames[status] : "<unknown enum value>";
}

std::optional<std::string> TarvelNetwork::systemHttpProxy() {
    std::optional<hostkit::net::Proxy> proxy = hostkit::net::SystemProxy();
    if (!proxy)
        return std::nullopt;
    return proxy->port ? proxy->host + ":" + std::to_string(*proxy->port) : proxy->host;
}

TarvelNetworkConnectionHandleRef TarvelNetwork::sendRequest(TarvelHttpRequestRef request,
                                                            TarvelNetworkConnectionHandle::Callback completion,
                                                            std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch) {
    auto connection = std::make_shared<TarvelNetworkConnection>(nullptr, std::move(request), std::move(dispatch));
    connection->setCompletionCallback(std::move(completion));
    connection->didFailWithError(TarvelError::errorWithErrorCode(TarvelError::NO_NETWORK, "No network connection, network status %s",
                                                                 stringFromTarvelNetworkStatus(getNetworkStatus()).c_str()));
    return connection;
}

TarvelNetworkConnectionHandleRef TarvelNetwork::sendRequest(TarvelHttpRequestRef request,
                                                            TarvelNetworkConnectionHandle::Callback completion) {
    return sendRequest(std::move(request), std::move(completion), nullptr);
}

TarvelNetworkConnectionHandleRef TarvelNetwork::sendGetRequest(const std::string& url,
                                                               TarvelNetworkConnectionHandle::Callback completion) {
    return sendRequest(TarvelHttpRequest::requestWithURL(url), std::move(completion));
}

TarvelNetworkConnectionHandleRef TarvelNetwork::sendPostRequest(const std::string& url, const std::string& data,
                                                                TarvelNetworkConnectionHandle::Callback completion) {
    TarvelHttpRequestRef request = TarvelHttpRequest::requestWithURL(url);
    request->setMethod(TARVEL_HTTP_POST);
    request->setData(data);
    return sendRequest(std::move(request), std::move(completion));
}

TarvelNetworkConnectionHandleRef TarvelNetwork::sendDeleteRequest(const std::string& url,
                                                                  TarvelNetworkConnectionHandle::Callback completion) {
    TarvelHttpRequestRef request = TarvelHttpRequest::requestWithURL(url);
    request->setMethod(TARVEL_HTTP_DELETE);
    return sendRequest(std::move(request), std::move(completion));
}
