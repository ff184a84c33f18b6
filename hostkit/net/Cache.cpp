#include "hostkit/net/Cache.h"

#include "hostkit/archive/Archive.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/fs/Fs.h"

namespace hostkit::net {

Cache::Cache(std::string name) : Cache(std::move(name), Policy()) {}

Cache::Cache(std::string name, Policy policy)
    : mFolder(fs::CachesDir() + "/" + std::move(name)), mPolicy(policy) {}

namespace {

// Whether reachability reports the URL's host unreachable.
bool Unreachable(const std::string& url) {
    std::optional<UrlParts> parts = SplitUrl(url);
    std::unique_ptr<Reachability> watch = Reachability::ForHost(parts ? parts->host : std::string());
    uint32_t flags = 0;
    return watch && watch->GetFlags(flags) && (flags & 0x2) == 0;
}

FetchResult Reply(const Cache::Stored& stored) {
    FetchResult result;
    result.status = stored.response.status;
    result.response = stored.response;
    result.body = stored.body;
    return result;
}

} // namespace

std::string Cache::PathFor(const std::string& url) const {
    static const char* const kHex = "0123456789abcdef";
    std::string name;
    for (uint8_t b : crypto::Sha256(url)) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return mFolder + "/" + name;
}

std::optional<Cache::Stored> Cache::Lookup(const std::string& url) const {
    std::optional<fs::Bytes> bytes = fs::ReadFile(PathFor(url));
    if (!bytes)
        return std::nullopt;
    std::optional<Value> entry = archive::Decode(*bytes);
    if (!entry || !entry->Find("url") || entry->Find("url")->AsText() != url)
        return std::nullopt; // damaged, or another URL's entry
    const Value* etag = entry->Find("etag");
    const Value* status = entry->Find("status");
    const Value* body = entry->Find("body");
    const Value* headers = entry->Find("headers");
    const Value* storedAt = entry->Find("storedAt");
    if ((etag && !etag->Text()) || !status || !status->Num() || !body || !body->Data() || !headers || !headers->List())
        return std::nullopt;
    Stored stored{etag ? *etag->Text() : std::string(), storedAt && storedAt->Num() ? storedAt->Num()->AsDouble() : 0.0,
                  {}, *body->Data()};
    stored.response.status = static_cast<int>(status->AsInt());
    stored.response.finalUrl = url;
    for (const Value& pair : *headers->List()) {
        const Array* fields = pair.List();
        if (fields && fields->size() == 2)
            stored.response.headers.emplace_back((*fields)[0].AsText(), (*fields)[1].AsText());
    }
    stored.response.expectedLength = static_cast<int64_t>(stored.body.size());
    return stored;
}

void Cache::Store(const std::string& url, const FetchResult& result) const {
    std::optional<std::string> etag = result.response.Header("ETag");
    if (!mPolicy.timedSeconds && !mPolicy.offline && !(mPolicy.entityTags && etag))
        return;
    Array headers;
    for (const auto& [name, value] : result.response.headers)
        headers.push_back(Array{Value(name), Value(value)});
    Dict entry;
    entry["url"] = url;
    if (etag)
        entry["etag"] = *etag;
    entry["storedAt"] = Value(Number{'d', 0, clock::WallSeconds()});
    entry["status"] = Value::Int(result.status, 'i');
    entry["body"] = result.body;
    entry["headers"] = std::move(headers);
    if (fs::MakeFolders(mFolder))
        fs::WriteFileAtomic(PathFor(url), archive::Encode(entry));
}

Transfer Cache::FetchAsync(Request request, std::function<void(const FetchResult&)> done, runloop::RunLoop& loop) {
    const bool cacheable = request.method == "GET" && !request.reloadIgnoringCache;
    std::optional<Stored> stored = cacheable ? Lookup(request.url) : std::nullopt;
    if (cacheable) {
        const double age = clock::WallSeconds() - (stored ? stored->storedAt : 0.0);
        const bool fresh = stored && mPolicy.timedSeconds && age >= 0 && age <= *mPolicy.timedSeconds;
        const bool offline = !fresh && mPolicy.offline && Unreachable(request.url);
        if (fresh || offline) {
            FetchResult answer;
            if (stored) {
                answer = Reply(*stored);
            } else {
                answer.error = MakeError(kNotConnected);
            }
            loop.Post([done = std::move(done), answer = std::move(answer)] { done(answer); });
            return Transfer();
        }
    }
    if (stored && mPolicy.entityTags && !stored->etag.empty())
        request.headers.emplace_back("If-None-Match", stored->etag);
    const std::string url = request.url;
    return net::FetchAsync(
        std::move(request),
        [self = *this, url, cacheable, stored = std::move(stored), done = std::move(done)](const FetchResult& result) {
            if (!result.error && result.status == 304 && stored && !stored->etag.empty()) {
                done(Reply(*stored));
                return;
            }
            if (cacheable && !result.error && result.status >= 200 && result.status <= 299)
                self.Store(url, result);
            done(result);
        },
        loop);
}

void Cache::Clear() { fs::RemoveTree(mFolder); }

} // namespace hostkit::net
