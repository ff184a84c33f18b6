/*
 * Runs HTTP requests and download attempts on one background run loop that the whole process
 * shares. Both entry points build the request on the caller's thread and then post the start of
 * the transfer to that loop, where the network events are delivered. Plain requests gather the
 * reply in memory, while downloads write it to a partial file. When a download breaks off, the
 * file's path and length are packed as JSON, and the next attempt reads that record to continue
 * where the file ends.
 */
#include "platforms/common/ulqcentralservices/src/platform/ios/url_loading.h"

#include <cstdio>
#include <future>
#include <thread>

#include "hostkit/fs/Fs.h"
#include "hostkit/net/Net.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

// Only picks the name and makes the folder; the file itself appears when it is opened. The counter
// keeps two downloads of the same URL apart, and the process id separates runs, since the counter
// restarts: process 812 gets "812-1-" plus the URL's hash first, then "812-2-".
std::string partialFileFor(const std::string& url) {
    // A fresh name per download; the resume data carries it on.
    static std::atomic<uint64_t> counter{0};
    hostkit::fs::MakeFolders(hostkit::fs::CachesDir() + "/ucs-downloads");
    return hostkit::fs::CachesDir() + "/ucs-downloads/" + std::to_string(::getpid()) + "-" +
           std::to_string(++counter) + "-" + std::to_string(std::hash<std::string>{}(url));
}

} // namespace

hostkit::runloop::RunLoop& urlLoadingLoop() {
    // Initialization of a function-local static happens once even when threads race, so only one
    // loop thread is started; other callers wait for it.
    static hostkit::runloop::RunLoop* loop = [] {
        std::promise<hostkit::runloop::RunLoop*> made;
        auto future = made.get_future();
        std::thread([&made] {
            auto& own = hostkit::runloop::RunLoop::Current();
            // Must come before Run, which occupies the thread: the first caller is blocked on the
            // future until this pointer arrives.
            made.set_value(&own);
            own.Run();
        }).detach();
        return future.get();
    }();
    return *loop;
}

void sendHTTP(const std::string& url, const std::string& method, const Platform::Headers& headers,
              const std::string& body, int64_t timeoutMs, Platform::HTTPCallback callback) {
    hostkit::net::Request request;
    request.method = method;
    request.url = url;
    for (const auto& [name, value] : headers) request.headers.emplace_back(name, value);
    request.body.assign(body.begin(), body.end());
    // A negative timeout becomes 0. Without the clamp, the unsigned cast would turn -1 into
    // 18446744073709551615 milliseconds.
    request.idleTimeoutMs = uint64_t(std::max<int64_t>(timeoutMs, 0));
    auto& loop = urlLoadingLoop();
    // Capturing loop by reference is sound after this function returns, because it refers to the
    // process-wide run loop and not to a local variable.
    loop.Post([request = std::move(request), callback = std::move(callback), &loop]() mutable {
        hostkit::net::FetchAsync(
            std::move(request),
            [callback](const hostkit::net::FetchResult& result) {
                if (!callback) return;
                // A reply such as 404 or 500 is not a failure here and passes through with its
                // body; -1 stands for a transfer that gave no usable reply.
                if (result.error || result.status < 0) return callback(-1, {}, {});
                Platform::Headers replyHeaders;
                for (const auto& [name, value] : result.response.headers) replyHeaders.emplace(name, value);
                callback(result.status, result.body, replyHeaders);
            },
            loop);
    });
}

DownloadTask hostDownloadTask() {
    return [](const std::string& url, int64_t timeoutMs, const std::optional<std::string>& resumeData,
              std::function<void(const DownloadOutcome&)> done) {
        hostkit::net::Request request;
        request.url = url;
        request.idleTimeoutMs = uint64_t(std::max<int64_t>(timeoutMs, 0));
        std::string target = partialFileFor(url);
        uint64_t resumeFrom = 0;
        // A record that doesn't parse or doesn't match the disk is ignored, and the attempt starts
        // afresh in the new target. With 4096 recorded bytes, the partial file must be exactly
        // 4096 long; then the request asks for "bytes=4096-" and the file is opened for appending.
        if (resumeData) {
            Json record;
            std::string error;
            if (parseJSONText(*resumeData, record, error)) {
                const std::string partial = config::getString(record, "partial", "");
                const auto bytes = uint64_t(std::max<long long>(config::getLongLong(record, "bytes", 0), 0));
                const auto stat = hostkit::fs::Stat(partial);
                // Only a partial file of our own folder, as long as recorded.
                if (startsWith(partial, hostkit::fs::CachesDir() + "/ucs-downloads/") && stat.exists &&
                    stat.size == bytes && bytes > 0) {
                    target = partial;
                    resumeFrom = bytes;
                    request.headers.emplace_back("Range", "bytes=" + std::to_string(bytes) + "-");
                }
            }
        }
        // The body goes to the partial file as it arrives, flushed chunk by
        // chunk, so a cut transfer leaves exactly what it received.
        std::shared_ptr<std::FILE> file(std::fopen(target.c_str(), resumeFrom ? "ab" : "wb"), [](std::FILE* f) {
            // The deleter runs even when fopen returned null, because the shared pointer was built
            // from a raw pointer, and fclose must not get null.
            if (f) std::fclose(f);
        });
        // An attempt whose file can't be opened ends right here on the calling thread, with ok
        // false and no resume data.
        if (!file) return done(DownloadOutcome{});
        // Shared by two handlers: onResponse stores the status and onFinish reads it later.
        auto status = std::make_shared<int>(0);
        auto& loop = urlLoadingLoop();
        loop.Post([request = std::move(request), status, done, url, target, file, &loop]() mutable {
            hostkit::net::Events events;
            events.onResponse = [status](const hostkit::net::Response& response) { *status = response.status; };
            events.onData = [file](std::span<const uint8_t> chunk) {
                std::fwrite(chunk.data(), 1, chunk.size(), file.get());
                std::fflush(file.get());
            };
            events.onFinish = [status, done, target, file] {
                // The handlers still hold the file open at this point, so buffered bytes must be
                // flushed before the receiver looks at it.
                std::fflush(file.get());
                done(DownloadOutcome{true, *status, target, std::nullopt});
            };
            events.onError = [done, target, url, file](const hostkit::net::Error&) {
                std::fflush(file.get());
                DownloadOutcome outcome;
                // Measured after the flush so the length counts everything received, as the next
                // attempt compares it with the file. If a resumed attempt began at 4096 and got
                // 1000 more bytes, 5096 is recorded. An empty file is removed and leaves no resume
                // data.
                const auto stat = hostkit::fs::Stat(target);
                if (stat.exists && stat.size > 0)
                    outcome.resumeData = dumpJSON(Json{{"url", url}, {"partial", target}, {"bytes", stat.size}});
                else
                    hostkit::fs::Remove(target);
                done(outcome);
            };
            hostkit::net::Transfer::Start(std::move(request), std::move(events), loop);
        });
    };
}

} // namespace ulqcentralservices
