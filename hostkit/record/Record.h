#pragma once

#include "hostkit/value/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// What the host's simulators and stand-ins were asked: every call to a
// simulator, UI stand-in, URL opener, clipboard or notification service is
// kept in order, so tests can check what the program did without a real
// platform. Secret arguments are stored as Redacted().
namespace hostkit::record {

struct Call {
    std::string service; // "sim.appstore", "url", "ui" ...
    std::string name;    // the operation
    Value args;
    uint64_t atMs = 0;   // monotonic clock at the call
    std::thread::id thread;
};

// Keeps a call, stamped with the clock and the calling thread.
void Add(std::string service, std::string name, Value args = {});

// The calls kept for one service, in order; All() of every service.
std::vector<Call> Calls(std::string_view service);
std::vector<Call> All();

// Forgets every call.
void Clear();

// What a secret argument is recorded as.
inline constexpr const char* kRedacted = "<redacted>";
inline Value Redacted() { return Value(kRedacted); }

} // namespace hostkit::record
