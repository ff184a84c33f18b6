#include "hostkit/fault/Fault.h"

#include <csignal>
#include <map>
#include <mutex>

#include "hostkit/process/ProcessWide.h"

namespace hostkit::fault {
namespace {

struct Armed {
    Spec spec;
    int passes = 0;
    int fired = 0;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Armed, std::less<>> points;
};

// Asked from every thread, until the process ends.
Registry& Get() { return process::ProcessWide<Registry>(); }

} // namespace

void Arm(std::string_view point, Spec spec) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    r.points.insert_or_assign(std::string(point), Armed{spec});
}

void Disarm(std::string_view point) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    if (auto it = r.points.find(point); it != r.points.end())
        r.points.erase(it);
}

void DisarmAll() {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    r.points.clear();
}

std::optional<Spec> Hit(std::string_view point) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    auto it = r.points.find(point);
    if (it == r.points.end())
        return std::nullopt;
    Armed& a = it->second;
    if (a.passes < a.spec.skip) {
        ++a.passes;
        return std::nullopt;
    }
    if (a.spec.times != kForever && a.fired >= a.spec.times)
        return std::nullopt;
    ++a.fired;
    if (a.spec.partialBytes < 0)
        KillIfAsked(a.spec);
    return a.spec;
}

void KillIfAsked(const Spec& spec) {
    if (spec.kill)
        std::raise(SIGKILL);
}

int Fired(std::string_view point) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    auto it = r.points.find(point);
    return it == r.points.end() ? 0 : it->second.fired;
}

} // namespace hostkit::fault
