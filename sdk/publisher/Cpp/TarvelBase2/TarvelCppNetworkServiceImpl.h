#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkService.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Qo::Tarvel::Base {

class TarvelCppSocketClientImpl;

// The entry point of the portable half's HTTP requests and sockets.
class TarvelCppNetworkServiceImpl : public TarvelCppNetworkService {
public:
    std::shared_ptr<TarvelCppSocketClient> send(const TarvelCppSocketRequest& request) override;
    std::shared_ptr<TarvelCppHttpClient> send(const TarvelCppHttpRequest& request) override;
    // Closes every socket it made that is still open, so their loops end.
    void cleanup() override;

private:
    std::mutex m_mutex;
    std::vector<std::weak_ptr<TarvelCppSocketClientImpl>> m_sockets;
};

} // namespace Qo::Tarvel::Base
