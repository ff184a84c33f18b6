#include "sdk/publisher/veltra/TarvelVeltraNetworkImpl.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelComponentManager.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"

#include "hostkit/crypto/Crypto.h"

#include <cstdio>

TarvelVeltraNetworkImpl::~TarvelVeltraNetworkImpl() { stopObserving(); }

void TarvelVeltraNetworkImpl::setup() {
    std::lock_guard lock(m_lock);
    m_pendingRequests.clear();
    m_sessionId = generateSessionId();
    m_sessionIdNeedsRefresh = false;
}

void TarvelVeltraNetworkImpl::restore() {
    std::lock_guard lock(m_lock);
    // Observed whatever the environment holds now, so a request that waits is
    // never left without the notification that releases it.
    if (!m_observer)
        m_observer = hostkit::notify::Center::Default().Observe(
            VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED, nullptr,
            [this](const hostkit::notify::Note& note) { onEnvironmentNotification(note); });
}

void TarvelVeltraNetworkImpl::suspend() {
    std::lock_guard lock(m_lock);
    m_sessionIdNeedsRefresh = true;
}

void TarvelVeltraNetworkImpl::resume() { getValidSessionId(); }

void TarvelVeltraNetworkImpl::stopObserving() {
    std::lock_guard lock(m_lock);
    if (m_observer) {
        hostkit::notify::Center::Default().Remove(m_observer);
        m_observer = 0;
    }
}

void TarvelVeltraNetworkImpl::cleanup() {
    stopObserving();
    std::vector<std::shared_ptr<TarvelVeltraNetworkConnection>> pending;
    {
        std::lock_guard lock(m_lock);
        pending.swap(m_pendingRequests);
    }
    for (const auto& connection : pending)
        connection->errorPriorToSend(
            TarvelError::errorWithErrorCode(TarvelError::CANCELLED, "%s", "Veltra network cleaned up before the request was sent"));
}

std::string TarvelVeltraNetworkImpl::generateSessionId() {
    uint8_t bytes[16] = {};
    hostkit::crypto::RandomBytes(bytes);
    bytes[6] = (bytes[6] & 0x0F) | 0x40; // a version-4 UUID
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    std::string id;
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        id += digits;
    }
    return id;
}

std::string TarvelVeltraNetworkImpl::getValidSessionId() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    bool running = false;
    if (auto core = TarvelBaseCore::getInstance())
        running = core->componentManager().stage() == TarvelComponentManager::RUNNING;
    if (m_sessionId.empty() || (m_sessionIdNeedsRefresh && running)) {
        m_sessionId = generateSessionId();
        m_sessionIdNeedsRefresh = false;
    }
    return m_sessionId;
}

std::string TarvelVeltraNetworkImpl::sessionId() {
    std::lock_guard lock(m_lock);
    return m_sessionId;
}

std::shared_ptr<TarvelVeltraNetworkConnection> TarvelVeltraNetworkImpl::sendVeltraRequest(
    std::shared_ptr<TarvelVeltraRequest> request, Completion completion) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    auto connection = TarvelVeltraNetworkConnection::initWithRequest(std::move(request), std::move(completion));
    connection->start();
    return connection;
}

std::shared_ptr<TarvelVeltraNetworkConnection> TarvelVeltraNetworkImpl::sendGetRequest(const std::string& baseUrl,
                                                                                       const std::string& api,
                                                                                       const Parameters& urlParameters,
                                                                                       Completion completion) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto request = std::make_shared<TarvelVeltraRequest>(api, TARVEL_HTTP_GET, nullptr);
    request->setBaseUrl(baseUrl);
    request->setUrlParameters(urlParameters);
    return sendVeltraRequest(request, std::move(completion));
}

std::shared_ptr<TarvelVeltraNetworkConnection> TarvelVeltraNetworkImpl::sendPostRequest(
    const std::string& baseUrl, const std::string& api, const Parameters& urlParameters, const hostkit::Value& jsonPostData,
    Completion completion) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    return sendPostRequest(baseUrl, api, {}, urlParameters, jsonPostData, std::move(completion));
}

std::shared_ptr<TarvelVeltraNetworkConnection> TarvelVeltraNetworkImpl::sendPostRequest(
    const std::string& baseUrl, const std::string& api, const std::map<std::string, std::string>& additionalHeaders,
    const Parameters& urlParameters, const hostkit::Value& jsonPostData, Completion completion) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto request = std::make_shared<TarvelVeltraRequest>(api, TARVEL_HTTP_POST, nullptr);
    request->setBaseUrl(baseUrl);
    request->setUrlParameters(urlParameters);
    request->setJsonData(jsonPostData);
    if (!additionalHeaders.empty()) {
        std::map<std::string, std::string> headers = request->httpRequest()->headers();
        for (const auto& [name, value] : additionalHeaders)
            headers[name] = value;
        request->httpRequest()->setHeaders(headers);
    }
    return sendVeltraRequest(request, std::move(completion));
}

void TarvelVeltraNetworkImpl::sendRequest(std::shared_ptr<TarvelVeltraRequest> request, Completion completion) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto environment = TarvelVeltraEnvironment::getComponent();
    if (environment && environment->isDataAvailable()) {
        sendVeltraRequest(std::move(request), std::move(completion));
        return;
    }
    auto connection = TarvelVeltraNetworkConnection::initWithRequest(std::move(request), std::move(completion));
    if (!environment) {
        connection->errorPriorToSend(
            TarvelError::errorWithErrorCode(TarvelError::NOT_READY, "%s", "Veltra environment is not available"));
        return;
    }
    std::unique_lock lock(m_lock);
    if (!environment->isUpdateInProgress()) {
        if (TarvelErrorRef error = environment->checkAndInitiateVeltraEnvironmentUpdate()) {
            lock.unlock();
            connection->errorPriorToSend(error);
            return;
        }
    }
    m_pendingRequests.push_back(connection);
}

void TarvelVeltraNetworkImpl::onEnvironmentNotification(const hostkit::notify::Note& note) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::vector<std::shared_ptr<TarvelVeltraNetworkConnection>> pending;
    {
        std::lock_guard lock(m_lock);
        pending.swap(m_pendingRequests);
    }
    const hostkit::Value* result = note.userInfo.Find("result");
    if (result && result->AsText() == "0") {
        const hostkit::Value* error = note.userInfo.Find("error");
        TarvelErrorRef reason = error ? TarvelError::fromValue(*error) : nullptr;
        if (!reason)
            reason = TarvelError::errorWithErrorCode(TarvelError::CANCELLED, "%s", "Veltra environment update ended without data");
        for (const auto& connection : pending)
            connection->errorPriorToSend(reason);
        return;
    }
    for (const auto& connection : pending)
        connection->start();
}
