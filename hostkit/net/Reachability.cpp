/*
 * Simulates network reachability from the settings, with the same flags for every watcher. Each
 * Reachability owns a shared Impl, and scheduling puts that Impl into a process-wide set.
 * SetReachability overrides the setting and posts the new flags to the loop of each scheduled
 * watcher, where the callback is looked up when the post runs.
 */
#include "hostkit/net/Engine.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/settings/SettingsJson.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>

namespace hostkit::net {

namespace {

// Offline wins over the configured flags and reads as 0, nothing reachable.
uint32_t CurrentFlags() {
    if (settings::Get("net.offline", false))
        return 0;
    return static_cast<uint32_t>(settings::Get("net.reachability", 0x2));
}

} // namespace

struct Reachability::Impl : std::enable_shared_from_this<Reachability::Impl> {
    std::mutex mutex;
    std::function<void(uint32_t)> callback;
    // Null while unscheduled; posted notifications check it before calling back.
    runloop::RunLoop* loop = nullptr;
    bool alive = true;
};

namespace {
// The scheduled watchers. Never destroyed: a network thread may unschedule
// its watcher while the process exits.
struct Watchers {
    std::mutex mutex;
    std::set<std::shared_ptr<Reachability::Impl>> scheduled;
};

Watchers& Scheduled() {
    static auto* watchers = new Watchers;
    return *watchers;
}
} // namespace

Reachability::Reachability() : mImpl(std::make_shared<Impl>()) {}

// A notification may already be posted, so besides unscheduling, alive is cleared under the lock
// that the notification takes.
Reachability::~Reachability() {
    Unschedule();
    std::lock_guard lock(mImpl->mutex);
    mImpl->alive = false;
}

std::unique_ptr<Reachability> Reachability::ForAddress(const sockaddr*) {
    if (fault::Hit("net.reachability"))
        return nullptr;
    return std::unique_ptr<Reachability>(new Reachability());
}

std::unique_ptr<Reachability> Reachability::ForHost(const std::string& name) {
    if (name.empty() || fault::Hit("net.reachability"))
        return nullptr;
    return std::unique_ptr<Reachability>(new Reachability());
}

bool Reachability::GetFlags(uint32_t& flags) const {
    flags = CurrentFlags();
    return true;
}

bool Reachability::SetCallback(std::function<void(uint32_t)> callback) {
    std::lock_guard lock(mImpl->mutex);
    mImpl->callback = std::move(callback);
    return true;
}

// The loop is set before the Impl enters the set, so SetReachability finds it there. The mode is
// not used.
bool Reachability::Schedule(runloop::RunLoop& loop, runloop::Mode) {
    {
        std::lock_guard lock(mImpl->mutex);
        mImpl->loop = &loop;
    }
    std::lock_guard lock(Scheduled().mutex);
    Scheduled().scheduled.insert(mImpl);
    return true;
}

// Clearing the loop also silences notifications already posted but not yet run.
void Reachability::Unschedule() {
    {
        std::lock_guard lock(mImpl->mutex);
        mImpl->loop = nullptr;
    }
    std::lock_guard lock(Scheduled().mutex);
    Scheduled().scheduled.erase(mImpl);
}

namespace sim {

void SetReachability(uint32_t flags) {
    const uint32_t before = CurrentFlags();
    settings::Override("net.reachability", flags);
    const uint32_t after = CurrentFlags();
    // Compares effective flags: while "net.offline" is on both are 0, so the override is stored
    // but nobody is notified.
    if (before == after)
        return;
    std::set<std::shared_ptr<Reachability::Impl>> watchers;
    {
        std::lock_guard lock(Scheduled().mutex);
        // Works on a copy so that the set's lock is not held while posting; the copied pointers
        // keep each Impl alive meanwhile.
        watchers = Scheduled().scheduled;
    }
    for (const auto& w : watchers) {
        // Held across the post, so Unschedule cannot return while its loop is still being used
        // here.
        std::lock_guard lock(w->mutex);
        if (!w->loop)
            continue;
        std::weak_ptr<Reachability::Impl> weak = w;
        w->loop->Post([weak, after] {
            auto impl = weak.lock();
            if (!impl)
                return;
            std::function<void(uint32_t)> cb;
            {
                std::lock_guard lock(impl->mutex);
                if (!impl->alive || !impl->loop)
                    return;
                // Copied and called after the lock is released, because a callback that
                // unschedules or replaces itself takes the same non-recursive mutex.
                cb = impl->callback;
            }
            if (cb)
                cb(after);
        });
    }
}

} // namespace sim

namespace testing {

void Reset() {
    detail::CancelAll();
    std::set<std::shared_ptr<Reachability::Impl>> dropped; // released after the lock, as in CancelAll
    std::lock_guard lock(Scheduled().mutex);
    dropped.swap(Scheduled().scheduled);
}

} // namespace testing
} // namespace hostkit::net
