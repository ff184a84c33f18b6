#include "HTTP/HTTPClient.h"

#include <algorithm>
#include <strings.h>

namespace terms {

HTTPClient::HTTPClient(std::string baseUrl, std::string cacheName)
    : mBaseUrl(std::move(baseUrl)), mCache(std::move(cacheName)) {}

HTTPClient::~HTTPClient() { cancelAllRequests(); }

void HTTPClient::setDefaultHeader(const std::string& name, const std::string& value) {
    for (auto& [existing, old] : mHeaders) {
        if (strcasecmp(existing.c_str(), name.c_str()) == 0) {
            old = value;
            return;
        }
    }
    mHeaders.emplace_back(name, value);
}

void HTTPClient::Get(const std::string& path, std::function<void(const hostkit::net::FetchResult&)> done) {
    hostkit::net::Request request;
    request.url = mBaseUrl + path;
    request.headers = mHeaders;
    request.totalTimeoutMs = kRequestTimeoutMs;
    const uint64_t id = ++mNextId;
    std::weak_ptr<int> alive = mAlive;
    auto finished = [this, alive, id, done = std::move(done)](const hostkit::net::FetchResult& result) {
        if (alive.expired())
            return;
        // A request cancelled after an answer from the store was posted is
        // no longer listed: it reports nothing.
        auto it = std::find_if(mRequests.begin(), mRequests.end(), [id](const auto& r) { return r.first == id; });
        if (it == mRequests.end())
            return;
        mRequests.erase(it);
        done(result);
    };
    mRequests.emplace_back(id, hostkit::net::Transfer());
    mRequests.back().second = mCache.FetchAsync(std::move(request), std::move(finished));
}

void HTTPClient::cancelAllRequests() {
    for (auto& [id, transfer] : mRequests)
        transfer.Cancel();
    mRequests.clear();
}

} // namespace terms
