#include "hostkit/log/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace hostkit::log {
namespace {

struct State {
    std::mutex mutex;
    bool capturing = false;
    std::vector<Line> captured;
};

State& Get() {
    static State state;
    return state;
}

} // namespace

void Write(Stream stream, std::string_view line) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    if (s.capturing) {
        s.captured.push_back({stream, std::string(line)});
        return;
    }
    FILE* out = stream == Stream::Out ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void Capture(bool on) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.capturing = on;
}

std::vector<Line> Take() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.captured, {});
}

} // namespace hostkit::log
