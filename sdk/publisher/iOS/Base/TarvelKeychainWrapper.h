#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The SDK's only access to the keychain: one byte blob per identifier, as a
// generic-password item, optionally in a shared access group (an empty group
// is none). Item data never reaches a log line.
class TarvelKeychainWrapper {
public:
    using Bytes = std::vector<uint8_t>;

    static bool writeData(const Bytes& data, const std::string& identifier, const std::string& accessGroup);
    static std::optional<Bytes> readDataWithIdentifier(const std::string& identifier, const std::string& accessGroup);
    static bool cleanWithIdentifier(const std::string& identifier, const std::string& accessGroup);
    static bool existsWithIdentifier(const std::string& identifier, const std::string& accessGroup);
};
