#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Qo::Tarvel::Base {

// A task handed to the thread pool: another thread may wait for its end.
class TarvelCppTask {
public:
    virtual ~TarvelCppTask() = default;
    // Blocks until the task has completed; returns at once when it has, and
    // refuses (with an error line) to wait from the task's own thread.
    virtual void wait() = 0;
};

// The portable half's threads: a pool without upper bound that keeps every
// thread it made and hands each new task to an idle one.
class TarvelCppThreadPool {
public:
    static std::shared_ptr<TarvelCppTask> execute(std::function<void()> function, const std::string& name = "");
};

} // namespace Qo::Tarvel::Base
