/*
 * Builds a JSON POST, sends it synchronously and folds the transport error, HTTP status and body
 * into one reply.
 */
#include "platforms/ios/ulqanalytics/UlqTransportHttp.h"

#include "hostkit/net/Net.h"

namespace ulqanalytics {

namespace {
constexpr uint64_t kTimeoutMs = 60000;
}

UlqTransportReply UlqTransport_post(const std::string& url, const std::string& body, const std::string& regionName,
                                    const std::vector<std::pair<std::string, std::string>>& headers) {
    hostkit::net::Request request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}};
    if (!regionName.empty())
        request.headers.emplace_back("X-Ulq-Region", regionName);
    // Caller headers are appended, not merged, so a name already set above stays in the list
    // twice.
    request.headers.insert(request.headers.end(), headers.begin(), headers.end());
    request.body.assign(body.begin(), body.end());
    request.totalTimeoutMs = kTimeoutMs;
    const hostkit::net::FetchResult result = hostkit::net::FetchSync(std::move(request));
    UlqTransportReply reply;
    reply.status = result.error ? -1 : result.status;
    // The final false turns off parse exceptions; an empty, malformed or non-object body such as
    // [1] leaves reply.body unset.
    Json parsed = Json::parse(result.body.begin(), result.body.end(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object())
        reply.body = std::move(parsed);
    return reply;
}

} // namespace ulqanalytics
