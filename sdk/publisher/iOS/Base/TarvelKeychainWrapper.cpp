#include "sdk/publisher/iOS/Base/TarvelKeychainWrapper.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/keychain/Keychain.h"

namespace {

hostkit::keychain::Item Query(const std::string& identifier, const std::string& accessGroup) {
    hostkit::keychain::Item item;
    item.genericAttr = identifier;
    item.accessGroup = accessGroup;
    return item;
}

void LogStatus(const char* call, int status, const std::string& identifier, const std::string& accessGroup) {
    TarvelLog::getComponent().writeTitle(TARVEL_LOG_ERROR, "TarvelKeychainWrapper",
                                         "%s failed with status %d. [Access group:%s | Identifier:%s]", call, status,
                                         accessGroup.c_str(), identifier.c_str());
}

} // namespace

bool TarvelKeychainWrapper::writeData(const Bytes& data, const std::string& identifier,
                                      const std::string& accessGroup) {
    const hostkit::keychain::Item query = Query(identifier, accessGroup);
    Bytes existing;
    const int found = hostkit::keychain::Copy(query, existing);
    if (found == hostkit::keychain::kItemNotFound) {
        hostkit::keychain::Item item = query;
        item.data = data;
        const int status = hostkit::keychain::Add(item);
        if (status != 0)
            LogStatus("SecItemAdd", status, identifier, accessGroup);
        return status == 0;
    }
    if (found != 0)
        return false;
    const int status = hostkit::keychain::Update(query, data);
    if (status != 0)
        LogStatus("SecItemUpdate", status, identifier, accessGroup);
    return status == 0;
}

std::optional<TarvelKeychainWrapper::Bytes> TarvelKeychainWrapper::readDataWithIdentifier(
    const std::string& identifier, const std::string& accessGroup) {
    Bytes data;
    const int status = hostkit::keychain::Copy(Query(identifier, accessGroup), data);
    if (status != 0) {
        LogStatus("SecItemCopyMatching", status, identifier, accessGroup);
        return std::nullopt;
    }
    return data;
}

bool TarvelKeychainWrapper::cleanWithIdentifier(const std::string& identifier, const std::string& accessGroup) {
    return hostkit::keychain::Remove(Query(identifier, accessGroup)) == 0;
}

bool TarvelKeychainWrapper::existsWithIdentifier(const std::string& identifier, const std::string& accessGroup) {
    Bytes ignored;
    return hostkit::keychain::Copy(Query(identifier, accessGroup), ignored) == 0;
}
