/*
 * Turns requests into clients and starts them by two routes. A socket client is set up at once on
 * the caller's thread and noted in m_sockets, while an HTTP client is queued with the client
 * manager, whose work thread sets it up later. cleanup closes the sockets still alive; queued and
 * running HTTP transfers are left to the manager's own cleanup.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkServiceImpl.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppSocketClientImpl.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include <algorithm>

namespace Qo::Tarvel::Base {

namespace {
const char* const kServiceTitle = "TarvelCppNetworkServiceImpl";
}

std::shared_ptr<TarvelCppNetworkService> TarvelCppNetworkService::getService() {
    return BaseInternal::TarvelCppComponentManager::getComponent<TarvelCppNetworkService>(
        "com.qo.tarvel.cpp.networkservice");
}

std::shared_ptr<TarvelCppSocketClient> TarvelCppNetworkServiceImpl::send(const TarvelCppSocketRequest& request) {
    Log::getComponent().write2(TARVEL_LOG_VERBOSE, kServiceTitle, "%s [Line %d] called...", __func__, __LINE__);
    auto client = std::make_shared<TarvelCppSocketClientImpl>(request);
    client->setup();
    std::lock_guard lock(m_mutex);
    // Drops entries whose client is gone, so the list does not grow with each connection ever
    // made.
    std::erase_if(m_sockets, [](const auto& socket) { return socket.expired(); });
    m_sockets.push_back(client);
    return client;
}

std::shared_ptr<TarvelCppHttpClient> TarvelCppNetworkServiceImpl::send(const TarvelCppHttpRequest& request) {
    Log::getComponent().write2(TARVEL_LOG_VERBOSE, kServiceTitle, "%s [Line %d] called...", __func__, __LINE__);
    auto client = std::make_shared<TarvelCppHttpClientImpl>(request);
    if (auto manager = TarvelCppNetworkClientManager::getComponent())
        manager->addClient(client);
    return client;
}

void TarvelCppNetworkServiceImpl::cleanup() {
    std::vector<std::weak_ptr<TarvelCppSocketClientImpl>> sockets;
    {
        std::lock_guard lock(m_mutex);
        // Empties the list under the lock so that close runs without it, and a repeated cleanup
        // finds nothing left to close.
        sockets.swap(m_sockets);
    }
    for (const auto& weak : sockets)
        if (auto socket = weak.lock())
            socket->close();
}

} // namespace Qo::Tarvel::Base
