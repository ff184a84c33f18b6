/*
 * Moves HTTP clients through curl's multi interface on one pool thread. Callers put clients into
 * the pending sets under m_mutex and wake the loop, which sets them up, keeps them in
 * m_curlClientMap by easy handle, polls and performs, and passes finished messages back to them.
 * While the loop runs, other threads touch the multi handle only through curl_multi_wakeup.
 * restore starts the loop and cleanup stops it and waits for its end, after which restore may
 * start another. A client's lock comes before m_mutex, so calls into clients are made without
 * m_mutex held.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace Qo::Tarvel::Base {

namespace {

const char* const kClientManagerTitle = "NetworkClientManager";
const char* const kComponentId = "com.qo.tarvel.cpp.networkclientmanager";

// The managers alive in the process, for the exit handler.
struct Managers {
    std::mutex mutex;
    std::set<TarvelCppNetworkClientManager*> alive;
};

Managers& LiveManagers() {
    static auto* managers = new Managers; // lives as long as the process
    return *managers;
}

// At exit every work loop ends and the pool's threads are joined before the
// process's statics (the log among them) are destroyed: a handler given to
// atexit runs before the destructors of the statics made before it, and it
// is given once a loop first starts.
void EndWorkAtExit() {
    Managers& managers = LiveManagers();
    {
        // Held through the cleanup calls, so a manager being destroyed on another thread blocks at
        // its own erase and the raw pointers stay valid.
        std::lock_guard lock(managers.mutex);
        for (TarvelCppNetworkClientManager* manager : managers.alive)
            manager->cleanup();
    }
    // Comes after the cleanups: joining a thread whose loop had not been told to stop would wait
    // forever.
    TarvelCppThreadPoolImpl::getInstance().close();
}

} // namespace

std::shared_ptr<TarvelCppNetworkClientManager> TarvelCppNetworkClientManager::getComponent() {
    return BaseInternal::TarvelCppComponentManager::getComponent<TarvelCppNetworkClientManager>(kComponentId);
}

TarvelCppNetworkClientManager::TarvelCppNetworkClientManager() : m_multi(curl_multi_init()) {
    std::lock_guard lock(LiveManagers().mutex);
    LiveManagers().alive.insert(this);
}

TarvelCppNetworkClientManager::~TarvelCppNetworkClientManager() {
    {
        std::lock_guard lock(LiveManagers().mutex);
        LiveManagers().alive.erase(this);
    }
    // The multi handle must be released while the library's global state still exists.
    if (m_multi)
        curl_multi_cleanup(m_multi);
    curl_global_cleanup();
}

std::string TarvelCppNetworkClientManager::libraryReport() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    std::string protocols;
    for (const char* const* p = info->protocols; p && *p; ++p)
        protocols += std::string(*p) + " ";
    char head[1024];
    // The SSL and zlib versions are null when curl was built without them, and a null must not
    // reach %s. Text beyond 1023 characters is cut.
    std::snprintf(head, sizeof head, "\nCURL Version:%s\nSSL:%s\nzlib:%s\nProtocols:%s\nFeatures:%x", info->version,
                  info->ssl_version ? info->ssl_version : "", info->libz_version ? info->libz_version : "",
                  protocols.c_str(), static_cast<unsigned>(info->features));
    static const char* const kFeatures[] = {"*IPV6",       "KERBEROS4", "*SSL",      "*LIBZ",   "NTLM",
                                            "GSSNEGOTIATE", "DEBUG*",    "*ASYNCH DNS", "SPNEGO", "LARGEFILE",
                                            "IDN",         "SSPI",      "CONV",      "CURLDEBUG", "TLSAUTH_SRP",
                                            "NTLM_WB",     "HTTP2",     "GSSAPI",    "KERBEROS5", "UNIX_SOCKETS",
                                            "PSL"};
    std::string report = head;
    // The table index is the bit number in info->features, so the order of names matters. With
    // features 0x5, bits 0 and 2 give "*IPV6 : 1" and "*SSL : 1", and KERBEROS4 between them gives
    // 0.
    for (size_t bit = 0; bit < std::size(kFeatures); ++bit)
        report += std::string("\n        ") + kFeatures[bit] + " : " + ((info->features >> bit) & 1 ? "1" : "0");
    return report;
}

void TarvelCppNetworkClientManager::restore() {
    curl_global_init(CURL_GLOBAL_ALL | CURL_GLOBAL_ACK_EINTR);
    if (Log::getComponent().getThresholdLevel() <= TARVEL_LOG_DEBUG)
        Log::getComponent().write(TARVEL_LOG_DEBUG, kClientManagerTitle, libraryReport().c_str());
    startWorkThread();
}

void TarvelCppNetworkClientManager::suspend() {
    std::vector<ClientRef> clients;
    {
        // The copied references keep the clients alive after the lock is released, even if the
        // loop erases them from the map meanwhile.
        std::lock_guard lock(m_mutex);
        for (const auto& [handle, client] : m_curlClientMap)
            clients.push_back(client);
    }
    // Outside the manager's lock: a client's failure takes its own lock and
    // then the manager's, as its callbacks on the work thread do.
    for (const ClientRef& client : clients)
        client->onSuspend();
}

void TarvelCppNetworkClientManager::cleanup() {
    std::vector<ClientRef> clients;
    std::shared_ptr<TarvelCppTask> task;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [handle, client] : m_curlClientMap)
            clients.push_back(client);
        clients.insert(clients.end(), m_pendingAdd.begin(), m_pendingAdd.end());
        task = m_task;
    }
    for (const ClientRef& client : clients)
        client->onShutdown();
    if (!task)
        return;
    // Clearing 0x20 from RUN_STATE_RUNNING leaves 0, which is neither running nor RUN_STATE_IDLE
    // (1). startWorkThread therefore refuses a second loop until the old one has set the idle
    // state at its end.
    m_runState &= ~RUN_STATE_RUNNING;
    wake();
    // m_mutex must not be held here, because the loop needs it to finish. Nor may the loop's own
    // thread call this, as it would wait for itself.
    task->wait();
}

void TarvelCppNetworkClientManager::teardown() {
    TarvelCppThreadPoolImpl::getInstance().close();
}

void TarvelCppNetworkClientManager::wake() {
    {
        // The loop can block on the condition or in curl_multi_poll, so both are signalled.
        // cleanup changes m_runState without the lock; taking it here means the loop either has
        // yet to test the state or is already waiting, so the notification is not lost.
        std::lock_guard lock(m_mutex);
        m_condition.notify_all();
    }
    curl_multi_wakeup(m_multi);
}

// Only queues the client: its setup runs later on the work thread. Queuing the same client twice
// before the loop collects it has no further effect, as the set holds it once.
void TarvelCppNetworkClientManager::addClient(const std::shared_ptr<TarvelCppNetworkClientImpl>& client) {
    std::lock_guard lock(m_mutex);
    m_pendingAdd.insert(client);
    m_condition.notify_all();
    curl_multi_wakeup(m_multi);
}

// The transfer may still be running when this returns, since the loop takes the handle off the
// multi handle on its next pass. Until then m_pendingRemove keeps the client alive.
void TarvelCppNetworkClientManager::removeClient(const std::shared_ptr<TarvelCppNetworkClientImpl>& client) {
    std::lock_guard lock(m_mutex);
    m_pendingRemove.insert(client);
    m_condition.notify_all();
    curl_multi_wakeup(m_multi);
}

void TarvelCppNetworkClientManager::startWorkThread() {
    std::lock_guard lock(m_mutex);
    if (m_runState != RUN_STATE_IDLE)
        return;
    Log::getComponent().write2(TARVEL_LOG_DEBUG, kClientManagerTitle, "Starting work thread");
    static const bool endsAtExit = std::atexit(EndWorkAtExit) == 0;
    (void)endsAtExit;
    // Set before the task is launched, or the loop could test the state first and leave at once.
    // The lock also stops a quickly ending loop from resetting m_task before it is assigned here.
    m_runState = RUN_STATE_RUNNING;
    m_task = TarvelCppThreadPool::execute([this] { runLoop(); }, "TarvelCppNetworkClientManager::runLoop");
}

void TarvelCppNetworkClientManager::runLoop() {
    Log::getComponent().write2(TARVEL_LOG_DEBUG, kClientManagerTitle, "Work thread started");
    int emptyWaits = 0;
    while (m_runState & RUN_STATE_RUNNING) {
        std::vector<ClientRef> adding;
        {
            std::unique_lock lock(m_mutex);
            // Removals go before additions, so a client cancelled while still queued is dropped
            // from m_pendingAdd and never set up. Such a client has no easy handle yet, hence the
            // null test.
            for (const ClientRef& client : m_pendingRemove) {
                auto it = m_curlClientMap.find(client->easyHandle());
                if (client->easyHandle() && it != m_curlClientMap.end()) {
                    curl_multi_remove_handle(m_multi, it->first);
                    m_curlClientMap.erase(it);
                } else {
                    m_pendingAdd.erase(client);
                }
            }
            // May drop the last reference to a client, which is why its handle was taken off the
            // multi handle first.
            m_pendingRemove.clear();
            adding.assign(m_pendingAdd.begin(), m_pendingAdd.end());
            m_pendingAdd.clear();
        }
        // Set-up takes each client's lock; it runs outside the manager's so
        // that a cancel on another thread (client, then manager) cannot cross it.
        std::vector<ClientRef> ready;
        for (const ClientRef& client : adding)
            if (client->setup())
                ready.push_back(client);
        {
            std::unique_lock lock(m_mutex);
            for (const ClientRef& client : ready) {
                const CURLMcode code = curl_multi_add_handle(m_multi, client->easyHandle());
                if (code != CURLM_OK)
                    Log::getComponent().write2(TARVEL_LOG_ERROR, kClientManagerTitle, "Error code %d adding curl easy handle.", code);
                else
                    m_curlClientMap[client->easyHandle()] = client;
            }
            // A new transfer has not waited yet: the wait after its start
            // reports no socket (its request is not sent), and counting that
            // against the older waits would put a 100 ms sleep before every
            // request whose reply came within the previous perform call.
            if (!ready.empty())
                emptyWaits = 0;
            // With no transfers there is nothing to poll, so the thread sleeps without a time
            // limit; the wait releases m_mutex so that others can queue clients.
            if (m_curlClientMap.empty())
                m_condition.wait(lock, [this] {
                    return !m_pendingAdd.empty() || !m_pendingRemove.empty() || !(m_runState & RUN_STATE_RUNNING);
                });
            // Catches changes queued while setup ran without the lock, and a stop request, before
            // the thread commits to a poll.
            if (!m_pendingAdd.empty() || !m_pendingRemove.empty() || !(m_runState & RUN_STATE_RUNNING))
                continue;
        }
        int sockets = 0;
        // Blocks for at most 1000 ms; curl_multi_wakeup ends it early, also with no sockets
        // reported.
        const CURLMcode waited = curl_multi_poll(m_multi, nullptr, 0, 1000, &sockets);
        if (waited != CURLM_OK) {
            Log::getComponent().write2(TARVEL_LOG_ERROR, kClientManagerTitle, "curl_multi_wait() failed, code %d.", waited);
            break;
        }
        // Keeps repeated waits without socket activity from spinning. The first such wait only
        // raises emptyWaits from 0 to 1, the second and later ones sleep 100 ms, and one with
        // activity resets the count.
        if (sockets == 0) {
            if (emptyWaits > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ++emptyWaits;
        } else {
            emptyWaits = 0;
        }
        int running = 0;
        CURLMcode performed;
        // Older curl libraries return this code to ask for another call at once.
        do
            performed = curl_multi_perform(m_multi, &running);
        while (performed == CURLM_CALL_MULTI_PERFORM);
        if (performed != CURLM_OK)
            Log::getComponent().write2(TARVEL_LOG_ERROR, kClientManagerTitle, "curl_multi_perform() failed, code %d.", performed);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            ClientRef client;
            {
                // The reference is copied under the lock and used outside it, so the client
                // outlives its callback and can take its own lock first. The map entry stays until
                // removeClient is processed; as that only queues, message remains valid during the
                // callback.
                std::lock_guard lock(m_mutex);
                auto it = m_curlClientMap.find(message->easy_handle);
                if (it == m_curlClientMap.end())
                    continue;
                client = it->second;
            }
            if (client)
                client->onCurlMsg(message);
            else
                Log::getComponent().write2(TARVEL_LOG_ERROR, kClientManagerTitle, "Null client object in m_curlClientMap");
        }
    }
    // Reached by a stop request and by a failed poll alike. Handles leave the multi handle before
    // the map lets go of their clients, and the multi handle itself is kept for a later loop.
    std::lock_guard lock(m_mutex);
    for (const auto& [handle, client] : m_curlClientMap)
        curl_multi_remove_handle(m_multi, handle);
    m_curlClientMap.clear();
    m_pendingAdd.clear();
    m_pendingRemove.clear();
    m_runState = RUN_STATE_IDLE;
    // Releases the manager's reference from inside the task itself; cleanup waits on its own copy.
    m_task.reset();
    Log::getComponent().write2(TARVEL_LOG_DEBUG, kClientManagerTitle, "Work thread stopped");
}

} // namespace Qo::Tarvel::Base
