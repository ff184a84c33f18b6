/*
 * Turns the component's GET and POST calls into host requests with shared headers and time limit,
 * and sends the gift-code request by a separate, blocking path. HttpGet and HttpPost go through
 * DoHttpRequest and return before the reply; RedeemCode adds the credential header and waits.
 */
#include "game/services/pellin/SimpleNetworker.h"

#include "framework/foundation/Base64.h"
#include "hostkit/log/Log.h"
#include "hostkit/log/Redacted.h"
#include "hostkit/net/Net.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

constexpr uint64_t kTimeoutMs = 5000;

hostkit::net::Request MakeRequest(const std::string& url, const std::string& body, const std::string& method) {
    hostkit::net::Request request;
    request.method = method;
    request.url = url;
    request.body.assign(body.begin(), body.end());
    request.headers.emplace_back("Content-type", "application/json");
    // Limits the whole request, not a single phase of it.
    request.totalTimeoutMs = kTimeoutMs;
    return request;
}

std::string BodyText(const hostkit::net::FetchResult& result) { return std::string(result.body.begin(), result.body.end()); }

} // namespace

void SimpleNetworker::HttpGet(const std::string& url, Done done) { DoHttpRequest(url, "", "GET", std::move(done)); }

void SimpleNetworker::HttpPost(const std::string& url, const std::string& body, Done done) {
    DoHttpRequest(url, body, "POST", std::move(done));
}

void SimpleNetworker::DoHttpRequest(const std::string& url, const std::string& body, const std::string& method,
                                    Done done) {
    // Captures done but not this, so the networker may be destroyed before the reply arrives. An
    // error is reported as -1 whatever status the result holds.
    hostkit::net::FetchAsync(MakeRequest(url, body, method), [done](const hostkit::net::FetchResult& result) {
        if (done) done(result.error ? -1 : result.status, BodyText(result));
    });
}

void SimpleNetworker::RedeemCode(const std::string& url, const std::string&, Done done) {
    const std::string body = "{\"userId\" : \"" + hostkit::privacy::AdvertisingIdentifier() + "\"}";
    // The URL's query and the body, which holds the advertising identifier, go through the
    // redaction helpers before they are logged.
    hostkit::log::Write(hostkit::log::Stream::Out,
                        "RedeemCode url " + hostkit::log::RedactedQuery(url) + "\nRedeemCode body " +
                            hostkit::log::Redacted(body),
                        hostkit::log::Level::Info);
    // The credential has no built-in value; it is sent only in this header.
    const std::string credential =
        hostkit::settings::Get("gift.user", std::string()) + ":" + hostkit::settings::Get("gift.password", std::string());
    hostkit::net::Request request = MakeRequest(url, body, "POST");
    // The buffer is sized for the encoder first and then cut to the length Encode returns, so no
    // unused bytes end up in the header.
    std::string encoded(Base64::SizeForEncodeBuffer(credential.size()), '\0');
    encoded.resize(static_cast<size_t>(Base64().Encode(reinterpret_cast<unsigned char*>(encoded.data()),
                                                       reinterpret_cast<const unsigned char*>(credential.data()),
                                                       credential.size())));
    request.headers.emplace_back("Authorization", "Basic " + encoded);
    // Blocks the calling thread. PellinManager::RedeemCode relies on this, as its networker is a
    // local.
    const hostkit::net::FetchResult result = hostkit::net::FetchSync(std::move(request));
    if (!done) return;
    // A negative status counts as no response too, and the body is dropped in both cases.
    if (result.error || result.status < 0)
        done(-1, "");
    else
        done(result.status, BodyText(result));
}

} // namespace Vilo
