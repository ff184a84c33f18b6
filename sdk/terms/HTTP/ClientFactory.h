#pragma once

#include "HTTP/HTTPClient.h"
#include "Session/DataStore.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace terms {

// Makes HTTP clients, one per base address, each given the subclass's
// common headers and cache policy, and keeps the installation's user id in
// its data store under "ClientFactory_UserID".
class ClientFactory {
public:
    // The base address must hold at least 2 characters and the store must
    // exist (contract failures otherwise); loads the user id or makes one.
    ClientFactory(const std::string& baseUrlString, std::shared_ptr<DataStore> dataStore);
    virtual ~ClientFactory() = default;
    ClientFactory(const ClientFactory&) = delete;
    ClientFactory& operator=(const ClientFactory&) = delete;

    // A new upper-case UUID in its canonical 36-character form.
    static std::string generateUniqueString();
    // The machine field of uname.
    static std::string unameForDevice();

    // Hooks a subclass overrides; the base versions are contract failures.
    virtual void setCommonAttributesForClient(HTTPClient& client);
    virtual void setCommonCachePolicyForClient(HTTPClient& client);

    // The client of the base address (at least 6 characters), made on first use.
    HTTPClient& clientForBaseURLString(const std::string& base);
    // Sends a GET of the address (absolute, or relative to baseUrlString)
    // through the client of its base; answers the relative part sent.
    std::string requestForUrlString(const std::string& url,
                                    std::function<void(const hostkit::net::FetchResult&)> delegate);
    void cancelAllOutstandingRequests();
    void clearAllClientCaches();

    std::map<std::string, std::unique_ptr<HTTPClient>> clientDict;
    std::string baseUrlString;
    std::string userID;
    std::shared_ptr<DataStore> dataStore;
};

// The terms server's clients: the library's common headers and the 14-day
// timed and offline cache rules.
class TermsClientFactory : public ClientFactory {
public:
    using ClientFactory::ClientFactory;
    static constexpr double kCacheTimeoutSeconds = 1209600.0;

    void setCommonAttributesForClient(HTTPClient& client) override;
    void setCommonCachePolicyForClient(HTTPClient& client) override;
};

// "terms-1.2-1,termsapi-1.4": the library's name, version and build and the
// terms interface's name and version.
std::string TermsLibraryIdentification();

} // namespace terms
