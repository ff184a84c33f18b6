#include "hostkit/log/Log.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "hostkit/process/ProcessWide.h"

namespace hostkit::log {
namespace {

Level LevelFromEnvironment() {
    constexpr std::array<std::pair<std::string_view, Level>, 4> kNames{{
        {"debug", Level::Debug}, {"info", Level::Info}, {"warning", Level::Warning}, {"error", Level::Error}}};
    const char* name = std::getenv("QV3_LOG_LEVEL");
    for (const auto& [text, level] : kNames)
        if (name && text == name)
            return level;
    return Level::Warning;
}

struct State {
    std::mutex mutex;
    bool capturing = false;
    Level threshold = LevelFromEnvironment();
    std::vector<Line> captured;
};

// Written from every thread, until the process ends.
State& Get() { return process::ProcessWide<State>(); }

} // namespace

void Write(Stream stream, std::string_view line, Level level) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    if (s.capturing) {
        s.captured.push_back({stream, std::string(line)});
        return;
    }
    if (level < s.threshold)
        return;
    FILE* out = stream == Stream::Out ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void SetLevel(Level threshold) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.threshold = threshold;
}

Level Threshold() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    return s.threshold;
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
