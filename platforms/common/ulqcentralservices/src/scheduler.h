#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ulqcentralservices {

// One worker thread that runs queued tasks one after another, in the order
// they were queued. The state is shared with the worker, so it outlives the
// Scheduler while the worker drains the queue.
class Scheduler {
public:
    using Task = std::function<void()>;

    explicit Scheduler(std::string name);
    // Stops the worker once: tasks queued before still run. From another
    // thread the destructor waits for the worker; from a task of this
    // scheduler the worker is detached and finishes on its own.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts the worker; a second call is a programming error.
    void start();
    // Queues a task; false (task dropped) once the scheduler is stopping.
    bool run(Task func);
    // True on the worker thread, that is inside one of this scheduler's tasks.
    bool isWorkerThread() const;

    const std::string& name() const { return mData->name; }

    struct Data {
        std::string name;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Task> queue;
        bool started = false;
        std::unique_ptr<std::thread> worker;
    };

private:
    void stopOnce();

    std::shared_ptr<Data> mData;
};

} // namespace ulqcentralservices
