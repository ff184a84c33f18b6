#pragma once

#include <optional>
#include <string>

// Publishes the module's identifiers into the services SDK's cross-module
// string store, found by its class name at run time.
namespace ulqanalytics {

class UlqAnalyticsStringStore {
public:
    enum Key {
        AnalyticsID = 0,
        AnalyticsAppName = 1,
        AnalyticsEnvironment = 2,
        RevID = 3,
        SessionID = 4,
        LocationIPAddress = 5,
        LocationISOCode = 6,
    };

    static void init();
    static void destroy();
    static std::optional<std::string> get(int key);
    // The value when it is not empty, else the default.
    static std::string get(int key, const std::string& defaultValue);
    static void set(int key, const std::optional<std::string>& value);
    static std::optional<std::string> getWithString(const std::string& name);
    static void setWithString(const std::string& name, const std::optional<std::string>& value);
};

} // namespace ulqanalytics
