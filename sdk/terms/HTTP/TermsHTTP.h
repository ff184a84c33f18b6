#pragma once

#include "HTTP/ClientFactory.h"
#include "HTTP/HTTPClient.h"
#include "HTTP/TermsHTTPDelegate.h"
#include "Session/DataStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace terms {

// The terms-server downloader: one GET of "/getLatest/..." carrying the
// device's country, the stored acceptance, the library, the host, the
// system, the pre-COPPA mode and the compliance level; the JSON reply
// becomes a terms record. The server's host is the setting
// "terms.termsServerHost" (no value ships). Replies are cached for 14 days,
// and any cached reply answers while the network is unreachable.
class TermsHTTP {
public:
    // A reply this large is refused as a failed download.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    // Nothing is sent yet. The additional headers follow the common ones and
    // replace those of the same name.
    TermsHTTP(std::weak_ptr<TermsHTTPDelegate> delegate, std::shared_ptr<DataStore> dataStore, bool preCOPPA,
              int32_t termsComplianceLevel, std::optional<hostkit::net::Headers> additionalHttpHeaders);
    ~TermsHTTP();
    TermsHTTP(const TermsHTTP&) = delete;
    TermsHTTP& operator=(const TermsHTTP&) = delete;

    // Sends the request; one report comes later on the main loop.
    void downloadLatestTerms();
    // Cancelled downloads report nothing.
    void cancelAllOutstandingRequests();
    // Empties the response caches, so the next download goes to the server.
    void clearData();

    // The resource path of the request for the stored state now.
    std::string LatestTermsPath() const;
    // Percent-encodes every byte but letters, digits, "-", "." and "_".
    static std::string EncodeComponent(const std::string& text);

    bool preCOPPA = false;
    int32_t complianceLevel = 0;
    std::weak_ptr<TermsHTTPDelegate> delegate;
    std::unique_ptr<ClientFactory> clientFactory;
    std::unique_ptr<HTTPClient> httpObjectManager;
    std::shared_ptr<DataStore> dataStore;
    std::string termsBaseURLString;

private:
    void Finished(const hostkit::net::FetchResult& result);
};

} // namespace terms
