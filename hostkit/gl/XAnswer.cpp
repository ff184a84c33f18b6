#include "hostkit/gl/XAnswer.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "hostkit/log/Log.h"
#include "hostkit/process/Process.h"
#include "hostkit/process/ProcessWide.h"
#include "hostkit/settings/Settings.h"

namespace hostkit::gl {
namespace {

// The calls waiting now, on any thread (by number, oldest first), and the
// watch that looks at them once a second from the first call on.
struct Watch {
    std::mutex mutex;
    std::map<uint64_t, const char*> calls;
    uint64_t next = 0;
    bool watching = false;
};

Watch& TheWatch() { return process::ProcessWide<Watch>(); }

// A call's wait is counted in the watch's own seconds: a process stopped as
// a whole (a debugger, a suspended job) does not count it as unanswered.
void WatchCalls(int limitSeconds) {
    Watch& watch = TheWatch();
    std::optional<uint64_t> oldest;
    int seen = 0; // seconds the oldest call has been seen waiting
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::string what;
        {
            std::lock_guard lock(watch.mutex);
            const auto first = watch.calls.begin();
            if (first == watch.calls.end()) {
                oldest.reset();
                continue;
            }
            seen = oldest == first->first ? seen + 1 : 1;
            oldest = first->first;
            if (seen <= limitSeconds) continue;
            what = first->second;
        }
        log::Write(log::Stream::Err, "hostkit: the X server of display " + DisplayName() + " has not answered for " +
                                         std::to_string(limitSeconds) + " s (" + what + "); the game ends");
        process::Terminate(1);
        return;
    }
}

} // namespace

std::string DisplayName() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

AwaitingXServer::AwaitingXServer(const char* what) {
    Watch& watch = TheWatch();
    std::lock_guard lock(watch.mutex);
    mId = watch.next++;
    watch.calls.emplace(mId, what);
    if (!watch.watching) {
        watch.watching = true;
        std::thread(WatchCalls, settings::GetInRange("display.answerSeconds", 30, 1, 3600)).detach();
    }
}

AwaitingXServer::~AwaitingXServer() {
    Watch& watch = TheWatch();
    std::lock_guard lock(watch.mutex);
    watch.calls.erase(mId);
}

} // namespace hostkit::gl
