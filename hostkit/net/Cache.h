#pragma once

#include "hostkit/net/Net.h"

#include <functional>
#include <optional>
#include <string>

// A response cache over FetchAsync, kept in a folder of the caches root.
// A successful GET reply that carries an entity tag is stored per URL; the
// next request for that URL asks with "If-None-Match", and a 304 answer
// delivers the stored reply as a 200. A stored reply is never served in place
// of a failure. A request with reloadIgnoringCache neither reads nor stores.
namespace hostkit::net {

class Cache {
public:
    // The cache in <caches>/<name>.
    explicit Cache(std::string name);

    Transfer FetchAsync(Request request, std::function<void(const FetchResult&)> done,
                        runloop::RunLoop& loop = runloop::RunLoop::Main());
    // Forgets every stored reply.
    void Clear();

    struct Stored {
        std::string etag;
        Response response;
        Bytes body;
    };
    // The stored reply of the URL, if any.
    std::optional<Stored> Lookup(const std::string& url) const;

private:
    std::string PathFor(const std::string& url) const;
    void Store(const std::string& url, const FetchResult& result) const;

    std::string mFolder;
};

} // namespace hostkit::net
