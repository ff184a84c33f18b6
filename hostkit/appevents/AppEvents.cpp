/*
 * Keeps a mutex-guarded map of callbacks under increasing ids and calls them, oldest first, on the
 * thread that posts an event.
 */
#include "hostkit/appevents/AppEvents.h"

#include <map>
#include <mutex>
#include <vector>

namespace hostkit::appevents {
namespace {

struct Observers {
    std::mutex mutex;
    int next = 1;
    std::map<int, std::function<void(Event)>> byId;
};

Observers& O() {
    // Never deleted, so observers can still be removed while other statics are destroyed at exit.
    static Observers* observers = new Observers;
    return *observers;
}

} // namespace

int Observe(std::function<void(Event)> observer) {
    std::lock_guard lock(O().mutex);
    const int id = O().next++;
    O().byId[id] = std::move(observer);
    return id;
}

void Remove(int id) {
    std::lock_guard lock(O().mutex);
    O().byId.erase(id);
}

void Post(Event event) {
    // Observers run from a copy with the lock released, so one may add or remove observers without
    // deadlock.
    std::vector<std::function<void(Event)>> observers;
    {
        std::lock_guard lock(O().mutex);
        for (const auto& [id, observer] : O().byId) observers.push_back(observer);
    }
    for (const auto& observer : observers)
        if (observer) observer(event);
}

} // namespace hostkit::appevents
