/*
 * Runs real servers on loopback inside the test process. A LoopbackServer hands every request to
 * Impl::Serve, which logs it, finds the handler for its exact method and path, and turns the
 * handler's Reply into an httplib response. Serve runs on httplib's threads while the test adds
 * routes and reads the log, so that state sits behind one mutex. Held replies wait on a condition
 * variable until Release() or the destructor wakes them. RawCapture works below HTTP parsing: one
 * thread accepts one connection, keeps its bytes and sends a fixed answer.
 */
#include "hostkit/testing/Loopback.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <nlohmann/json.hpp>

namespace hostkit::testing {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// A self-signed certificate for 127.0.0.1 and localhost and its key, written
// as PEM files. Answers false when OpenSSL refuses a step.
bool MakeCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The field counts from zero, so 2 means X.509 version 3, the version that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago, so a clock slightly behind still accepts it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            ok = ok && ext && X509_add_ext(cert, ext, -1);
            // X509_add_ext stores a copy, so the extension is freed here whether or not it was
            // added; freeing null does nothing.
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the name, key, dates and extensions set
        // above.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* c = std::fopen(certPath.c_str(), "wb");
        FILE* k = std::fopen(keyPath.c_str(), "wb");
        // The key is written without a passphrase, so the server can load it unattended.
        ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (c)
            std::fclose(c);
        if (k)
            std::fclose(k);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

std::string LoggedRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (EqualNoCase(n, name))
            return v;
    return {};
}

struct LoopbackServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    std::string base;
    std::string certFolder;
    // Guards releases, stopping, held, log and routes. The server, thread, port, base and
    // certFolder are set up by the constructor and need no lock afterwards.
    mutable std::mutex mutex;
    std::condition_variable released;
    // A counter, not a flag, so one Release() frees only requests that had already arrived. A
    // request that saw 2 goes on when the count becomes 3; one arriving after that sees 3 and
    // holds until 4.
    uint64_t releases = 0;
    bool stopping = false;
    int held = 0;
    std::vector<LoggedRequest> log;
    std::map<std::pair<std::string, std::string>, std::function<Reply(const LoggedRequest&)>> routes;

    void Serve(const httplib::Request& req, httplib::Response& res) {
        LoggedRequest logged;
        logged.method = req.method;
        logged.target = req.target;
        for (const auto& [n, v] : req.headers)
            logged.headers.emplace_back(n, v);
        logged.body = req.body;
        std::function<Reply(const LoggedRequest&)> handler;
        // A Release() after the request came in lets it go, also when the
        // release comes before the handler's reply asks to hold.
        uint64_t seen = 0;
        {
            std::lock_guard lock(mutex);
            seen = releases;
            log.push_back(logged);
            // httplib has already cut the query from req.path, so a request for /a?b=1 finds the
            // route /a, while the logged target keeps the query.
            auto it = routes.find({req.method, req.path});
            if (it != routes.end())
                handler = it->second;
        }
        if (!handler) {
            res.status = 404;
            res.set_content("no route", "text/plain");
            return;
        }
        // The handler is a copy and runs without the mutex, so it may call Route() or Requests()
        // without deadlock. Two connections can be inside the same handler at once.
        Reply reply = handler(logged);
        if (reply.hold) {
            std::unique_lock lock(mutex);
            ++held;
            released.wait(lock, [&] { return stopping || releases != seen; });
            --held;
        }
        // Headers are set before the redirect branch returns, so a redirect carries them too.
        for (const auto& [n, v] : reply.headers)
            res.set_header(n, v);
        if (!reply.redirectTo.empty()) {
            res.set_redirect(reply.redirectTo, 302);
            return;
        }
        res.status = reply.status;
        // cutOff takes precedence over chunked. For a 10-byte body the first call sends 5 bytes of
        // the 10 declared; the next call comes with offset 5 and returns false, which makes
        // httplib drop the connection.
        if (reply.cutOff) {
            // The provider runs after Serve has returned and reply is gone, so the lambda shares
            // ownership of the body.
            auto body = std::make_shared<std::string>(reply.body);
            res.set_content_provider(body->size(), reply.contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0 || body->size() < 2)
                    return false; // close with the rest missing
                sink.write(body->data(), body->size() / 2);
                return true;
            });
        } else if (reply.chunked) {
            auto body = std::make_shared<std::string>(reply.body);
            // At least 1, because a step of 0 would never advance the offset. With a step of 1024,
            // a 2500-byte body goes out as 1024, 1024 and 452 bytes, then done() ends it.
            const size_t step = std::max<size_t>(1, reply.chunkBytes);
            res.set_chunked_content_provider(reply.contentType, [body, step](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                sink.write(body->data() + offset, std::min(step, body->size() - offset));
                return true;
            });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
    }
};

LoopbackServer::LoopbackServer(Scheme scheme) : mImpl(std::make_unique<Impl>()) {
    if (scheme == Scheme::Https) {
        mImpl->certFolder = fs::testing::MakeScratchFolder("qv3-cert");
        if (!mImpl->certFolder.empty()) {
            const std::string cert = mImpl->certFolder + "/cert.pem", key = mImpl->certFolder + "/key.pem";
            if (MakeCertificate(cert, key)) {
                mImpl->server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
                settings::Override("net.caFile", cert);
            }
        }
    } else {
        mImpl->server = std::make_unique<httplib::Server>();
    }
    // After this failure no thread runs, the port stays 0 and the base stays empty, so Url() gives
    // back the bare path. The destructor copes with that state.
    if (!mImpl->server || !mImpl->server->is_valid()) {
        ADD_FAILURE() << "the loopback server cannot start";
        return;
    }
    Impl* impl = mImpl.get();
    auto serve = [impl](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); };
    // One pattern catches all paths and Serve does the routing itself, so routes can be added or
    // replaced while the server is running.
    const char* any = ".*";
    mImpl->server->Get(any, serve);
    mImpl->server->Post(any, serve);
    mImpl->server->Put(any, serve);
    mImpl->server->Delete(any, serve);
    mImpl->server->Patch(any, serve);
    mImpl->server->Options(any, serve);
    // One request per connection: no idle connection outlives a test.
    mImpl->server->set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so the port is known when the base URL is built.
    mImpl->port = mImpl->server->bind_to_any_port("127.0.0.1");
    mImpl->base = std::string(scheme == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(mImpl->port);
    mImpl->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // Waits for the listener because httplib's stop() acts only on a running server; a destructor
    // called too early would otherwise join a thread that never ends.
    while (!mImpl->server->is_running())
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mImpl->mutex);
        // Must precede stop() and the join: the listening thread finishes only when its workers
        // do, and a worker in a held reply waits for this flag.
        mImpl->stopping = true;
    }
    mImpl->released.notify_all();
    if (mImpl->server)
        mImpl->server->stop();
    if (mImpl->thread.joinable())
        mImpl->thread.join();
    if (!mImpl->certFolder.empty())
        fs::RemoveTree(mImpl->certFolder);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return mImpl->base + path;
}

int LoopbackServer::Port() const {
    return mImpl->port;
}

void LoopbackServer::Route(const std::string& method, const std::string& path, Reply reply) {
    Route(method, path, [reply](const LoggedRequest&) { return reply; });
}

void LoopbackServer::Route(const std::string& method, const std::string& path, std::vector<Reply> replies) {
    // Serve copies the handler for each request, so the copies share one queue through the
    // pointer, with its own mutex because handlers run unlocked.
    auto queue = std::make_shared<std::pair<std::mutex, std::vector<Reply>>>();
    queue->second = std::move(replies);
    Route(method, path, [queue](const LoggedRequest&) {
        std::lock_guard lock(queue->first);
        if (queue->second.empty())
            return Reply{};
        Reply r = queue->second.front();
        // The last reply is never removed: 503 then 200 answers 503, 200, 200 and so on. An empty
        // list answers with a default Reply, a 200 without a body.
        if (queue->second.size() > 1)
            queue->second.erase(queue->second.begin());
        return r;
    });
}

void LoopbackServer::Route(const std::string& method, const std::string& path,
                           std::function<Reply(const LoggedRequest&)> handler) {
    std::lock_guard lock(mImpl->mutex);
    // Replaces an earlier route for the same pair; a request already running the old handler
    // finishes with its copy.
    mImpl->routes[{method, path}] = std::move(handler);
}

std::vector<LoggedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mImpl->mutex);
    return mImpl->log;
}

void LoopbackServer::Release() {
    {
        std::lock_guard lock(mImpl->mutex);
        ++mImpl->releases;
    }
    mImpl->released.notify_all();
}

int LoopbackServer::Held() const {
    std::lock_guard lock(mImpl->mutex);
    return mImpl->held;
}

int RefusedPort() {
    // The socket stays bound and never listens for the life of the process:
    // connections to it are refused, and no server of a test running beside
    // this one can be given the same port.
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, which getsockname then reads back.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (fd < 0)
            return 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(fd);
            // The static keeps this 0 as the answer for later calls too.
            return 0;
        }
        return static_cast<int>(ntohs(addr.sin_port));
    }();
    return port;
}

} // namespace hostkit::testing

namespace hostkit::testing {

RawCapture::RawCapture(std::string rawReply) : mReply(std::move(rawReply)) {
    mListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (mListen < 0 || ::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(mListen, 1) != 0 || ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ADD_FAILURE() << "the raw capture server cannot listen";
        return;
    }
    mPort = ntohs(addr.sin_port);
    mThread = std::thread([this] {
        const int fd = ::accept(mListen, nullptr, nullptr);
        std::string got;
        if (fd >= 0) {
            // Read the head, then as many body bytes as Content-Length says.
            char buf[4096];
            // npos means the end of the head has not been seen yet; after that it holds the total
            // byte count to read.
            size_t want = std::string::npos;
            while (want == std::string::npos || got.size() < want) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                got.append(buf, static_cast<size_t>(n));
                const size_t end = got.find("\r\n\r\n");
                if (want == std::string::npos && end != std::string::npos) {
                    size_t body = 0;
                    std::string lower;
                    for (char c : got.substr(0, end))
                        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
                    // The leading line break keeps a name such as x-content-length from matching.
                    // The 17 below is this pattern's length, and strtoul skips the space after it.
                    // A head ending at 120 with a length of 5 gives 120 + 4 + 5 = 129; without the
                    // header the body counts as empty.
                    const size_t cl = lower.find("\r\ncontent-length:");
                    if (cl != std::string::npos)
                        body = std::strtoul(lower.c_str() + cl + 17, nullptr, 10);
                    want = end + 4 + body;
                }
            }
            ::send(fd, mReply.data(), mReply.size(), MSG_NOSIGNAL);
            ::close(fd);
        }
        // Reached even when accept fails or the client closes early, so Request() then returns
        // what was read instead of waiting out its limit.
        std::lock_guard lock(mMutex);
        mRequest = got;
        mDone = true;
        mArrived.notify_all();
    });
}

RawCapture::~RawCapture() {
    if (mListen >= 0)
        ::shutdown(mListen, SHUT_RDWR); // ends a pending accept
    if (mThread.joinable())
        mThread.join();
    // Closed only after the join, so the descriptor number cannot be reused while the thread may
    // still use it.
    if (mListen >= 0)
        ::close(mListen);
}

std::string RawCapture::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

std::string RawCapture::Request() {
    std::unique_lock lock(mMutex);
    // The predicate covers a request that finished before this call. After 10 seconds without one,
    // the result is empty.
    mArrived.wait_for(lock, std::chrono::seconds(10), [this] { return mDone; });
    return mRequest;
}

} // namespace hostkit::testing
