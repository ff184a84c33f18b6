#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientImpl.h"

#include <memory>
#include <string>

namespace Qo::Tarvel::Base {

// A long-lived TCP (or TLS) connection in the library's connect-only mode,
// with its receive loop on a pool thread. The loop sleeps in select() on the
// socket and on a self-pipe, so that close() from any thread wakes it.
class TarvelCppSocketClientImpl : public TarvelCppSocketClient, public TarvelCppNetworkClientImpl {
public:
    // Bits of waitOnSocket's interest and result.
    enum WaitFlags { READABLE = 1, WRITABLE = 2, EXCEPTION = 4, TIMED_OUT = 8 };

    explicit TarvelCppSocketClientImpl(const TarvelCppSocketRequest& request);
    ~TarvelCppSocketClientImpl() override;

    const TarvelCppSocketRequest& getRequest() const override { return m_request; }
    State getState() override;
    size_t sendData(const TarvelCppData& data) override;
    void close() override;
    std::string getLogSourceTitle() override { return "SocketClient"; }
    bool setup() override;
    // Closes a connected client at shutdown.
    void onShutdown() override { close(); }

private:
    void loopWorkThread();
    void onError(CURLcode result);
    void report(TarvelCppError::Code code, const std::string& text);
    int waitOnSocket(int socket, int interest);
    std::shared_ptr<TarvelCppSocketClientImpl> self();

    TarvelCppSocketRequest m_request;
    int m_state = Initial;
    bool m_running = false;
    int m_pipeRead = 0;
    int m_pipeWrite = 0;
    char m_receive[8192] = {};
};

} // namespace Qo::Tarvel::Base
