#include "platforms/ios/ulqanalytics/UlqAnalyticsKeychainStorage.h"

#include "hostkit/keychain/Keychain.h"

namespace ulqanalytics {

namespace kc = hostkit::keychain;

UlqAnalyticsKeychainStorage::UlqAnalyticsKeychainStorage(std::string service, std::string accessGroup)
    : mService(std::move(service)), mAccessGroup(std::move(accessGroup)) {}

void UlqAnalyticsKeychainStorage::putString(const std::string& value, const std::string& key) {
    kc::Item item{mService, key, mAccessGroup, "", stringToData(value)};
    if (kc::Add(item) == kc::kDuplicateItem) {
        const kc::Item query{mService, key, mAccessGroup, "", {}};
        kc::Update(query, item.data);
    }
}

std::optional<std::string> UlqAnalyticsKeychainStorage::stringForKey(const std::string& key) const {
    kc::Bytes data;
    if (kc::Copy(kc::Item{mService, key, mAccessGroup, "", {}}, data) != kc::kSuccess)
        return std::nullopt;
    return dataToString(data);
}

std::map<std::string, std::string> UlqAnalyticsKeychainStorage::allEntries() const {
    std::map<std::string, std::string> entries;
    for (const kc::Item& item : kc::List(kc::Item{mService, "", mAccessGroup, "", {}}))
        if (std::optional<std::string> value = stringForKey(item.account))
            entries[item.account] = *value;
    return entries;
}

void UlqAnalyticsKeychainStorage::resetEntries() { kc::Remove(kc::Item{mService, "", mAccessGroup, "", {}}); }

std::string UlqAnalyticsKeychainStorage::dataToString(const std::vector<uint8_t>& data) {
    return std::string(data.begin(), data.end());
}

std::vector<uint8_t> UlqAnalyticsKeychainStorage::stringToData(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace ulqanalytics
