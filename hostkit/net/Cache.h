#pragma once

#include "hostkit/net/Net.h"

#include <functional>
#include <optional>
#include <string>

// A response cache over FetchAsync, kept in a folder of the caches root,
// keyed by the URL of a GET. Its policy chooses the rules:
// - entity tags (the default): a successful reply that carries an entity tag
//   is stored; the next request for that URL asks with "If-None-Match", and
//   a 304 answer delivers the stored reply as a 200;
// - timed: every successful reply is stored with the time of storing, and a
//   stored reply no older than the time-out answers without the network;
// - offline: while reachability reports the network unreachable, a stored
//   reply of any age answers; without one the request fails at once
//   (kNotConnected).
// A stored reply is never served in place of a failure. A request with
// reloadIgnoringCache neither reads nor stores. An answer from the store
// arrives on the loop like any reply; its Transfer handle is inactive, so a
// caller that cancels must drop it itself.
namespace hostkit::net {

class Cache {
public:
    struct Policy {
        bool entityTags = true;
        std::optional<double> timedSeconds; // the timed rule's time-out
        bool offline = false;
    };

    // The cache in <caches>/<name>.
    explicit Cache(std::string name);
    Cache(std::string name, Policy policy);
    void SetPolicy(Policy policy) { mPolicy = policy; }
    const Policy& GetPolicy() const { return mPolicy; }

    Transfer FetchAsync(Request request, std::function<void(const FetchResult&)> done,
                        runloop::RunLoop& loop = runloop::RunLoop::Main());
    // Forgets every stored reply.
    void Clear();

    struct Stored {
        std::string etag; // empty when the reply carried none
        double storedAt = 0; // wall-clock seconds
        Response response;
        Bytes body;
    };
    // The stored reply of the URL, if any.
    std::optional<Stored> Lookup(const std::string& url) const;

private:
    std::string PathFor(const std::string& url) const;
    void Store(const std::string& url, const FetchResult& result) const;

    std::string mFolder;
    Policy mPolicy;
};

} // namespace hostkit::net
