#pragma once

#include "hostkit/runloop/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sockaddr;

// HTTP and network reachability. Transfers run on one libcurl multi handle on
// a worker thread; their events are posted to the run loop of the caller.
// Only http and https are spoken, TLS peers are verified (a test trusts its
// own certificate through the setting "net.caFile"), and while the setting
// "net.loopbackOnly" is on (the default) every host but loopback answers as
// offline. "net.offline" makes every request fail offline.
namespace hostkit::net {

// Header fields in order, names as given. An empty value is sent as "Name;".
using Headers = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::vector<uint8_t>;

struct Request {
    std::string method = "GET";
    std::string url;
    Headers headers;
    Bytes body;
    // Virtual-clock time-outs; 0 = none. The idle one restarts at every event.
    uint64_t idleTimeoutMs = 0;
    uint64_t totalTimeoutMs = 0;
    bool followRedirects = true;
    bool reloadIgnoringCache = false;
    // When set, the body goes to this file instead of onData; resumeFrom > 0
    // asks for the rest from that byte on and appends.
    std::string targetFile;
    uint64_t resumeFrom = 0;
};

struct Response {
    int status = 0;
    std::string statusLine; // "HTTP/1.1 200 OK", without the line end
    Headers headers;
    int64_t expectedLength = -1; // Content-Length, -1 when absent or unparsable
    std::string finalUrl;
    // The first field of that name, compared without case.
    std::optional<std::string> Header(std::string_view name) const;
};

// Error codes of the platform's URL-loading domain.
enum ErrorCode : int {
    kCancelled = -999,
    kBadUrl = -1000,
    kTimedOut = -1001,
    kUnsupportedUrl = -1002,
    kCannotFindHost = -1003,
    kCannotConnect = -1004,
    kConnectionLost = -1005,
    kTooManyRedirects = -1007,
    kNotConnected = -1009,
    kBadServerResponse = -1011,
    kSecureConnectionFailed = -1200,
    kCannotWriteFile = -3003,
};

struct Error {
    std::string domain = "NSURLErrorDomain";
    int code = 0;
    std::string description;
};
Error MakeError(int code);

struct Events {
    std::function<void(const Response&)> onResponse; // once, before any data
    std::function<void(std::span<const uint8_t>)> onData;
    std::function<void()> onFinish;                  // either this ...
    std::function<void(const Error&)> onError;       // ... or this ends it
};

// One request in flight. The handle may be copied; dropping it does not stop
// the transfer. Every event arrives through the loop, never inside Start.
class Transfer {
public:
    Transfer() = default;
    static Transfer Start(Request request, Events events, runloop::RunLoop& loop = runloop::RunLoop::Current());
    // Stops the transfer; no further event is delivered.
    void Cancel();
    // Started and not yet ended or cancelled.
    bool Active() const;

    struct State;

private:
    explicit Transfer(std::shared_ptr<State> state) : mState(std::move(state)) {}
    std::shared_ptr<State> mState;
};

struct FetchResult {
    int status = -1; // -1 when the transfer failed
    Bytes body;
    Response response;
    std::optional<Error> error;
};
// The whole reply, delivered on the loop.
Transfer FetchAsync(Request request, std::function<void(const FetchResult&)> done,
                    runloop::RunLoop& loop = runloop::RunLoop::Main());
// The whole reply; blocks the caller (time-outs still run on the clock).
FetchResult FetchSync(Request request);

// The request as sent: request line, header lines, blank line, body.
std::string Serialize(const Request& request);

// Escapes every byte but letters, digits, "-._~" and those in keep ("%41").
std::string PercentEncode(std::string_view text, std::string_view keep = "");
// Decodes the escapes; nothing when one is malformed.
std::optional<std::string> PercentDecode(std::string_view text);
// Makes a URL of text: escapes the bytes a URL cannot hold (spaces, controls,
// non-ASCII, "<>\"{}|\\^`") and a '%' that starts no escape; existing escapes
// and delimiters stay as written.
std::string EscapeUrl(std::string_view text);
// The scheme (lower case) and host of a URL; nothing when it does not parse.
struct UrlParts {
    std::string scheme;
    std::string host;
};
std::optional<UrlParts> SplitUrl(const std::string& url);
bool IsLoopbackHost(std::string_view host);

// The system's HTTP proxy (settings "net.proxy.host" and "net.proxy.port");
// nothing when no host is set.
struct Proxy {
    std::string host;
    std::optional<int> port;
};
std::optional<Proxy> SystemProxy();

// Reachability flags: reachable 0x2, connection required 0x4, on traffic 0x8,
// intervention required 0x10, cellular 0x40000.
class Reachability {
public:
    // Nothing when monitoring cannot be set up (fault "net.reachability").
    static std::unique_ptr<Reachability> ForAddress(const sockaddr* address);
    static std::unique_ptr<Reachability> ForHost(const std::string& name);
    ~Reachability();

    bool GetFlags(uint32_t& flags) const;
    // Called with the new flags on the scheduled loop when they change.
    bool SetCallback(std::function<void(uint32_t)> callback);
    bool Schedule(runloop::RunLoop& loop, runloop::Mode mode = runloop::Mode::Default);
    void Unschedule();

    struct Impl;

private:
    Reachability();
    std::shared_ptr<Impl> mImpl;
};

namespace sim {
// The flags every reachability reports from now on (setting "net.reachability",
// default 0x2); scheduled watchers hear of the change.
void SetReachability(uint32_t flags);
} // namespace sim

namespace testing {
// Cancels every transfer and forgets every watcher.
void Reset();
} // namespace testing

} // namespace hostkit::net
