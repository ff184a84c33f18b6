#pragma once

#include "HTTP/TermsHTTPDelegate.h"
#include "Server Data/MaxmindServerData.h"
#include "Session/DataStore.h"

#include "HTTP/HTTPClient.h"
#include "hostkit/net/Net.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace terms {

// The geo-IP country lookup: asks the service for the country of the
// device's own address and reports a terms record built from it.
//
// The service's host and account come from the settings "terms.geoIpServiceHost",
// "terms.geoIpAccountId" and "terms.geoIpLicenceKey". The credential goes only
// over HTTPS with the peer verified, pre-emptively as HTTP Basic, and is never
// logged. Replies go through a response cache (entity-tag revalidation).
// A request left without an answer for 120 s is abandoned silently.
class TermsMaxmind {
public:
    static constexpr uint64_t kAbandonAfterMs = HTTPClient::kRequestTimeoutMs;
    // A country reply is a few hundred bytes; anything past this is refused
    // as a failed lookup.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    // The additional headers are taken and never sent: the lookup carries
    // only its own.
    TermsMaxmind(std::weak_ptr<TermsHTTPDelegate> delegate, std::shared_ptr<DataStore> dataStore, bool preCOPPA,
                 int32_t termsComplianceLevel, std::optional<hostkit::net::Headers> additionalHttpHeaders);
    ~TermsMaxmind();
    TermsMaxmind(const TermsMaxmind&) = delete;
    TermsMaxmind& operator=(const TermsMaxmind&) = delete;

    // Sends one request; the report comes later, on the main loop.
    void downloadLatestTerms();
    // Cancelled requests report nothing.
    void cancelAllOutstandingRequests();
    bool isDownloading() const;
    void clearData() {}
    // Forgets the stored replies of the response cache.
    void clearHTTPCacheData() { mClient.clearCache(); }

    const std::string& baseUrl() const { return mClient.baseUrl(); }
    const std::shared_ptr<DataStore>& dataStore() const { return mDataStore; }
    bool preCOPPA() const { return mPreCOPPA; }
    int32_t complianceLevel() const { return mComplianceLevel; }
    void setDelegate(std::weak_ptr<TermsHTTPDelegate> delegate) { mDelegate = std::move(delegate); }

private:
    void Finished(const hostkit::net::FetchResult& result);
    void didLoadObject(const std::shared_ptr<MaxmindServerData>& object);
    void didFail();

    std::weak_ptr<TermsHTTPDelegate> mDelegate;
    std::shared_ptr<DataStore> mDataStore;
    bool mPreCOPPA;
    int32_t mComplianceLevel;
    // Successful replies are kept and revalidated by their entity tag.
    HTTPClient mClient;
};

} // namespace terms
