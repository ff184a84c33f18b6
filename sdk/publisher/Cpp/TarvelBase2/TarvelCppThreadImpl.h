#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThread.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Qo::Tarvel::Base {

class TarvelCppThreadImpl;

class TarvelCppTaskImpl : public TarvelCppTask {
public:
    TarvelCppTaskImpl(std::function<void()> function, std::string name, std::weak_ptr<TarvelCppThreadImpl> thread);
    void wait() override;
    // Called by the running thread when the function has returned.
    void onTaskComplete();
    void run() { m_function(); }
    const std::string& name() const { return m_name; }

private:
    std::function<void()> m_function;
    std::string m_name;
    std::weak_ptr<TarvelCppThreadImpl> m_thread;
    std::recursive_mutex m_mutex;
    std::condition_variable_any m_condition;
    bool m_complete = false;
};

// One pool thread: runs one task at a time and waits, idle, for the next.
// The thread body takes the pool's lock (to go idle, to leave) and runs
// tasks that may execute further tasks, so it holds none of its own locks
// while it does: the pool's lock is always taken before a thread's.
class TarvelCppThreadImpl : public std::enable_shared_from_this<TarvelCppThreadImpl> {
public:
    ~TarvelCppThreadImpl();

    std::shared_ptr<TarvelCppTask> execute(std::function<void()> function, const std::string& name);
    // The platform thread's id as text; empty before it starts.
    std::string name();
    // Ends the thread once it is idle (at once when it is idle now).
    void release();
    // Waits for a released thread to end; a thread cannot wait for itself
    // and lets itself go instead.
    void join();

private:
    void threadMain();

    std::string m_name;
    bool m_releasing = false;
    std::recursive_mutex m_mutex;
    std::thread m_thread;
    std::mutex m_conditionMutex;
    std::condition_variable m_condition;
    std::shared_ptr<TarvelCppTaskImpl> m_task;
};

class TarvelCppThreadPoolImpl {
public:
    // The one pool, made on first use and never freed.
    static TarvelCppThreadPoolImpl& getInstance();

    std::shared_ptr<TarvelCppTask> execute(std::function<void()> function, const std::string& name);
    void addIdleThread(const std::shared_ptr<TarvelCppThreadImpl>& thread);
    void removeThread(const std::shared_ptr<TarvelCppThreadImpl>& thread);

    // Lets every thread go and waits for them to end: idle ones end now,
    // busy ones once their task has returned. Tasks executed afterwards get
    // new threads.
    void close();
    // Threads the pool holds (busy and idle).
    size_t threadCount();
    size_t idleCount();

private:
    TarvelCppThreadPoolImpl();

    std::recursive_mutex m_mutex;
    std::list<std::shared_ptr<TarvelCppThreadImpl>> m_idle;
    std::list<std::shared_ptr<TarvelCppThreadImpl>> m_all;
};

} // namespace Qo::Tarvel::Base
