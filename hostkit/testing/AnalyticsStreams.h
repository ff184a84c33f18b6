#pragma once

#include "hostkit/testing/Loopback.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The analytics stream transport's services as loopback routes: an identity
// service (POST <base>/identity/getId {"IdentityPoolId"} -> {"IdentityId"};
// POST <base>/identity/credentials {"IdentityId", "RoleArn"} ->
// {"Credentials": {"AccessKeyId", "SecretKey", "SessionToken", "Expiration"}})
// and a stream service (POST <base>/stream {"StreamName", "Records": [{"Data":
// Base64, "PartitionKey"}]} -> {"FailedRecordCount", "Records": [{"SequenceNumber"}
// | {"ErrorCode", "ErrorMessage"}]}). A batch must carry a known access key
// and "X-Ulq-Signature", the hexadecimal HMAC-SHA256 of its body made with
// that key's secret; an expired key gets {"__type": "ExpiredTokenException"}.
// The records received are kept per stream, decoded, for tests.
namespace hostkit::testing {

class AnalyticsStreams {
public:
    // Routes the two services on the server under base ("" for the root).
    explicit AnalyticsStreams(LoopbackServer& server, std::string base = "");

    std::string IdentityEndpoint() const;
    std::string StreamEndpoint() const;

    // The records received for a stream, in order of arrival.
    std::vector<std::string> Records(const std::string& stream) const;
    // Every batch request that reached the stream route (accepted or not).
    int Batches() const;
    // Regions the requests carried ("" when a request carried none).
    std::vector<std::string> Regions() const;

    // Refuses each record whose text the predicate picks (one result per record).
    void RefuseRecords(std::function<bool(const std::string&)> refuse);
    // The next n batches get the status (a 5xx: nothing taken).
    void FailBatches(int n, int status = 500);
    // The next n identity requests fail with a 500.
    void FailIdentity(int n);
    // Every credential issued so far counts as expired.
    void ExpireCredentials();
    // Credentials issued (a new one per credentials request).
    int CredentialsIssued() const;
    // Batches refused for a bad or missing signature.
    int BadSignatures() const;

    struct State;

private:
    LoopbackServer& mServer;
    std::string mBase;
    std::shared_ptr<State> mState;
};

} // namespace hostkit::testing
