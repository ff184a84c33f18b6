#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThread.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace Qo::Tarvel::Base {

// Runs every HTTP transfer of the portable half on one work thread through
// the library's multi interface. Registered as
// "com.qo.tarvel.cpp.networkclientmanager".
class TarvelCppNetworkClientManager : public BaseInternal::TarvelCppComponent {
public:
    static constexpr int RUN_STATE_IDLE = 1;
    static constexpr int RUN_STATE_RUNNING = 0x20;

    static std::shared_ptr<TarvelCppNetworkClientManager> getComponent();

    TarvelCppNetworkClientManager();
    ~TarvelCppNetworkClientManager() override;

    void restore() override;
    void suspend() override;
    // Fails every client still queued or transferring with 1005 and lets the
    // work thread leave its loop; a later restore starts a new one.
    void cleanup() override;
    // Lets the thread pool's threads go once their tasks have ended.
    void teardown() override;

    void addClient(const std::shared_ptr<TarvelCppNetworkClientImpl>& client);
    void removeClient(const std::shared_ptr<TarvelCppNetworkClientImpl>& client);

    int runState() const { return m_runState.load(); }
    // The report of the library written at restore.
    static std::string libraryReport();

private:
    void startWorkThread();
    void runLoop();
    void wake();

    using ClientRef = std::shared_ptr<TarvelCppNetworkClientImpl>;
    CURLM* m_multi = nullptr;
    std::map<CURL*, ClientRef> m_curlClientMap;
    std::set<ClientRef> m_pendingAdd;
    std::set<ClientRef> m_pendingRemove;
    std::atomic<int> m_runState{RUN_STATE_IDLE};
    std::shared_ptr<TarvelCppTask> m_task;
    std::recursive_mutex m_mutex;
    std::condition_variable_any m_condition;
};

} // namespace Qo::Tarvel::Base
