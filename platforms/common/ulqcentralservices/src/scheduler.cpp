#include "platforms/common/ulqcentralservices/src/scheduler.h"

#include <cassert>

namespace ulqcentralservices {
namespace {

void workerLoop(std::shared_ptr<Scheduler::Data> data) {
    for (;;) {
        Scheduler::Task task;
        {
            std::unique_lock lock(data->mutex);
            while (data->queue.empty()) {
                if (!data->worker) return; // stop requested and nothing left
                data->wake.wait(lock);
            }
            task = std::move(data->queue.front());
            data->queue.pop_front();
        }
        task();
    }
}

} // namespace

Scheduler::Scheduler(std::string name) : mData(std::make_shared<Data>()) { mData->name = std::move(name); }

Scheduler::~Scheduler() { stopOnce(); }

void Scheduler::start() {
    std::lock_guard lock(mData->mutex);
    assert(!mData->started);
    if (mData->started) return;
    mData->started = true;
    mData->worker = std::make_unique<std::thread>(workerLoop, mData);
}

bool Scheduler::run(Task func) {
    assert(func != nullptr);
    if (!func) return false;
    std::lock_guard lock(mData->mutex);
    assert(mData->started);
    if (!mData->worker) return false;
    mData->queue.push_back(std::move(func));
    mData->wake.notify_one();
    return true;
}

bool Scheduler::isWorkerThread() const {
    std::lock_guard lock(mData->mutex);
    return mData->worker && mData->worker->get_id() == std::this_thread::get_id();
}

void Scheduler::stopOnce() {
    std::unique_ptr<std::thread> t;
    {
        std::lock_guard lock(mData->mutex);
        if (!mData->started) return;
        t = std::move(mData->worker);
        mData->wake.notify_one();
    }
    assert(t != nullptr);
    if (!t) return;
    if (t->get_id() != std::this_thread::get_id()) {
        t->join();
    } else {
        // The last owner let go inside one of its own tasks: the worker
        // finishes the queue and ends by itself.
        assert(t->joinable());
        t->detach();
        assert(!t->joinable());
    }
}

} // namespace ulqcentralservices
