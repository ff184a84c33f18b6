#pragma once

#include "hostkit/value/Value.h"

#include <cstdint>
#include <functional>
#include <string>

// The in-process notification centre: named notifications with a sender and
// a user-information value, delivered synchronously on the posting thread to
// every observer of that name (and sender, when the observer filters by one).
namespace hostkit::notify {

// Application lifecycle notifications, posted by hostkit's application loop.
inline constexpr char kDidFinishLaunching[] = "didFinishLaunching";
inline constexpr char kDidEnterBackground[] = "didEnterBackground";
inline constexpr char kWillEnterForeground[] = "willEnterForeground";
inline constexpr char kWillResignActive[] = "willResignActive";
inline constexpr char kDidBecomeActive[] = "didBecomeActive";
inline constexpr char kWillTerminate[] = "willTerminate";
inline constexpr char kDidReceiveMemoryWarning[] = "didReceiveMemoryWarning";

struct Note {
    std::string name;
    const void* sender = nullptr;
    Value userInfo; // null when the notification carries none
};

using Token = uint64_t;

class Center {
public:
    static Center& Default();

    // Calls fn for every notification of the name; an empty name observes
    // every name. A non-null senderFilter passes only that sender's posts.
    Token Observe(std::string name, const void* senderFilter, std::function<void(const Note&)> fn);
    // Ends an observation; safe from inside a delivery (an observer removed
    // while a post runs is not called after its removal). False when unknown.
    bool Remove(Token token);
    // Delivers to the observers in the order they were added; returns after
    // the last one. Posting from an observer is allowed.
    void Post(const std::string& name, const void* sender = nullptr, Value userInfo = {});

    // Observations alive now.
    size_t Count() const;
    // Ends every observation.
    void RemoveAll();

    struct State;
    Center();
    ~Center();
    Center(const Center&) = delete;
    Center& operator=(const Center&) = delete;

private:
    std::unique_ptr<State> mState;
};

namespace testing {
// Drops every observation of the default centre.
void Reset();
} // namespace testing

} // namespace hostkit::notify
