#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ulqcentralservices {

class Platform;

// Where log messages go and which pass. Levels: 0 verbose, 20 info, 40 error.
struct LoggerConfig {
    using Sink = std::function<void(int level, const std::string& tag, const std::string& message)>;
    using Filter = std::function<bool(int level, const std::string& tag)>;

    // An empty sink writes through Platform::log, and with both switches on
    // also shows error messages as toasts; an empty filter passes info and
    // error (isLoggable).
    LoggerConfig(std::shared_ptr<Platform> platform, Sink sink, Filter filter, bool debugAll, bool toastWarnings);

    static bool isLoggable(int level, const std::string& tag);

    Sink sink;
    Filter filter;
};

// A tagged logger over a shared configuration; safe from any thread when the
// sink and the filter are.
class Logger {
public:
    static constexpr int kVerbose = 0;
    static constexpr int kInfo = 20;
    static constexpr int kError = 40;

    Logger(LoggerConfig config, std::string tag) : mConfig(std::move(config)), mTag(std::move(tag)) {}

    void v(const std::string& message) const { write(kVerbose, message); }
    void i(const std::string& message) const { write(kInfo, message); }
    void e(const std::string& message) const { write(kError, message); }
    bool canV() const { return mConfig.filter(kVerbose, mTag); }

private:
    void write(int level, const std::string& message) const {
        if (mConfig.filter(level, mTag)) mConfig.sink(level, mTag, message);
    }

    LoggerConfig mConfig;
    std::string mTag;
};

} // namespace ulqcentralservices
