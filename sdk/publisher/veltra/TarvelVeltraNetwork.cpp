#include "sdk/publisher/veltra/TarvelVeltraNetwork.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetwork.h"
#include "sdk/publisher/persistence/TarvelUtility.h"
#include "sdk/publisher/persistence/TarvelVeltraIdManager.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"

#include "hostkit/locale/Locale.h"

namespace {

bool NonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

std::shared_ptr<TarvelVeltraNetwork> TarvelVeltraNetwork::getComponent() {
    return std::dynamic_pointer_cast<TarvelVeltraNetwork>(TarvelBase::getComponent("com.qo.tarvel.veltranetwork"));
}

// Request

TarvelVeltraRequest::TarvelVeltraRequest(std::string api, int method, Prepare prepare)
    : m_httpRequest(std::make_shared<TarvelHttpRequest>()), m_api(std::move(api)),
      m_prepareRequestCallback(std::move(prepare)) {
    m_httpRequest->setMethod(method);
    std::map<std::string, std::string> headers{
        {"Content-Type", "application/json"}, {"SDK-VERSION", TARVEL_RELEASE_VERSION}, {"SDK-TYPE", "Tarvel"}};
    if (auto network = TarvelVeltraNetwork::getComponent())
        headers["QOM-SESSION"] = network->getValidSessionId();
    if (auto ids = TarvelVeltraIdManager::getComponent())
        if (std::optional<std::string> id = ids->getVeltraId(); NonEmpty(id))
            headers["QOM-USER-ID"] = *id;
    if (auto environment = TarvelVeltraEnvironment::getComponent())
        if (std::optional<std::string> sellId = environment->getSellId(); NonEmpty(sellId))
            headers["QO-SELL-ID"] = *sellId;
    m_httpRequest->setHeaders(headers);
}

void TarvelVeltraRequest::prepare(const std::shared_ptr<TarvelVeltraNetworkConnection>& connection) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    m_connection = connection;
    if (m_prepareRequestCallback)
        m_prepareRequestCallback(*this);
    else
        send();
}

void TarvelVeltraRequest::send() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    if (auto connection = m_connection.lock())
        connection->send();
}

TarvelErrorRef TarvelVeltraRequest::build() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    if (m_baseUrl.empty() || m_api.empty())
        return TarvelError::errorWithErrorCode(TarvelError::INVALID_ARGUMENT,
                                               "Invalid veltra request parameter (%s, %s) to build http request url",
                                               m_baseUrl.c_str(), m_api.c_str());
    hostkit::Dict parameters;
    auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value)
            parameters[key] = hostkit::Value(*value);
    };
    if (auto application = TarvelApplicationEnvironment::getComponent()) {
        put("appVer", application->getApplicationVersion());
        put("appLang", application->getShortApplicationLanguageCode());
        put("localization", application->getApplicationLanguageCode());
        const std::vector<std::string> languages = hostkit::locale::PreferredLanguages();
        put("deviceLanguage", languages.empty() ? std::nullopt : std::optional<std::string>(languages.front()));
        put("deviceLocale", application->getStandardDeviceLocale());
    }
    if (auto environment = TarvelVeltraEnvironment::getComponent())
        if (std::optional<std::string> hwId = environment->getQoHardwareId(); NonEmpty(hwId))
            parameters["hwId"] = hostkit::Value(*hwId);
    for (const auto& [key, value] : m_urlParameters)
        parameters[key] = hostkit::Value(value);
    m_httpRequest->setUrl(TarvelNetwork::generateURL(m_baseUrl + m_api, parameters).value_or(m_baseUrl + m_api));
    const int method = m_httpRequest->method();
    if ((method == TARVEL_HTTP_POST || method == TARVEL_HTTP_PUT) && m_jsonData)
        m_httpRequest->setData(TarvelUtility::convertObjectToJSONString(*m_jsonData).value_or(""));
    return nullptr;
}

// Response

std::shared_ptr<TarvelHttpResponse> TarvelVeltraResponseImpl::httpResponse() {
    std::lock_guard lock(m_mutex);
    return m_httpResponse;
}

void TarvelVeltraResponseImpl::setHttpResponse(std::shared_ptr<TarvelHttpResponse> response) {
    std::lock_guard lock(m_mutex);
    m_httpResponse = std::move(response);
}

bool TarvelVeltraResponseImpl::isCompleted() {
    std::lock_guard lock(m_mutex);
    return m_httpResponse && m_httpResponse->isCompleted();
}

TarvelErrorRef TarvelVeltraResponseImpl::error() {
    std::lock_guard lock(m_mutex);
    if (m_error)
        return m_error;
    return m_httpResponse ? m_httpResponse->error() : nullptr;
}

std::optional<hostkit::Value> TarvelVeltraResponseImpl::jsonData() {
    std::lock_guard lock(m_mutex);
    return m_jsonData;
}

void TarvelVeltraResponseImpl::parseData() {
    std::lock_guard lock(m_mutex);
    if (m_jsonData)
        return;
    if (!m_httpResponse || m_httpResponse->error()) {
        m_error = nullptr;
        return;
    }
    const std::string body = m_httpResponse->data().value_or("");
    std::optional<hostkit::Value> parsed = TarvelUtility::convertJSONStringToObject(body);
    if (!parsed || !parsed->Map()) {
        m_error = TarvelError::errorWithErrorCode(TarvelError::BAD_RESPONSE, "Unparseable veltra json response %s",
                                                  body.c_str());
        return;
    }
    m_jsonData = std::move(parsed);
    m_error = nullptr;
    const hostkit::Value* code = m_jsonData->Find("resultCode");
    const int64_t resultCode = code && code->Num() ? code->Num()->AsInt() : 0;
    if (resultCode < 0) {
        const hostkit::Value* message = m_jsonData->Find("message");
        m_error = TarvelError::initWithErrorCause(nullptr, TARVEL_CPP_VELTRA_SERVER_ERROR_DOMAIN, resultCode,
                                                  message && message->Text() ? std::optional<std::string>(*message->Text())
                                                                             : std::nullopt);
    }
}

// Telemetry

void VeltraOperationalTelemetryDispatch::logEvent(const std::string&, const TarvelEventDictionary& eventDictionary) {
    auto core = TarvelBaseCore::getInstance();
    if (!core || !core->isActive()) {
        Log().writeTitle(TARVEL_LOG_VERBOSE, "VeltraTelemetry", "%s", "BaseCore not active for operational telemetry logging.");
        return;
    }
    auto dispatch = TarvelOperationalTelemetryDispatch::getComponent();
    if (!dispatch)
        return;
    TarvelEventDictionary event = eventDictionary;
    if (auto connection = m_veltraConnection.lock()) {
        connection->parseDataFromNetworkHandle();
        std::optional<hostkit::Value> json = connection->response()->jsonData();
        if (const hostkit::Value* code = json ? json->Find("resultCode") : nullptr) {
            event["VELTRA_RESULT_CODE"] =
                code->Text() ? *code->Text() : code->Num() ? std::to_string(code->Num()->AsInt()) : code->AsText();
        }
    }
    dispatch->logEvent("com.qo.tarvel.network", event);
}

namespace {
std::shared_ptr<TarvelOperationalTelemetryDispatch> ActiveDispatch() {
    auto core = TarvelBaseCore::getInstance();
    return core && core->isActive() ? TarvelOperationalTelemetryDispatch::getComponent() : nullptr;
}
} // namespace

std::shared_ptr<std::vector<TarvelOperationalTelemetryEventRef>> VeltraOperationalTelemetryDispatch::getEvents(
    const std::string& eventType) {
    auto dispatch = ActiveDispatch();
    return dispatch ? dispatch->getEvents(eventType) : nullptr;
}

void VeltraOperationalTelemetryDispatch::setMaxEventCount(const std::string& eventType, int32_t count) {
    if (auto dispatch = ActiveDispatch())
        dispatch->setMaxEventCount(eventType, count);
}

int32_t VeltraOperationalTelemetryDispatch::getMaxEventCount(const std::string& eventType) {
    auto dispatch = ActiveDispatch();
    return dispatch ? dispatch->getMaxEventCount(eventType) : 0;
}

// Connection

std::shared_ptr<TarvelVeltraNetworkConnection> TarvelVeltraNetworkConnection::initWithRequest(
    std::shared_ptr<TarvelVeltraRequest> request, Callback completion) {
    std::shared_ptr<TarvelVeltraNetworkConnection> connection(new TarvelVeltraNetworkConnection());
    connection->m_request = std::move(request);
    connection->m_completionCallback = std::move(completion);
    connection->m_otDispatch = std::make_shared<VeltraOperationalTelemetryDispatch>(connection);
    return connection;
}

void TarvelVeltraNetworkConnection::start() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    m_request->prepare(shared_from_this());
}

void TarvelVeltraNetworkConnection::send() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    if (TarvelErrorRef error = m_request->build()) {
        errorPriorToSend(error);
        return;
    }
    auto network = TarvelNetwork::getComponent();
    if (!network) {
        errorPriorToSend(TarvelError::errorWithErrorCode(TarvelError::NO_NETWORK, "%s", "No network component"));
        return;
    }
    std::shared_ptr<TarvelVeltraNetworkConnection> self = shared_from_this();
    {
        std::lock_guard lock(m_mutex);
        m_sendingThread = std::this_thread::get_id();
    }
    TarvelNetworkConnectionHandleRef handle = network->sendRequest(
        m_request->httpRequest(), [self](TarvelNetworkConnectionHandle& h) { self->onNetworkCompletion(h); }, m_otDispatch);
    {
        std::lock_guard lock(m_mutex);
        if (!m_networkHandle)
            m_networkHandle = handle;
        m_sendingThread = {};
    }
    m_handleKept.notify_all();
    if (handle && !m_completed)
        m_response->setHttpResponse(handle->response());
    updateNetworkHeaderHandler();
    updateNetworkProgressHandler();
}

void TarvelVeltraNetworkConnection::onNetworkCompletion(TarvelNetworkConnectionHandle& handle) {
    Log().writeTitle(TARVEL_LOG_INFO, "VeltraNetworkConnection", "%s", "send sendRequest completed; callback triggered");
    m_response->setHttpResponse(handle.response());
    m_response->parseData();
    handle.setHeaderCallback(nullptr);
    handle.setProgressCallback(nullptr);
    complete();
    handle.setCompletionCallback(nullptr);
}

void TarvelVeltraNetworkConnection::errorPriorToSend(TarvelErrorRef error) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    auto response = std::make_shared<TarvelHttpResponseImpl>();
    response->setError(std::move(error));
    response->setIsCompleted(true);
    m_response->setHttpResponse(response);
    complete();
}

void TarvelVeltraNetworkConnection::complete() {
    if (m_completed.exchange(true))
        return;
    Callback completion;
    {
        std::lock_guard lock(m_mutex);
        completion = std::move(m_completionCallback);
        m_completionCallback = nullptr;
    }
    if (completion)
        completion(*this);
}

TarvelNetworkConnectionHandleRef TarvelVeltraNetworkConnection::networkHandle() {
    // The network thread may end the transfer, and record its telemetry from
    // the reply, before send() has kept the handle: another thread waits for
    // it. The sending thread does not wait: a request that fails inside
    // sendRequest finishes on it, before there is a handle to keep.
    std::unique_lock lock(m_mutex);
    m_handleKept.wait(lock, [this] {
        return m_sendingThread == std::thread::id() || m_sendingThread == std::this_thread::get_id();
    });
    return m_networkHandle;
}

void TarvelVeltraNetworkConnection::wait() {
    if (auto handle = networkHandle())
        handle->wait();
}

void TarvelVeltraNetworkConnection::cancel() {
    if (auto handle = networkHandle())
        handle->cancel();
}

void TarvelVeltraNetworkConnection::setHeaderCallback(Callback callback) {
    {
        std::lock_guard lock(m_mutex);
        m_headerCallback = std::move(callback);
    }
    updateNetworkHeaderHandler();
}

void TarvelVeltraNetworkConnection::setProgressCallback(Callback callback) {
    {
        std::lock_guard lock(m_mutex);
        m_progressCallback = std::move(callback);
    }
    updateNetworkProgressHandler();
}

namespace {

// Installs on the handle a forwarder to the connection's callback, or clears it.
void Forward(const TarvelNetworkConnectionHandleRef& handle, bool set, std::weak_ptr<TarvelVeltraNetworkConnection> weak,
             void (TarvelNetworkConnectionHandle::*install)(TarvelNetworkConnectionHandle::Callback), const char* line,
             TarvelVeltraNetworkConnection::Callback callback) {
    if (!handle)
        return;
    if (!set) {
        ((*handle).*install)(nullptr);
        return;
    }
    ((*handle).*install)([weak, line, callback](TarvelNetworkConnectionHandle&) {
        Log().writeTitle(TARVEL_LOG_INFO, "VeltraNetworkConnection", "%s", line);
        if (auto connection = weak.lock())
            callback(*connection);
    });
}

} // namespace

void TarvelVeltraNetworkConnection::updateNetworkHeaderHandler() {
    Callback callback;
    {
        std::lock_guard lock(m_mutex);
        callback = m_headerCallback;
    }
    Forward(networkHandle(), static_cast<bool>(callback), weak_from_this(), &TarvelNetworkConnectionHandle::setHeaderCallback,
            "updateNetworkHeaderHandler completed; callback triggered", callback);
}

void TarvelVeltraNetworkConnection::updateNetworkProgressHandler() {
    Callback callback;
    {
        std::lock_guard lock(m_mutex);
        callback = m_progressCallback;
    }
    Forward(networkHandle(), static_cast<bool>(callback), weak_from_this(),
            &TarvelNetworkConnectionHandle::setProgressCallback,
            "updateNetworkProgressHandler completed; callback triggered", callback);
}

void TarvelVeltraNetworkConnection::parseDataFromNetworkHandle() {
    if (auto handle = networkHandle()) {
        m_response->setHttpResponse(handle->response());
        m_response->parseData();
    }
}
