/*
 * Runs tasks on reusable threads. The pool gives a task to an idle thread or makes a new one; the
 * thread runs it, wakes those in wait(), puts itself back on the idle list and sleeps until the
 * next task or release(). Each thread's body holds a reference to its own object, while tasks
 * refer to their thread weakly. close() releases the threads under the pool's lock and joins them
 * outside it.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"

#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace Qo::Tarvel::Base {

namespace {

const char* const kThreadTitle = "TarvelCppThread";

// Serves as the thread's name, which wait() compares to recognise its own thread, so both sides
// must use this same conversion.
std::string ThreadIdText(std::thread::id id) {
    std::ostringstream out;
    out << id;
    return out.str();
}

} // namespace

std::shared_ptr<TarvelCppTask> TarvelCppThreadPool::execute(std::function<void()> function, const std::string& name) {
    return TarvelCppThreadPoolImpl::getInstance().execute(std::move(function), name);
}

TarvelCppTaskImpl::TarvelCppTaskImpl(std::function<void()> function, std::string name,
                                     std::weak_ptr<TarvelCppThreadImpl> thread)
    : m_function(std::move(function)), m_name(name.empty() ? "Unknown" : std::move(name)), m_thread(std::move(thread)) {}

// Returns at once when the task is done or its thread object is gone.
void TarvelCppTaskImpl::wait() {
    std::unique_lock lock(m_mutex);
    const std::string caller = ThreadIdText(std::this_thread::get_id());
    std::shared_ptr<TarvelCppThreadImpl> thread = m_thread.lock();
    if (m_complete || !thread) {
        Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "[Thread %s] No task to wait on.", caller.c_str());
        return;
    }
    const std::string threadName = thread->name();
    // The strong reference must go before the wait, or expired() below could not become true while
    // this caller sleeps.
    thread.reset();
    // The task completes only after its function returns, so waiting for it from inside that
    // function would never end.
    if (threadName == caller) {
        Log::getComponent().write2(TARVEL_LOG_ERROR, kThreadTitle, "[Thread %s] Cannot wait on same thread %s [%s].",
                                   caller.c_str(), threadName.c_str(), m_name.c_str());
        return;
    }
    Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "[Thread %s] Wait on thread %s [%s] begins", caller.c_str(),
                               threadName.c_str(), m_name.c_str());
    // The wait gives up m_mutex while asleep, which lets onTaskComplete() take it.
    m_condition.wait(lock, [&] { return m_complete || m_thread.expired(); });
    Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "[Thread %s] Wait on thread %s [%s] over", caller.c_str(),
                               threadName.c_str(), m_name.c_str());
}

void TarvelCppTaskImpl::onTaskComplete() {
    std::lock_guard lock(m_mutex);
    m_complete = true;
    m_thread.reset();
    m_condition.notify_all();
}

// The thread must be new or idle: m_task holds a single task, and a second one would replace it.
// The object must be owned by a shared_ptr.
std::shared_ptr<TarvelCppTask> TarvelCppThreadImpl::execute(std::function<void()> function, const std::string& name) {
    std::lock_guard lock(m_mutex);
    auto task = std::make_shared<TarvelCppTaskImpl>(std::move(function), name, weak_from_this());
    {
        std::lock_guard condition(m_conditionMutex);
        // Stored before the thread is started or notified, so its loop finds the task when it
        // looks.
        m_task = task;
    }
    if (m_thread.joinable()) {
        m_condition.notify_one();
    } else {
        // The new thread reads its name under this lock: it waits for it.
        std::lock_guard condition(m_conditionMutex);
        // Raises std::system_error when the platform refuses a thread.
        std::thread thread([self = shared_from_this()] { TarvelCppAutoReleasePool::wrapThread([&] { self->threadMain(); }); });
        m_name = ThreadIdText(thread.get_id());
        m_thread = std::move(thread);
    }
    return task;
}

// Destroying a std::thread that is still joinable would end the process through std::terminate.
TarvelCppThreadImpl::~TarvelCppThreadImpl() {
    // The last owner may be the thread's own body as it returns.
    if (m_thread.joinable())
        m_thread.detach();
}

void TarvelCppThreadImpl::join() {
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        // Moved out so that the wait happens without the lock and a second join() finds nothing to
        // wait for.
        thread = std::move(m_thread);
    }
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

std::string TarvelCppThreadImpl::name() {
    std::lock_guard condition(m_conditionMutex);
    return m_name;
}

void TarvelCppThreadImpl::release() {
    {
        std::lock_guard condition(m_conditionMutex);
        // Changed under the mutex the thread waits with, so the change cannot slip in between its
        // check and its sleep.
        m_releasing = true;
    }
    m_condition.notify_one();
}

void TarvelCppThreadImpl::threadMain() {
    const std::string me = name();
    Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "Initiating thread %s", me.c_str());
    for (;;) {
        std::shared_ptr<TarvelCppTaskImpl> task;
        {
            std::lock_guard condition(m_conditionMutex);
            // Emptying m_task marks the task as taken; otherwise the wait below would return at
            // once and the loop would run it again.
            task = std::exchange(m_task, nullptr);
        }
        if (task) {
            Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "Executing task [%s] on thread %s",
                                       task->name().c_str(), me.c_str());
            task->run();
            Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "Finished task [%s] on thread %s",
                                       task->name().c_str(), me.c_str());
            task->onTaskComplete();
            // Without this the thread would keep the function's captures alive through its idle
            // wait. A socket client, whose setup() discards the returned task, gives up its loop's
            // reference here.
            task.reset();
        }
        {
            std::lock_guard condition(m_conditionMutex);
            if (m_releasing)
                break;
        }
        // From here the pool may hand over a task before the wait begins; the wait's predicate
        // then sees m_task and does not sleep.
        TarvelCppThreadPoolImpl::getInstance().addIdleThread(shared_from_this());
        Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "Thread %s is now idle.", me.c_str());
        std::unique_lock condition(m_conditionMutex);
        m_condition.wait(condition, [&] { return m_task || m_releasing; });
        // A task handed over before the release still runs.
        if (m_releasing && !m_task)
            break;
    }
    Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "Releasing thread %s.", me.c_str());
    // The pool drops its references here, but the one held by the thread's body keeps the object
    // alive until the body returns.
    TarvelCppThreadPoolImpl::getInstance().removeThread(shared_from_this());
}

// The hint is only logged; it does not limit the number of threads.
TarvelCppThreadPoolImpl::TarvelCppThreadPoolImpl() {
    Log::getComponent().write2(TARVEL_LOG_VERBOSE, kThreadTitle, "Hardware concurrency hint: %u",
                               std::thread::hardware_concurrency());
}

TarvelCppThreadPoolImpl& TarvelCppThreadPoolImpl::getInstance() {
    // Left alive on purpose of its threads: those still running during static destruction can go
    // on using it.
    static auto* pool = new TarvelCppThreadPoolImpl;
    return *pool;
}

// Takes the thread that has been idle longest: if A went idle before B, the next task goes to A. A
// busy thread stays in m_all alone.
std::shared_ptr<TarvelCppTask> TarvelCppThreadPoolImpl::execute(std::function<void()> function, const std::string& name) {
    std::lock_guard lock(m_mutex);
    std::shared_ptr<TarvelCppThreadImpl> thread;
    if (!m_idle.empty()) {
        thread = m_idle.front();
        m_idle.pop_front();
    } else {
        thread = std::make_shared<TarvelCppThreadImpl>();
        m_all.push_back(thread);
    }
    return thread->execute(std::move(function), name);
}

void TarvelCppThreadPoolImpl::addIdleThread(const std::shared_ptr<TarvelCppThreadImpl>& thread) {
    std::lock_guard lock(m_mutex);
    // Keeps a thread from being listed twice, which could give it a second task while it runs the
    // first.
    if (std::find(m_idle.begin(), m_idle.end(), thread) == m_idle.end())
        m_idle.push_back(thread);
}

void TarvelCppThreadPoolImpl::removeThread(const std::shared_ptr<TarvelCppThreadImpl>& thread) {
    std::lock_guard lock(m_mutex);
    // A thread released just before it called addIdleThread() can still be listed as idle, so both
    // lists are cleared of it.
    m_idle.remove(thread);
    m_all.remove(thread);
}

void TarvelCppThreadPoolImpl::close() {
    std::list<std::shared_ptr<TarvelCppThreadImpl>> threads;
    {
        std::lock_guard lock(m_mutex);
        // With the idle list empty, a later execute() makes a new thread instead of choosing one
        // that is about to end.
        m_idle.clear();
        // A copy, because ending threads remove themselves from m_all while this one joins them.
        threads = m_all;
        for (const auto& thread : threads)
            thread->release();
    }
    // Outside the pool's lock: an ending thread takes it to leave the pool.
    for (const auto& thread : threads)
        thread->join();
}

size_t TarvelCppThreadPoolImpl::threadCount() {
    std::lock_guard lock(m_mutex);
    return m_all.size();
}

// With 5 threads and 2 idle, 3 are busy; the two counts are taken under separate locks, so they
// may belong to different moments.
size_t TarvelCppThreadPoolImpl::idleCount() {
    std::lock_guard lock(m_mutex);
    return m_idle.size();
}

} // namespace Qo::Tarvel::Base
