/*
 * Builds a request for GET or POST and runs it as a blocking fetch on the global dispatch queue.
 * Both entry points end in send, which fills one result with either an error or a status and body
 * and hands it to the callback.
 */
#include "platforms/ios/ulqanalytics/network/UlqNetworkUtil.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/net/Net.h"

namespace ulqanalytics {

namespace {

void send(hostkit::net::Request request, UlqHttpCallback callback) {
    request.totalTimeoutMs = UlqNetworkUtil::kTimeoutMs;
    // The lambda is mutable so that it can move its captured request into the fetch instead of
    // copying it.
    hostkit::dispatch::Global().Async([request = std::move(request), callback = std::move(callback)]() mutable {
        const hostkit::net::FetchResult fetched = hostkit::net::FetchSync(std::move(request));
        UlqHttpResult result;
        if (fetched.error) {
            // An empty description falls back to domain and code, so the error text is never
            // blank.
            result.error = fetched.error->description.empty()
                               ? fetched.error->domain + " " + std::to_string(fetched.error->code)
                               : fetched.error->description;
        } else {
            result.statusCode = fetched.status;
            result.data = std::string(fetched.body.begin(), fetched.body.end());
        }
        // Calling an empty std::function would throw, so a request may be sent without a callback.
        if (callback)
            callback(result);
    });
}

} // namespace

void UlqNetworkUtil::get(const std::string& url, UlqHttpCallback callback) {
    hostkit::net::Request request;
    request.url = url;
    send(std::move(request), std::move(callback));
}

void UlqNetworkUtil::post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
                          const std::string& body, UlqHttpCallback callback) {
    hostkit::net::Request request;
    request.method = "POST";
    request.url = url;
    request.headers = headers;
    request.body.assign(body.begin(), body.end());
    send(std::move(request), std::move(callback));
}

} // namespace ulqanalytics
