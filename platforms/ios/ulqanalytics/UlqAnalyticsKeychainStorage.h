#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// Values that survive a reinstall of the application's data: one keychain
// item per key (account = key, data = the value's UTF-8 bytes) under one
// service, optionally in an access group.
namespace ulqanalytics {

class UlqAnalyticsKeychainStorage {
public:
    UlqAnalyticsKeychainStorage(std::string service, std::string accessGroup = "");

    // Adds the item; an existing one is updated in place. Other failures are
    // ignored.
    void putString(const std::string& value, const std::string& key);
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::map<std::string, std::string> allEntries() const;
    void resetEntries();

    static std::string dataToString(const std::vector<uint8_t>& data);
    static std::vector<uint8_t> stringToData(const std::string& text);

private:
    std::string mService;
    std::string mAccessGroup;
};

} // namespace ulqanalytics
