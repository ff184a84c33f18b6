// The services SDK core against references in the same run: bus delivery
// against a plain mutex and condition-variable queue, our JSON text writer,
// minifier and merge against nlohmann's own, our SHA-256 and HMAC against
// OpenSSL (and the digest's plain compression, which processors without SHA
// instructions use). Prints the ratios.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/crypto/Sha256Blocks.h"
#include "platforms/common/ulqcentralservices/src/crypto/hmac-sha256.h"
#include "platforms/common/ulqcentralservices/src/crypto/sha256.h"
#include "platforms/common/ulqcentralservices/src/eventbus/eventbus_server.h"
#include "platforms/common/ulqcentralservices/src/json.h"
#include "platforms/common/ulqcentralservices/src/util.h"
#include "bench/Ratios.h"

using namespace ulqcentralservices;

namespace {

constexpr int kPublishers = 4;
// Four publishers make 20,000 events a round. That must stay a multiple of 1000: Handle wakes the
// waiter only on every thousandth event unless the event has data, so with a total of 20,500 the
// last 500 would arrive without a wake-up and WaitFor could sleep forever.
constexpr int kEventsEach = 5000;

// What every subscriber does with an event, in both set-ups.
struct Sink {
    // Atomic because Handle increments it without holding the mutex. It is never reset, so targets
    // are running totals.
    std::atomic<long> count{0};
    std::mutex mutex;
    std::condition_variable wake;
};

// Used as the callback of the bus and called directly by PlainQueue, so both sides pay the same
// cost per event. hData must point to a Sink that outlives every delivery.
void Handle(ulqeventbus_EventBus*, ulqeventbus_TokenInternal*, const char*, size_t, const ulqeventbus_Event* evt,
            void* hData) {
    auto* sink = static_cast<Sink*>(hData);
    if (std::strcmp(evt->channel, CHANNEL_ME) == 0) return; // "subscribed", "unsubscribed": no bench events
    benchmark::DoNotOptimize(evt->action);
    // The increment comes first in the condition, so each event is counted whether or not it wakes
    // anyone.
    if (++sink->count % 1000 == 0 || evt->data) {
        // The count has already risen here. Taking the mutex before notifying closes the gap in
        // which a waiter has tested the old count but is not yet asleep; without it that wake-up
        // could be lost.
        std::lock_guard lock(sink->mutex);
        sink->wake.notify_all();
    }
}

// Returns at once if the total has already been reached, so a sink that finished early costs
// nothing.
void WaitFor(Sink& sink, long target) {
    std::unique_lock lock(sink.mutex);
    sink.wake.wait(lock, [&] { return sink.count >= target; });
}

// The reference: one queue under a mutex, one worker calling the handlers.
class PlainQueue {
public:
    explicit PlainQueue(std::vector<Sink*> sinks) : mSinks(std::move(sinks)), mWorker([this] { Run(); }) {}
    // The flag is set under the mutex so the worker cannot miss it between its test and its sleep.
    // Joining then waits until the worker has emptied the queue, and the sinks must live until
    // that is done.
    ~PlainQueue() {
        {
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mWake.notify_one();
        mWorker.join();
    }
    // Copies the texts because the queue outlasts the caller's record. Null fields become empty
    // strings, and the copying is done before the lock is taken to keep the locked part short.
    void Publish(const ulqeventbus_Event& evt) {
        EventTexts copy{evt.channel ? evt.channel : "", evt.action ? evt.action : "", evt.sender ? evt.sender : "",
                        evt.data ? evt.data : ""};
        {
            std::lock_guard lock(mMutex);
            mQueue.push_back(std::move(copy));
        }
        // One worker is the only waiter, so waking one thread is enough.
        mWake.notify_one();
    }

private:
    void Run() {
        for (;;) {
            EventTexts event;
            {
                std::unique_lock lock(mMutex);
                mWake.wait(lock, [&] { return mStop || !mQueue.empty(); });
                // Reached with an empty queue only when stopping. If events remain after mStop is
                // set, the loop carries on and delivers them first.
                if (mQueue.empty()) return;
                // Moved out so the handlers run without the lock and publishers are not held up by
                // them.
                event = std::move(mQueue.front());
                mQueue.pop_front();
            }
            // Points into event, which lives until the end of this pass. Empty sender and data
            // turn back into null: Handle tests evt->data as a pointer, so an empty string would
            // look like data and wake the waiter on every event.
            const ulqeventbus_Event record{event.channel.c_str(), event.action.c_str(),
                                           event.sender.empty() ? nullptr : event.sender.c_str(),
                                           event.data.empty() ? nullptr : event.data.c_str()};
            // The nulls, "@sub" and 32 only fill parameters that Handle leaves unnamed and never
            // reads.
            for (Sink* sink : mSinks) Handle(nullptr, nullptr, "@sub", 32, &record, sink);
        }
    }

    std::vector<Sink*> mSinks;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<EventTexts> mQueue;
    bool mStop = false;
    // Declared last because members are constructed in this order: the thread starts running Run()
    // at once and needs the mutex, queue and flag to exist already.
    std::thread mWorker;
};

// All four threads call the same publish object at the same time, so it must be callable
// concurrently. The joins guarantee that everything has been published on return, not that it has
// been delivered; callers still need WaitFor.
template <typename PublishFn>
void PublishFromFour(PublishFn publish) {
    std::vector<std::thread> threads;
    for (int p = 0; p < kPublishers; ++p)
        threads.emplace_back([&] {
            for (int n = 0; n < kEventsEach; ++n) {
                const ulqeventbus_Event evt{"#bench", "tick", nullptr, nullptr};
                publish(evt);
            }
        });
    for (auto& thread : threads) thread.join();
}

ulqeventbus_EventBus* PrivateBus() {
    // The handle is a number cast to a pointer, not the address of an object: 70000 for the first
    // call, 70001 for the next. Each run of a benchmark thus has its own bus and does not meet
    // earlier subscribers.
    static std::atomic<uintptr_t> next{70000};
    auto* bus = reinterpret_cast<ulqeventbus_EventBus*>(next++);
    createEventBus(bus, nullptr, "bench");
    return bus;
}

void BM_BusThroughput(benchmark::State& state) {
    const int subscribers = int(state.range(0));
    // Built at its final size: a Sink holds a mutex and an atomic, so it cannot be moved, and the
    // addresses given to the subscriptions must stay put.
    std::vector<Sink> sinks(subscribers);
    auto* bus = PrivateBus();
    const char* channels[] = {"#bench", nullptr};
    for (int s = 0; s < subscribers; ++s)
        ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), ("@s" + std::to_string(s)).c_str(), channels, &Handle,
                              &sinks[s]);
    long expected = 0;
    for (auto _ : state) {
        // Each sink receives every event, so all share one target: 20,000 after the first
        // iteration, 40,000 after the second.
        expected += kPublishers * kEventsEach;
        PublishFromFour([&](const ulqeventbus_Event& evt) {
            ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
        });
        for (Sink& sink : sinks) WaitFor(sink, expected);
    }
    // Counts published events, not handler calls: three subscribers handle 60,000 events a round
    // but still report 20,000.
    state.SetItemsProcessed(state.iterations() * kPublishers * kEventsEach);
    // Done while the sinks still exist, since the subscriptions hold pointers to them.
    destroyEventBus(bus);
}
// The work happens on other threads, which the main thread's CPU time would leave out. UseRealTime
// also adds "/real_time" to the name, which the ratio table at the end depends on.
BENCHMARK(BM_BusThroughput)->Arg(1)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainQueueThroughput(benchmark::State& state) {
    const int subscribers = int(state.range(0));
    std::vector<Sink> sinks(subscribers);
    std::vector<Sink*> pointers;
    for (Sink& sink : sinks) pointers.push_back(&sink);
    // Declared after the sinks, so it is destroyed first and its worker has ended before they go.
    PlainQueue queue(pointers);
    long expected = 0;
    for (auto _ : state) {
        expected += kPublishers * kEventsEach;
        PublishFromFour([&](const ulqeventbus_Event& evt) { queue.Publish(evt); });
        for (Sink& sink : sinks) WaitFor(sink, expected);
    }
    state.SetItemsProcessed(state.iterations() * kPublishers * kEventsEach);
}
BENCHMARK(BM_PlainQueueThroughput)->Arg(1)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// One event from publish to its handler; the data field marks it for an
// immediate wake-up.
void BM_BusLatency(benchmark::State& state) {
    Sink sink;
    auto* bus = PrivateBus();
    const char* channels[] = {"#bench", nullptr};
    ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), "@s", channels, &Handle, &sink);
    long expected = 0;
    for (auto _ : state) {
        const ulqeventbus_Event evt{"#bench", "tick", nullptr, "{}"};
        ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
        // Waiting before the next publish keeps a single event in flight, so queueing behind
        // others never enters the latency.
        WaitFor(sink, ++expected);
    }
    destroyEventBus(bus);
}
BENCHMARK(BM_BusLatency)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainQueueLatency(benchmark::State& state) {
    Sink sink;
    PlainQueue queue({&sink});
    long expected = 0;
    for (auto _ : state) {
        const ulqeventbus_Event evt{"#bench", "tick", nullptr, "{}"};
        queue.Publish(evt);
        WaitFor(sink, ++expected);
    }
}
BENCHMARK(BM_PlainQueueLatency)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Payloads: a 300-byte consent event and a 20 KB tag reply.
Json ConsentPayload() {
    return Json::parse(R"({"gdprApplies": true, "ccpaAppliesForAds": false, "ccpaAppliesOutsideOfAds": false,
        "noticeAccepted": true, "targetedAdsAccepted": false, "ageGateApplies": true, "underAge": false,
        "ageOfUser": 27, "preExistingUnderAge": false, "teen": false, "attApplies": true, "attAccepted": false,
        "locale": "en-GB", "qoTargetedMarketing": false})");
}

Json TagReply() {
    Json reply = Json::object();
    // Braced pairs that start with a string become a JSON object, while {1, 2, 3} becomes an
    // array. Entry 3 has weight 0.75 and enabled false.
    for (int i = 0; i < 160; ++i)
        reply["resources"]["key" + std::to_string(i)] = {{"value", "some text value " + std::to_string(i)},
                                                         {"weight", i * 0.25},
                                                         {"enabled", i % 2 == 0},
                                                         {"list", {1, 2, 3}}};
    return reply;
}

std::string CommentedConfig() {
    std::string text = "{\n  // configuration of the services\n";
    // Adds whole sections until the text reaches 10,000 characters. The "//" inside each URL is
    // part of a string, so a comment stripper has to track quotes to leave it alone.
    for (int i = 0; text.size() < 10000; ++i)
        text += "  \"section" + std::to_string(i) + "\": { /* block */ \"url\": \"https://host.test/a/" +
                std::to_string(i) + "\", \"timeoutMS\": 3000, \"enabled\": true }, // line\n";
    // Every section ends in a comma, so this last member closes the object validly.
    text += "  \"last\": 1\n}\n";
    return text;
}

void BM_DumpOurs(benchmark::State& state) {
    // Argument 0 picks the small consent payload, 1 the large tag reply.
    const Json value = state.range(0) ? TagReply() : ConsentPayload();
    for (auto _ : state) benchmark::DoNotOptimize(dumpJSON(value));
}
BENCHMARK(BM_DumpOurs)->Arg(0)->Arg(1);

void BM_DumpNlohmann(benchmark::State& state) {
    const Json value = state.range(0) ? TagReply() : ConsentPayload();
    for (auto _ : state) benchmark::DoNotOptimize(value.dump());
}
BENCHMARK(BM_DumpNlohmann)->Arg(0)->Arg(1);

void BM_MinifyAndParseOurs(benchmark::State& state) {
    const std::string text = CommentedConfig();
    for (auto _ : state) {
        Json value;
        std::string error;
        parseJSONText(minifyJSONString(text), value, error);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_MinifyAndParseOurs);

void BM_ParseIgnoringCommentsNlohmann(benchmark::State& state) {
    const std::string text = CommentedConfig();
    // The two flags turn exceptions off and comment skipping on.
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text, nullptr, false, true));
}
BENCHMARK(BM_ParseIgnoringCommentsNlohmann);

void BM_MergeTagsOurs(benchmark::State& state) {
    const std::string config = dumpJSON(TagReply());
    const std::string tag = R"({"resources": {"key1": {"value": "changed"}, "extra": [1, 2]}})";
    for (auto _ : state) {
        std::string result;
        tryMergeTags(config, tag, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_MergeTagsOurs);

void BM_MergePatchNlohmann(benchmark::State& state) {
    const std::string config = dumpJSON(TagReply());
    const std::string tag = R"({"resources": {"key1": {"value": "changed"}, "extra": [1, 2]}})";
    for (auto _ : state) {
        // Parsed afresh each time, because merge_patch changes the document in place and the timed
        // work runs from text to text.
        Json merged = Json::parse(config);
        merged.merge_patch(Json::parse(tag));
        benchmark::DoNotOptimize(merged.dump());
    }
}
BENCHMARK(BM_MergePatchNlohmann);

std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    // A fixed pattern that repeats every 256 bytes: 7, 138, then 269 cut to 13.
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 131 + 7);
    return bytes;
}

void BM_Sha256Ours(benchmark::State& state) {
    const auto data = Bytes(size_t(state.range(0)));
    uint8_t out[32];
    for (auto _ : state) {
        sha256_t ctx;
        sha256_init(&ctx);
        sha256_update(&ctx, data.data(), data.size());
        sha256_final(&ctx, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sha256Ours)->Arg(1024)->Arg(100 * 1024);

void BM_Sha256OpenSsl(benchmark::State& state) {
    const auto data = Bytes(size_t(state.range(0)));
    uint8_t out[32];
    unsigned length = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), out, &length, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sha256OpenSsl)->Arg(1024)->Arg(100 * 1024);

// The compression the digest falls back on where the processor has no SHA
// instructions, over the same whole blocks.
void BM_Sha256PortableBlocks(benchmark::State& state) {
    const auto data = Bytes(size_t(state.range(0)));
    for (auto _ : state) {
        uint32_t hash[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
        // Covers the data blocks only: 1024 / 64 = 16. A full SHA-256 digest of 1024 bytes also
        // compresses a seventeenth block for the padding.
        hostkit::crypto::Sha256BlocksPortable(hash, data.data(), data.size() / 64);
        benchmark::DoNotOptimize(hash);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sha256PortableBlocks)->Arg(1024)->Arg(100 * 1024);

void BM_CryptoVerifyOurs(benchmark::State& state) {
    const auto data = Bytes(size_t(state.range(0)));
    // 63 bytes is below SHA-256's 64-byte block, so HMAC pads the key instead of hashing it first.
    const auto key = Bytes(63);
    for (auto _ : state) benchmark::DoNotOptimize(cryptoVerify(key.data(), key.size(), data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CryptoVerifyOurs)->Arg(1024)->Arg(100 * 1024);

void BM_HmacOpenSsl(benchmark::State& state) {
    const auto data = Bytes(size_t(state.range(0)));
    const auto key = Bytes(63);
    static const char kHex[] = "0123456789abcdef";
    for (auto _ : state) {
        uint8_t out[32];
        unsigned length = 0;
        HMAC(EVP_sha256(), key.data(), int(key.size()), data.data(), data.size(), out, &length);
        std::string text(64, '0');
        // Writes two hex digits per byte, high half first: 0xA7 becomes "a7".
        for (int i = 0; i < 32; ++i) text[2 * i] = kHex[out[i] >> 4], text[2 * i + 1] = kHex[out[i] & 15];
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HmacOpenSsl)->Arg(1024)->Arg(100 * 1024);

} // namespace

// Initialised before main, so no benchmark has run yet and only names are passed. They must match
// the registered names exactly: arguments follow a slash, 100 * 1024 appears as 102400, and
// Repetitions(5) adds "repeats:5". Renaming a benchmark or changing its arguments means changing
// its pair here.
const bool kRatiosShown =
    qv3bench::ShowRatios({{"BM_BusThroughput/1/real_time", "BM_PlainQueueThroughput/1/real_time"},
                          {"BM_BusThroughput/3/real_time", "BM_PlainQueueThroughput/3/real_time"},
                          {"BM_BusLatency/repeats:5/real_time", "BM_PlainQueueLatency/repeats:5/real_time"},
                          {"BM_DumpOurs/0", "BM_DumpNlohmann/0"},
                          {"BM_DumpOurs/1", "BM_DumpNlohmann/1"},
                          {"BM_MinifyAndParseOurs", "BM_ParseIgnoringCommentsNlohmann"},
                          {"BM_MergeTagsOurs", "BM_MergePatchNlohmann"},
                          {"BM_Sha256Ours/1024", "BM_Sha256OpenSsl/1024"},
                          {"BM_Sha256Ours/102400", "BM_Sha256OpenSsl/102400"},
                          {"BM_Sha256PortableBlocks/102400", "BM_Sha256OpenSsl/102400"},
                          {"BM_CryptoVerifyOurs/1024", "BM_HmacOpenSsl/1024"},
                          {"BM_CryptoVerifyOurs/102400", "BM_HmacOpenSsl/102400"}});
