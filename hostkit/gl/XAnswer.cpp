#include "hostkit/gl/XAnswer.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "hostkit/log/Log.h"
#include "hostkit/process/Process.h"
#include "hostkit/process/ProcessWide.h"
#include "hostkit/settings/Settings.h"

namespace hostkit::gl {
namespace {

using Clock = std::chrono::steady_clock;

struct Waiting {
    Clock::time_point since;
    const char* what;
};

// The calls waiting now, on any thread, and the watch that looks at them
// once a second from the first call on.
struct Watch {
    std::mutex mutex;
    std::map<uint64_t, Waiting> calls;
    uint64_t next = 0;
    bool watching = false;
};

Watch& TheWatch() { return process::ProcessWide<Watch>(); }

void WatchCalls(double limitSeconds) {
    Watch& watch = TheWatch();
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::string what;
        {
            std::lock_guard lock(watch.mutex);
            for (const auto& [id, call] : watch.calls)
                if (Clock::now() - call.since > limit) what = call.what;
        }
        if (what.empty()) continue;
        log::Write(log::Stream::Err, "hostkit: the X server of display " + DisplayName() +
                                         " has not answered for " + std::to_string(int(limitSeconds)) + " s (" +
                                         what + "); the game ends");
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
    watch.calls.emplace(mId, Waiting{Clock::now(), what});
    if (!watch.watching) {
        watch.watching = true;
        std::thread(WatchCalls, settings::GetInRange("display.answerSeconds", 30.0, 1.0, 3600.0)).detach();
    }
}

AwaitingXServer::~AwaitingXServer() {
    Watch& watch = TheWatch();
    std::lock_guard lock(watch.mutex);
    watch.calls.erase(mId);
}

} // namespace hostkit::gl
