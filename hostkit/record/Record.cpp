#include "hostkit/record/Record.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/process/ProcessWide.h"

#include <mutex>

namespace hostkit::record {

namespace {

struct Store {
    std::mutex lock;
    std::vector<Call> calls;
};

// The simulators record from exit handlers (the service modules' release at
// exit) and from the SDKs' threads until the process ends.
Store& TheStore() { return process::ProcessWide<Store>(); }

} // namespace

void Add(std::string service, std::string name, Value args) {
    Call call{std::move(service), std::move(name), std::move(args), clock::MonotonicMs(),
              std::this_thread::get_id()};
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.push_back(std::move(call));
}

std::vector<Call> Calls(std::string_view service) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<Call> out;
    for (const Call& c : s.calls)
        if (c.service == service)
            out.push_back(c);
    return out;
}

std::vector<Call> All() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

void Clear() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.clear();
}

} // namespace hostkit::record
