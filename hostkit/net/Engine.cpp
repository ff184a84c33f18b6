/*
 * Runs HTTP requests through one curl multi handle on a detached worker thread. Submit, Cancel and
 * CancelAll only queue work under a mutex and wake the thread; Loop takes the queue, drives curl
 * and hands finished handles to Done. The header and body callbacks run on that thread and turn
 * what arrives into reports: one Response, then Data, then a Finish or an Error. Redirects are
 * followed here rather than by curl, so each hop passes CheckRedirect before a new handle is
 * started for it. CheckUrl holds the fetch policy, and callers run it before Submit.
 */
#include "hostkit/net/Engine.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/settings/Settings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace hostkit::net::detail {

namespace {

// Done counts a hop before comparing, so 16 redirects are followed and the 17th fails with
// kTooManyRedirects.
constexpr int kMaxRedirects = 16;

// Sizes are compared first because std::equal takes the length from a alone and would read past a
// shorter b. The casts matter too: tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Strips blanks at both ends but line ends only at the back, which suits raw header lines: "
// text/html\r\n" becomes "text/html", and a bare "\r\n" becomes empty, which is how OnHeader finds
// the end of the headers.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return std::string(s.substr(b, e - b));
}

// Maps a curl result to an error code of Net.h. CURLE_WRITE_ERROR becomes a file error because the
// write callback reports a short count only when fwrite to the target file falls short. Curl's own
// text, if there is one, is appended in parentheses.
Error FromCurl(CURLcode code, const char* detail) {
    int mapped;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: mapped = kCannotFindHost; break;
    case CURLE_COULDNT_CONNECT: mapped = kCannotConnect; break;
    case CURLE_OPERATION_TIMEDOUT: mapped = kTimedOut; break;
    case CURLE_UNSUPPORTED_PROTOCOL: mapped = kUnsupportedUrl; break;
    case CURLE_URL_MALFORMAT: mapped = kBadUrl; break;
    case CURLE_TOO_MANY_REDIRECTS: mapped = kTooManyRedirects; break;
    case CURLE_WRITE_ERROR: mapped = kCannotWriteFile; break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: mapped = kSecureConnectionFailed; break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: mapped = kBadServerResponse; break;
    default: mapped = kConnectionLost; break; // partial file, receive error, nothing received
    }
    Error e = MakeError(mapped);
    if (detail && *detail)
        e.description += std::string(" (") + detail + ")";
    return e;
}

// One submitted request with its curl resources. The callbacks and the error buffer hold raw
// pointers into this object, so it has to keep its address while the handle lives; it is therefore
// passed around by unique_ptr. The same object serves all hops of a redirect chain.
struct Active {
    std::shared_ptr<Job> job;
    Request request;
    std::string url;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    FILE* target = nullptr;
    // Kept across hops, unlike the response fields below, which Done resets for each new hop.
    int redirects = 0;
    // The response being read.
    Response response;
    bool inHeaders = true;
    // Set when the headers announce a redirect that will be followed: OnBody then drops the body,
    // and Done starts the next hop instead of reporting the end.
    bool redirecting = false;
    char errorText[CURL_ERROR_SIZE] = {};
    // Counts the request as in flight from Submit until this object is destroyed, redirects
    // included.
    runloop::InFlight inFlight;

    ~Active() { Close(); }

    // Releases the handle, the header list and the file, and may run twice: Done calls it between
    // hops and the destructor calls it again, so each pointer is nulled. The easy handle goes
    // first because curl keeps using the header list until the handle is cleaned up.
    void Close() {
        if (easy)
            curl_easy_cleanup(easy);
        easy = nullptr;
        if (headers)
            curl_slist_free_all(headers);
        headers = nullptr;
        if (target)
            std::fclose(target);
        target = nullptr;
    }
};

// Curl calls this once per complete header line, line end included. Returning anything but the
// full size makes curl abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* a = static_cast<Active*>(user);
    const size_t n = size * count;
    const std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a 1xx, or the first): start over.
        a->response = Response{};
        a->response.statusLine = Trim(line);
        // For "HTTP/1.1 404 Not Found" the first space is at index 8, and atoi reads 404 and stops
        // at the next space. A status line without a space gives 0.
        const size_t sp = a->response.statusLine.find(' ');
        a->response.status = sp == std::string::npos ? 0 : std::atoi(a->response.statusLine.c_str() + sp + 1);
        a->inHeaders = true;
        return n;
    }
    if (Trim(line).empty()) {
        // An empty line after a 1xx leaves inHeaders set, since the real status line is still to
        // come. Once the headers are done, a further empty line, such as the one closing chunked
        // trailers, must not report the response twice.
        if (!a->inHeaders || a->response.status < 200)
            return n; // end of an interim response
        a->inHeaders = false;
        // A 3xx without a Location, such as a 304, is an ordinary reply and goes to the job, as
        // does any 3xx when the request does not follow redirects.
        const bool redirect = a->response.status >= 300 && a->response.status < 400 && a->request.followRedirects
                              && a->response.Header("Location").has_value();
        a->redirecting = redirect;
        if (redirect)
            return n;
        a->response.finalUrl = a->url;
        if (auto len = a->response.Header("Content-Length")) {
            char* end = nullptr;
            const long long v = std::strtoll(len->c_str(), &end, 10);
            // The whole value must be a non-negative number: "120" gives 120, while "120x", "-5"
            // and an empty value give -1.
            a->response.expectedLength = (!len->empty() && end && *end == '\0' && v >= 0) ? v : -1;
        }
        Report r;
        r.kind = Report::Kind::Response;
        r.response = a->response;
        a->job->Deliver(std::move(r));
        return n;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos)
        a->response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* a = static_cast<Active*>(user);
    const size_t n = size * count;
    // The body of a redirect is consumed but neither reported nor written, so the target file
    // holds only the final reply's bytes.
    if (a->redirecting || n == 0)
        return n;
    // A short write returns less than n, which curl turns into CURLE_WRITE_ERROR and FromCurl into
    // kCannotWriteFile.
    if (a->target)
        return std::fwrite(data, 1, n, a->target);
    Report r;
    r.kind = Report::Kind::Data;
    r.data.assign(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + n);
    a->job->Deliver(std::move(r));
    return n;
}

// Sets up the easy handle of the active job's current URL.
bool Prepare(Active& a) {
    // Returns false when curl gives no handle or the target file cannot be opened. What was
    // acquired by then stays in a and is released with it.
    a.easy = curl_easy_init();
    if (!a.easy)
        return false;
    CURL* e = a.easy;
    const Request& q = a.request;
    curl_easy_setopt(e, CURLOPT_URL, a.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L); // redirects are checked and followed here
    // Keeps curl from using signals, which would affect the whole multithreaded process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // One connection per request: a kept connection the server has closed in
    // the meantime would stall the next request.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Loopback hosts are reached directly even when the environment names a proxy.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a.errorText);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &a);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &a);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // A configured file replaces curl's default set of authorities; when the setting is empty the
    // default stays in force.
    const std::string caFile = settings::Get("net.caFile", std::string());
    if (!caFile.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str());

    bool hasExpect = false;
    for (const auto& [name, value] : q.headers) {
        hasExpect = hasExpect || EqualNoCase(name, "Expect");
        // Curl reads "Name:" with nothing after it as an order to remove the header, so an empty
        // value must be written "Name;" to be sent.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        a.headers = curl_slist_append(a.headers, line.c_str());
    }
    // Stops curl from adding its own "Expect: 100-continue" to larger bodies, unless the caller
    // set that header.
    if (!hasExpect)
        a.headers = curl_slist_append(a.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, a.headers);

    if (q.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (q.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        // Setting post fields makes the request a POST; CUSTOMREQUEST then replaces only the
        // method word. So a PUT with a body is sent like a POST named PUT, and a DELETE without
        // one goes out with no body.
        if (q.method != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, q.method.c_str());
        if (q.method == "POST" || !q.body.empty()) {
            // The size has to be set before COPYPOSTFIELDS, which copies at once; otherwise curl
            // would measure the body with strlen and cut it at the first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, q.body.empty() ? "" : reinterpret_cast<const char*>(q.body.data()));
        }
    }
    if (!q.targetFile.empty()) {
        // "ab" keeps the part already there and appends the rest, "wb" truncates. After a redirect
        // the file is simply opened again.
        a.target = std::fopen(q.targetFile.c_str(), q.resumeFrom > 0 ? "ab" : "wb");
        if (!a.target)
            return false;
        if (q.resumeFrom > 0)
            curl_easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(q.resumeFrom));
    }
    return true;
}

class Engine {
public:
    static Engine& Get() {
        static Engine* engine = new Engine(); // lives for the process; its thread never ends
        return *engine;
    }

    // May be called from any thread. The request is copied, since redirects change its method,
    // body and URL later.
    void Submit(const Request& request, std::shared_ptr<Job> job) {
        auto a = std::make_unique<Active>();
        a->job = std::move(job);
        a->request = request;
        a->url = request.url;
        std::lock_guard lock(mMutex);
        mIncoming.push_back(std::move(a));
        // Ends the worker's current poll, or the next one if it is not polling yet, so a new
        // command does not wait out the poll's time-out. It is the multi call that curl allows
        // from other threads.
        curl_multi_wakeup(mMulti);
    }

    void Cancel(const std::shared_ptr<Job>& job) {
        std::lock_guard lock(mMutex);
        // Kept as a bare pointer that is only compared, never dereferenced.
        mCancels.push_back(job.get());
        curl_multi_wakeup(mMulti);
    }

    void CancelAll() {
        // Only what was submitted before this call is dropped: a request
        // submitted right after it (the next test) must still start. The
        // dropped requests go after the lock: their jobs and in-flight marks
        // lock the main loop, and what a job holds may call the engine again.
        std::deque<std::unique_ptr<Active>> dropped;
        std::lock_guard lock(mMutex);
        dropped.swap(mIncoming);
        mCancelAll = true;
        curl_multi_wakeup(mMulti);
    }

private:
    Engine() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // The multi handle must exist before the thread starts, as Loop uses it at once.
        mMulti = curl_multi_init();
        std::thread([this] { Loop(); }).detach();
    }

    void Loop() {
        for (;;) {
            TakeCommands();
            int running = 0;
            curl_multi_perform(mMulti, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(mMulti, &left)) {
                // The message belongs to curl and becomes invalid once its handle is removed, so
                // Done gets the handle and result by value.
                if (msg->msg == CURLMSG_DONE)
                    Done(msg->easy_handle, msg->data.result);
            }
            curl_multi_poll(mMulti, nullptr, 0, 1000, nullptr);
        }
    }

    // Swaps the queues out under the lock and works on them without it, so that delivering reports
    // and destroying jobs never happens with mMutex held. A submit and a cancel of the same job
    // taken together mean it never starts.
    void TakeCommands() {
        std::deque<std::unique_ptr<Active>> incoming;
        std::vector<Job*> cancels;
        bool all;
        {
            std::lock_guard lock(mMutex);
            incoming.swap(mIncoming);
            cancels.swap(mCancels);
            all = mCancelAll;
            mCancelAll = false;
        }
        auto cancelled = [&](const Job* job) {
            return std::find(cancels.begin(), cancels.end(), job) != cancels.end();
        };
        // Drop first, then start: what arrived after a cancel-all is new work.
        for (auto it = mActive.begin(); it != mActive.end();) {
            if (all || cancelled(it->second->job.get())) {
                curl_multi_remove_handle(mMulti, it->first);
                it = mActive.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& a : incoming)
            if (!cancelled(a->job.get()))
                Start(std::move(a));
    }

    // When Prepare fails, a target file that was named but is not open gives kCannotWriteFile, and
    // a request without one gives kBadUrl.
    void Start(std::unique_ptr<Active> a) {
        if (!Prepare(*a)) {
            Fail(*a, a->target || a->request.targetFile.empty() ? MakeError(kBadUrl) : MakeError(kCannotWriteFile));
            return;
        }
        CURL* easy = a->easy;
        curl_multi_add_handle(mMulti, easy);
        mActive.emplace(easy, std::move(a));
    }

    void Fail(Active& a, Error error) {
        Report r;
        r.kind = Report::Kind::Error;
        r.error = std::move(error);
        a.job->Deliver(std::move(r));
    }

    // Takes the entry out of mActive first, so every early return below destroys it and with it
    // the handle and the file.
    void Done(CURL* easy, CURLcode code) {
        auto it = mActive.find(easy);
        if (it == mActive.end())
            return;
        curl_multi_remove_handle(mMulti, easy);
        std::unique_ptr<Active> a = std::move(it->second);
        mActive.erase(it);
        if (code != CURLE_OK) {
            Fail(*a, FromCurl(code, a->errorText));
            return;
        }
        if (!a->redirecting) {
            // Buffered bytes are flushed before the end is reported, so the receiver finds the
            // full file and a late write error still fails the request.
            if (a->target && std::fflush(a->target) != 0) {
                Fail(*a, MakeError(kCannotWriteFile));
                return;
            }
            // A default Report is a Finish.
            a->job->Deliver(Report{});
            return;
        }
        char* next = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
        // The string belongs to the easy handle, so it is copied before Close frees that handle.
        const std::string to = next ? next : "";
        if (to.empty()) {
            Fail(*a, MakeError(kBadServerResponse));
            return;
        }
        if (++a->redirects > kMaxRedirects) {
            Fail(*a, MakeError(kTooManyRedirects));
            return;
        }
        if (std::optional<Error> refused = CheckRedirect(a->url, to)) {
            Fail(*a, *refused);
            return;
        }
        // 303, and 301/302 after a POST, continue as GET without a body.
        const int status = a->response.status;
        if (status == 303 || ((status == 301 || status == 302) && a->request.method == "POST")) {
            a->request.method = "GET";
            a->request.body.clear();
        }
        // Start needs a clean entry: a fresh handle, header list and file are made for the new
        // URL.
        a->Close();
        a->url = to;
        a->response = Response{};
        a->redirecting = false;
        a->inHeaders = true;
        Start(std::move(a));
    }

    // Guards mIncoming, mCancels and mCancelAll.
    std::mutex mMutex;
    CURLM* mMulti = nullptr;
    std::deque<std::unique_ptr<Active>> mIncoming;
    std::vector<Job*> mCancels;
    bool mCancelAll = false;
    std::map<CURL*, std::unique_ptr<Active>> mActive; // worker thread only
};

} // namespace

void Submit(const Request& request, std::shared_ptr<Job> job) {
    Engine::Get().Submit(request, std::move(job));
}

void Cancel(const std::shared_ptr<Job>& job) {
    Engine::Get().Cancel(job);
}

void CancelAll() {
    Engine::Get().CancelAll();
}

// The first matching reason wins: an ftp URL is kUnsupportedUrl even when offline. Loopback-only
// applies when the setting is absent, so remote hosts need it turned off explicitly. The fault
// points come last and stand in for failures of the name lookup, the connection and, for https,
// the TLS handshake.
std::optional<Error> CheckUrl(const std::string& url) {
    std::optional<UrlParts> parts = SplitUrl(url);
    if (!parts || parts->host.empty())
        return MakeError(kBadUrl);
    if (parts->scheme != "http" && parts->scheme != "https")
        return MakeError(kUnsupportedUrl);
    if (settings::Get("net.offline", false))
        return MakeError(kNotConnected);
    if (settings::Get("net.loopbackOnly", true) && !IsLoopbackHost(parts->host))
        return MakeError(kNotConnected);
    if (auto f = fault::Hit("net.dns"))
        return MakeError(kCannotFindHost);
    if (auto f = fault::Hit("net.connect"))
        return MakeError(kCannotConnect);
    if (parts->scheme == "https")
        if (auto f = fault::Hit("net.tls"))
            return MakeError(kSecureConnectionFailed);
    return std::nullopt;
}

// Moving from http to https is allowed. The target then passes the same policy as a first request,
// so a loopback server cannot redirect to a remote host while loopback-only is on.
std::optional<Error> CheckRedirect(const std::string& from, const std::string& to) {
    std::optional<UrlParts> a = SplitUrl(from), b = SplitUrl(to);
    if (!a || !b)
        return MakeError(kBadUrl);
    // Never from https down to http.
    if (a->scheme == "https" && b->scheme != "https")
        return MakeError(kUnsupportedUrl);
    return CheckUrl(to);
}

} // namespace hostkit::net::detail
