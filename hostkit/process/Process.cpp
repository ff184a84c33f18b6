/*
 * Ends the process, or hands the request to a hook when one is set. Exit and Terminate each fetch
 * the hook from one mutex-guarded State and return after calling it.
 */
#include "hostkit/process/Process.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace hostkit::process {
namespace {

struct State {
    std::mutex mutex;
    std::function<void(Kind, int)> hook;
};

State& Get() {
    static State state;
    return state;
}

// The hook, taken out under the lock so it can run without it.
std::function<void(Kind, int)> CurrentHook() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    // A copy, so a hook that calls SetHook does not destroy the function being run.
    return s.hook;
}

} // namespace

void Exit(int status) {
    if (auto hook = CurrentHook()) {
        hook(Kind::Exit, status);
        return;
    }
    std::exit(status);
}

void Terminate(int status) {
    if (auto hook = CurrentHook()) {
        hook(Kind::Terminate, status);
        return;
    }
    // _exit does not write out stdio buffers, so they are flushed first.
    std::fflush(nullptr);
    ::_exit(status);
}

namespace testing {
void SetHook(std::function<void(Kind, int)> hook) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.hook = std::move(hook);
}
} // namespace testing

} // namespace hostkit::process
