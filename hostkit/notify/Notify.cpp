/*
 * Keeps one list of observers, in the order they were added, behind a mutex. Post copies the
 * matching ones under the lock and calls them after releasing it, so a callback can call back into
 * the same Center. Remove and RemoveAll clear an observer's alive flag as well as dropping it from
 * the list, which is how a delivery already under way knows to skip it.
 */
#include "hostkit/notify/Notify.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace hostkit::notify {

struct Observer {
    Token token;
    std::string name;
    const void* sender;
    std::function<void(const Note&)> fn;
    // Atomic because Post reads it without the lock; the other fields are not written again once
    // Observe has added the observer.
    std::atomic<bool> alive{true};
};

struct Center::State {
    mutable std::mutex mutex;
    // Starts at 1, so a Token variable still at 0 matches no observer in Remove.
    Token next = 1;
    std::vector<std::shared_ptr<Observer>> observers;
};

Center::Center() : mState(std::make_unique<State>()) {}
Center::~Center() = default;

Center& Center::Default() {
    // Never destroyed: observers may leave the centre while static objects
    // are destroyed at exit.
    static Center* center = new Center;
    return *center;
}

Token Center::Observe(std::string name, const void* senderFilter, std::function<void(const Note&)> fn) {
    std::lock_guard lock(mState->mutex);
    auto observer = std::make_shared<Observer>();
    observer->token = mState->next++;
    observer->name = std::move(name);
    observer->sender = senderFilter;
    observer->fn = std::move(fn);
    mState->observers.push_back(observer);
    return observer->token;
}

bool Center::Remove(Token token) {
    std::lock_guard lock(mState->mutex);
    auto& list = mState->observers;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->token == token) {
            (*it)->alive = false;
            list.erase(it);
            return true;
        }
    }
    return false;
}

void Center::Post(const std::string& name, const void* sender, Value userInfo) {
    // Shared ownership keeps an observer and its fn alive through the loop even when a callback
    // removes it. An observer added during the delivery is not in this copy and hears only later
    // posts.
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(mState->mutex);
        for (const auto& o : mState->observers)
            if ((o->name.empty() || o->name == name) && (!o->sender || o->sender == sender))
                targets.push_back(o);
    }
    const Note note{name, sender, std::move(userInfo)};
    for (const auto& o : targets)
        if (o->alive)
            o->fn(note);
}

size_t Center::Count() const {
    std::lock_guard lock(mState->mutex);
    return mState->observers.size();
}

void Center::RemoveAll() {
    std::lock_guard lock(mState->mutex);
    // Clearing the list alone would not stop a running Post, which holds its own pointers.
    for (const auto& o : mState->observers)
        o->alive = false;
    mState->observers.clear();
}

namespace testing {
void Reset() {
    Center::Default().RemoveAll();
}
} // namespace testing

} // namespace hostkit::notify
