// The publisher SDK's two HTTP roads against plain libcurl on one cpp-httplib
// server on loopback, in the same run: 200 sequential GETs of 1 KiB, and one
// GET of 32 MiB. The portable client (send, then wait) keeps bodies in memory;
// the platform network service downloads the large body to a target file (its
// 1 MiB rule). The reference is curl_easy_perform with one reused easy handle,
// writing the same way, its connection kept alive; for the platform service,
// which opens a connection per request, also the same handle with a fresh
// connection per request. Prints each road's ratio to its reference.
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkService.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetworkImpl.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"

#include "bench/Ratios.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>


#include <cstdio>
#include <thread>
#include <nlohmann/json.hpp>

namespace {

using Qo::Tarvel::Base::TarvelCppHttpClient;
using Qo::Tarvel::Base::TarvelCppHttpRequest;
using Qo::Tarvel::Base::TarvelCppNetworkService;

constexpr int kSmallGets = 200;
const std::string kSmall(1024, 's');
const std::string kLarge(32u << 20, 'L');

struct Fixture {
    httplib::Server server;
    std::thread thread;
    std::string base;
    std::string folder;
    std::shared_ptr<TarvelNetwork> network;

    Fixture() {
        // A reply goes out as two writes (head, then body); with Nagle's
        // algorithm the body would wait for the client's delayed ACK of the
        // head on every reused connection (tens of milliseconds), as no
        // production server lets it.
        server.set_tcp_nodelay(true);
        server.Get("/small", [](const httplib::Request&, httplib::Response& res) { res.set_content(kSmall, "text/plain"); });
        server.Get("/large", [](const httplib::Request&, httplib::Response& res) { res.set_content(kLarge, "text/plain"); });
        server.Get("/check", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        const int port = server.bind_to_any_port("127.0.0.1");
        base = "http://127.0.0.1:" + std::to_string(port);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
        folder = hostkit::fs::testing::MakeScratchFolder("qv3-bench-network");
        hostkit::fs::SetRoots(folder + "/content", folder + "/data");
        hostkit::settings::Override("tarvel.network.primaryCheckUrl", base + "/check");
        TarvelBase::setupTarvel();
        TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_SILENT);
        network = TarvelNetwork::getComponent();
        while (network->getNetworkStatus() != TARVEL_NETWORK_OK)
            std::this_thread::yield();
    }
    ~Fixture() {
        TarvelBase::teardownTarvel();
        server.stop();
        thread.join();
        hostkit::fs::RemoveTree(folder);
    }
};

Fixture& F() {
    static Fixture fixture;
    return fixture;
}

size_t Portable(const std::string& url) {
    TarvelCppHttpRequest request(TarvelCppHttpRequest::GET, url, {});
    auto client = TarvelCppNetworkService::getService()->send(request);
    client->wait();
    return client->getResponse().data.length;
}

size_t Platform(const std::string& url, const std::string& target = "") {
    TarvelHttpRequestRef request = TarvelHttpRequest::requestWithURL(url);
    if (!target.empty())
        request->setTargetFilePath(target);
    auto connection = F().network->sendRequest(request, {});
    connection->wait();
    return static_cast<size_t>(connection->response()->downloadedContentLength());
}

size_t ToString(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

size_t ToFile(char* data, size_t size, size_t count, void* out) {
    return std::fwrite(data, size, count, static_cast<FILE*>(out)) * size;
}

// One reused easy handle, so its connection is kept alive between requests;
// into memory, or into a temporary file renamed over the target as the
// platform road does. Nagle's algorithm is off on its side too (curl's
// default, set here so the reference says so); a GET sends no body, so no
// "Expect: 100-continue" wait arises.
struct Curl {
    CURL* curl = [] {
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
        return handle;
    }();
    ~Curl() { curl_easy_cleanup(curl); }
    size_t Get(const std::string& url) {
        std::string body;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToString);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(curl);
        return body.size();
    }
    size_t GetToFile(const std::string& url, const std::string& target) {
        const std::string temp = target + ".part";
        FILE* file = std::fopen(temp.c_str(), "wb");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        curl_easy_perform(curl);
        const long size = std::ftell(file);
        std::fclose(file);
        std::rename(temp.c_str(), target.c_str());
        return static_cast<size_t>(size);
    }
};

// Stops the benchmark when a transfer did not bring the whole body.
void Expect(benchmark::State& state, size_t got, size_t want) {
    if (got != want)
        state.SkipWithError(("transfer brought " + std::to_string(got) + " bytes").c_str());
}

void BM_SmallGets_Portable(benchmark::State& state) {
    const std::string url = F().base + "/small";
    for (auto _ : state)
        for (int i = 0; i < kSmallGets; ++i)
            Expect(state, Portable(url), kSmall.size());
}
void BM_SmallGets_Platform(benchmark::State& state) {
    const std::string url = F().base + "/small";
    for (auto _ : state)
        for (int i = 0; i < kSmallGets; ++i)
            Expect(state, Platform(url), kSmall.size());
}
void SmallGetsCurl(benchmark::State& state, bool freshConnections) {
    const std::string url = F().base + "/small";
    Curl curl;
    curl_easy_setopt(curl.curl, CURLOPT_FORBID_REUSE, freshConnections ? 1L : 0L);
    for (auto _ : state)
        for (int i = 0; i < kSmallGets; ++i)
            Expect(state, curl.Get(url), kSmall.size());
}
void BM_SmallGets_Curl(benchmark::State& state) { SmallGetsCurl(state, false); }
// A connection per request, as the platform network service opens them.
void BM_SmallGets_CurlFreshConnections(benchmark::State& state) { SmallGetsCurl(state, true); }
void BM_LargeGet_PortableMemory(benchmark::State& state) {
    const std::string url = F().base + "/large";
    for (auto _ : state)
        Expect(state, Portable(url), kLarge.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLarge.size()));
}
void BM_LargeGet_CurlMemory(benchmark::State& state) {
    const std::string url = F().base + "/large";
    Curl curl;
    for (auto _ : state)
        Expect(state, curl.Get(url), kLarge.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLarge.size()));
}
void BM_LargeGet_PlatformFile(benchmark::State& state) {
    const std::string url = F().base + "/large";
    const std::string target = F().folder + "/data/large.bin";
    for (auto _ : state)
        Expect(state, Platform(url, target), kLarge.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLarge.size()));
}
void BM_LargeGet_CurlFile(benchmark::State& state) {
    const std::string url = F().base + "/large";
    const std::string target = F().folder + "/data/large-curl.bin";
    Curl curl;
    for (auto _ : state)
        Expect(state, curl.GetToFile(url, target), kLarge.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLarge.size()));
}

BENCHMARK(BM_SmallGets_Portable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallGets_Platform)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallGets_Curl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallGets_CurlFreshConnections)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_PortableMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_CurlMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_PlatformFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_CurlFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

const bool kRatiosShown =
    qv3bench::ShowRatios({{"BM_SmallGets_Portable/real_time", "BM_SmallGets_Curl/real_time"},
                          {"BM_SmallGets_Platform/real_time", "BM_SmallGets_Curl/real_time"},
                          {"BM_SmallGets_Platform/real_time", "BM_SmallGets_CurlFreshConnections/real_time"},
                          {"BM_LargeGet_PortableMemory/real_time", "BM_LargeGet_CurlMemory/real_time"},
                          {"BM_LargeGet_PlatformFile/real_time", "BM_LargeGet_CurlFile/real_time"}});
