/*
 * Plays an identity service and a record stream on a loopback server, checking signatures and
 * storing what arrives so that tests can read it back. A client gets an identity, trades it for a
 * numbered access key and secret, then signs each stream batch with that secret. The route
 * handlers and the public methods meet in one mutex-guarded State: setters arm failures, refusals
 * or expiry there, handlers consult them per request, and getters return copies. Handlers hold
 * State through a shared pointer and not through the object, so they don't depend on its lifetime.
 */
#include "hostkit/testing/AnalyticsStreams.h"

#include "hostkit/crypto/Crypto.h"
#include "hostkit/value/Value.h"

#include <nlohmann/json.hpp>

namespace hostkit::testing {

struct AnalyticsStreams::State {
    mutable std::mutex mutex;
    std::map<std::string, std::vector<std::string>> records;
    std::map<std::string, std::string> secrets; // access key -> secret
    // Filled by ExpireCredentials; a key with no entry reads as false, so a newly issued key
    // starts out valid.
    std::map<std::string, bool> expired;
    std::vector<std::string> regions;
    std::function<bool(const std::string&)> refuse;
    // Requests still to be failed, counted down by the stream route; zero or less means none.
    int failBatches = 0;
    int failStatus = 500;
    int failIdentity = 0;
    int batches = 0;
    int issued = 0;
    int badSignatures = 0;
};

namespace {

Reply JsonReply(int status, const nlohmann::json& body) {
    Reply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.body = body.dump();
    return reply;
}

// Parsing with exceptions off turns malformed text into a discarded value, which becomes an empty
// object here like any other non-object. Handlers then report it as a missing field with a 400 and
// need no separate parse check.
nlohmann::json ParseBody(const LoggedRequest& request) {
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    return body.is_object() ? body : nlohmann::json::object();
}

} // namespace

AnalyticsStreams::AnalyticsStreams(LoopbackServer& server, std::string base)
    : mServer(server), mBase(std::move(base)), mState(std::make_shared<State>()) {
    std::shared_ptr<State> s = mState;
    // Shared first step of both identity routes: it logs the region even for a request about to
    // fail, then uses up one armed failure. Its lock ends on return, which matters because the
    // mutex is not recursive and the credentials handler takes it again.
    auto identityGate = [s](const LoggedRequest& request) -> std::optional<Reply> {
        std::lock_guard lock(s->mutex);
        s->regions.push_back(request.Header("X-Ulq-Region"));
        if (s->failIdentity > 0) {
            --s->failIdentity;
            return JsonReply(500, {{"__type", "InternalErrorException"}});
        }
        return std::nullopt;
    };
    server.Route("POST", mBase + "/identity/getId", [s, identityGate](const LoggedRequest& request) {
        if (std::optional<Reply> failed = identityGate(request))
            return *failed;
        const nlohmann::json body = ParseBody(request);
        if (!body.contains("IdentityPoolId") || !body["IdentityPoolId"].is_string())
            return JsonReply(400, {{"__type", "InvalidParameterException"}});
        // The identity is derived from the pool, so the same pool gives the same answer each time:
        // "pool" becomes "pool/identity-1".
        return JsonReply(200, {{"IdentityId", body["IdentityPoolId"].get<std::string>() + "/identity-1"}});
    });
    server.Route("POST", mBase + "/identity/credentials", [s, identityGate](const LoggedRequest& request) {
        if (std::optional<Reply> failed = identityGate(request))
            return *failed;
        const nlohmann::json body = ParseBody(request);
        if (!body.contains("IdentityId"))
            return JsonReply(400, {{"__type", "InvalidParameterException"}});
        std::lock_guard lock(s->mutex);
        // The counter numbers key, secret and token alike: the first request gets AK1, secret-1
        // and token-1. Storing the secret by key is what lets the stream route recompute
        // signatures later.
        const int n = ++s->issued;
        const std::string key = "AK" + std::to_string(n);
        s->secrets[key] = "secret-" + std::to_string(n);
        return JsonReply(200, {{"Credentials",
                                {{"AccessKeyId", key},
                                 {"SecretKey", s->secrets[key]},
                                 {"SessionToken", "token-" + std::to_string(n)},
                                 {"Expiration", 4102444800.0}}}});
    });
    server.Route("POST", mBase + "/stream", [s](const LoggedRequest& request) {
        std::lock_guard lock(s->mutex);
        // Counted before any check, so failed and badly signed batches are included.
        ++s->batches;
        s->regions.push_back(request.Header("X-Ulq-Region"));
        // Armed failures come before the signature check, so a batch failed here never adds to
        // badSignatures and stores nothing.
        if (s->failBatches > 0) {
            --s->failBatches;
            return JsonReply(s->failStatus, {{"__type", "InternalFailure"}});
        }
        const std::string key = request.Header("X-Ulq-Access-Key");
        auto secret = s->secrets.find(key);
        // An unknown key and a wrong signature get the same 403 and the same count. The HMAC
        // covers the raw body as received, so it must be checked against request.body and not
        // against re-serialised JSON.
        if (secret == s->secrets.end() ||
            request.Header("X-Ulq-Signature") != crypto::Hex(crypto::HmacSha256(secret->second, request.body))) {
            ++s->badSignatures;
            return JsonReply(403, {{"__type", "InvalidSignatureException"}});
        }
        // Reached only with a valid signature, so an expired key used with a wrong one reports the
        // signature error instead.
        if (s->expired[key])
            return JsonReply(400, {{"__type", "ExpiredTokenException"}});
        const nlohmann::json body = ParseBody(request);
        if (!body.contains("StreamName") || !body["StreamName"].is_string() || !body.contains("Records") ||
            !body["Records"].is_array())
            return JsonReply(400, {{"__type", "ValidationException"}});
        const std::string stream = body["StreamName"];
        nlohmann::json results = nlohmann::json::array();
        int failed = 0;
        // Each record yields exactly one result at its own position, and the batch answers 200
        // even if some fail. With the second of three refused, FailedRecordCount is 1 and the
        // client can tell from index 1 which to resend.
        for (const nlohmann::json& record : body["Records"]) {
            std::optional<Bytes> data;
            if (record.is_object() && record.contains("Data") && record["Data"].is_string())
                data = DecodeBase64(record["Data"].get<std::string>());
            const std::string text = data ? std::string(data->begin(), data->end()) : std::string();
            // Data that is missing or doesn't decode is refused without asking the predicate. The
            // predicate runs with the mutex held, so it must not call back into this object's
            // locking methods.
            if (!data || (s->refuse && s->refuse(text))) {
                ++failed;
                results.push_back({{"ErrorCode", "ProvisionedThroughputExceededException"},
                                   {"ErrorMessage", "refused"}});
                continue;
            }
            s->records[stream].push_back(text);
            // The sequence number is the stream's size after the append, so it starts at "1" and
            // carries on across batches.
            results.push_back({{"SequenceNumber", std::to_string(s->records[stream].size())},
                               {"ShardId", "shardId-000000000000"}});
        }
        return JsonReply(200, {{"FailedRecordCount", failed}, {"Records", results}});
    });
}

std::string AnalyticsStreams::IdentityEndpoint() const { return mServer.Url(mBase + "/identity"); }

std::string AnalyticsStreams::StreamEndpoint() const { return mServer.Url(mBase + "/stream"); }

std::vector<std::string> AnalyticsStreams::Records(const std::string& stream) const {
    std::lock_guard lock(mState->mutex);
    auto found = mState->records.find(stream);
    return found == mState->records.end() ? std::vector<std::string>{} : found->second;
}

int AnalyticsStreams::Batches() const {
    std::lock_guard lock(mState->mutex);
    return mState->batches;
}

std::vector<std::string> AnalyticsStreams::Regions() const {
    std::lock_guard lock(mState->mutex);
    return mState->regions;
}

void AnalyticsStreams::RefuseRecords(std::function<bool(const std::string&)> refuse) {
    std::lock_guard lock(mState->mutex);
    mState->refuse = std::move(refuse);
}

// Replaces any count still pending, so passing 0 cancels failures armed earlier.
void AnalyticsStreams::FailBatches(int n, int status) {
    std::lock_guard lock(mState->mutex);
    mState->failBatches = n;
    mState->failStatus = status;
}

void AnalyticsStreams::FailIdentity(int n) {
    std::lock_guard lock(mState->mutex);
    mState->failIdentity = n;
}

void AnalyticsStreams::ExpireCredentials() {
    std::lock_guard lock(mState->mutex);
    // Marks only the keys existing now: after AK1 and AK2 expire, a client that asks again gets
    // AK3, which works.
    for (const auto& [key, secret] : mState->secrets)
        mState->expired[key] = true;
}

int AnalyticsStreams::CredentialsIssued() const {
    std::lock_guard lock(mState->mutex);
    return mState->issued;
}

int AnalyticsStreams::BadSignatures() const {
    std::lock_guard lock(mState->mutex);
    return mState->badSignatures;
}

} // namespace hostkit::testing
