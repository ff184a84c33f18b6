#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// An HTTP (or HTTPS) server on loopback for tests: scripted replies per route
// and a log of the requests as they arrived.
namespace hostkit::testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Reply {
    int status = 200;
    HeaderList headers;
    std::string body;
    std::string contentType = "text/plain";
    // Sent in chunks of chunkBytes (chunked transfer encoding).
    bool chunked = false;
    size_t chunkBytes = 1024;
    // Waits until Release() (or the server's end) before answering.
    bool hold = false;
    // Declares the whole body's length, sends its first half, then closes.
    bool cutOff = false;
    // A 302 to this location (status and body are ignored).
    std::string redirectTo;
};

struct LoggedRequest {
    std::string method;
    std::string target; // as sent: path and query, escapes kept
    HeaderList headers;
    std::string body;
    // The first header of that name, compared without case; empty when absent.
    std::string Header(const std::string& name) const;
};

class LoopbackServer {
public:
    enum class Scheme { Http, Https };
    // Listens on 127.0.0.1 at a free port. The HTTPS server makes its own
    // certificate (for 127.0.0.1 and localhost) and has the network layer
    // trust it through the setting "net.caFile".
    explicit LoopbackServer(Scheme scheme = Scheme::Http);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    int Port() const;

    // Answers every request to method and path (no query) with reply.
    void Route(const std::string& method, const std::string& path, Reply reply);
    // Answers with the replies in turn; the last one repeats.
    void Route(const std::string& method, const std::string& path, std::vector<Reply> replies);
    // Answers with what the handler makes of the request.
    void Route(const std::string& method, const std::string& path,
               std::function<Reply(const LoggedRequest&)> handler);

    // Requests received so far, oldest first.
    std::vector<LoggedRequest> Requests() const;
    // Lets every held reply go.
    void Release();
    // Requests waiting in a held reply.
    int Held() const;

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

// A port on loopback where nothing listens (connections are refused).
int RefusedPort();

// A plain socket server for one request: keeps the request's bytes exactly as
// they arrived (headers and body) and answers with a fixed raw reply.
class RawCapture {
public:
    explicit RawCapture(std::string rawReply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ~RawCapture();
    RawCapture(const RawCapture&) = delete;
    RawCapture& operator=(const RawCapture&) = delete;

    std::string Url(const std::string& path) const;
    // The bytes of the request, once it has arrived whole (waits in real time,
    // at most a few seconds).
    std::string Request();

private:
    int mListen = -1;
    int mPort = 0;
    std::string mReply;
    std::string mRequest;
    bool mDone = false;
    std::mutex mMutex;
    std::condition_variable mArrived;
    std::thread mThread;
};

} // namespace hostkit::testing
