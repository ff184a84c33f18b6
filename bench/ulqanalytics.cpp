// Recording one analytics event (record built, sanitised, encoded and put on
// the transport's chain) against serialising the same record object with
// nlohmann's dump().
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "bench/Ratios.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "platforms/ios/ulqanalytics/UlqAWSKinesis.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLogic.h"

namespace {

using ulqanalytics::Json;

// The run is headless (its data folder is a temporary one already).
void useHeadless() {
    // The benchmark function can be entered several times while the iteration count is being
    // settled; the static makes setenv run just once. The last argument replaces a value that is
    // already set.
    static const bool once = [] {
        setenv("QV3_HEADLESS", "1", 1);
        return true;
    }();
    (void)once;
}

// The values mix integers, a double, a boolean and strings, one of them empty, so encoding is
// timed over several JSON types.
const Json kData = {{"level", 12},          {"mode", "classic"}, {"score", 123456}, {"moves", 31},
                    {"boosts", "flame,star"}, {"time", 95.5},     {"first", true},   {"empty", ""}};

// DumpSameRecord repeats these values by hand, so a change here has to be made there as well.
const Json kRuntime = {{"sdkVersion", "7.0.4-20cd20d"}, {"applicationVersion", "1.0"},
                       {"applicationLongVersion", "100"}, {"analyticsDeviceIdentifier", "IDFV2-AB-CD"}};

// Recording events without ever sending them fills the store, and each
// eviction that makes room again logs a warning: expected here, so the
// recording runs with warnings unprinted (errors still print).
class StoreFullWarningsUnprinted {
public:
    // The old threshold is saved before it is changed. Taking the maximum means a threshold
    // already above Error is kept, not lowered.
    StoreFullWarningsUnprinted() : mThreshold(hostkit::log::Threshold()) {
        hostkit::log::SetLevel(std::max(mThreshold, hostkit::log::Level::Error));
    }
    ~StoreFullWarningsUnprinted() { hostkit::log::SetLevel(mThreshold); }
    // Copying is forbidden because each copy would set the level back in its own destructor,
    // possibly while another still needs it raised.
    StoreFullWarningsUnprinted(const StoreFullWarningsUnprinted&) = delete;
    StoreFullWarningsUnprinted& operator=(const StoreFullWarningsUnprinted&) = delete;

private:
    hostkit::log::Level mThreshold;
};

void RecordEvent(benchmark::State& state) {
    useHeadless();
    // Declared before the transport and the logic, this is destroyed after them, so warnings stay
    // unprinted during their teardown too.
    const StoreFullWarningsUnprinted expected;
    auto kinesis = ulqanalytics::UlqAWSKinesis::create(std::make_unique<ulqanalytics::UlqAnalyticsAlwaysReachable>());
    auto outputs = std::make_shared<ulqanalytics::UlqAnalyticsOutputsImpl>(kinesis, "bench");
    const Json config = {{"csdk", {{"ulqAnalytics", {{"ulqAnalytics", {{"applicationName", "Qv3"}}}}}}}};
    ulqanalytics::UlqAnalyticsLogic logic(config, kRuntime, outputs);
    // The identifiers are set once before the loop, so the timed part is only the logging call.
    logic.setRevID("IDFV2-AB-CD_1700000000");
    logic.setSessionID("S1");
    for (auto _ : state)
        logic.logEventWithTimestamp(1700000000, "LEVEL_END", "PROG", "CLASSIC", std::nullopt, 12LL, 3LL,
                                    ulqanalytics::UlqAnalyticsLogic::kSourceCustom, kData);
    // Events may still be on the chain when the loop ends. Waiting for the last one and then
    // draining the queues, outside the timed loop, keeps leftover work from running into the next
    // case.
    kinesis->lastEvent()->wait();
    hostkit::dispatch::testing::Drain();
}
BENCHMARK(RecordEvent);

// The same without the transport: the record built, sanitised and encoded only.
class DiscardingOutputs : public ulqanalytics::UlqAnalyticsOutputs {
public:
    // The record is dropped, but its data must count as used or the compiler could remove work
    // that builds it.
    void saveRecord(const std::string& record) override { benchmark::DoNotOptimize(record.data()); }
    void flush() override {}
    void syncFlush() override {}
    void setMaxStorageSize(uint64_t) override {}
    void scheduleTimerWithPeriod(double, const std::string&) override {}
    void errorHappened(const ulqanalytics::UlqAnalyticsError&, int) override {}
};

// The logging call and its arguments match RecordEvent, so the difference between the two results
// is the cost of the transport.
void BuildAndEncodeEvent(benchmark::State& state) {
    auto outputs = std::make_shared<DiscardingOutputs>();
    const Json config = {{"csdk", {{"ulqAnalytics", {{"ulqAnalytics", {{"applicationName", "Qv3"}}}}}}}};
    ulqanalytics::UlqAnalyticsLogic logic(config, kRuntime, outputs);
    logic.setRevID("IDFV2-AB-CD_1700000000");
    logic.setSessionID("S1");
    for (auto _ : state)
        logic.logEventWithTimestamp(1700000000, "LEVEL_END", "PROG", "CLASSIC", std::nullopt, 12LL, 3LL,
                                    ulqanalytics::UlqAnalyticsLogic::kSourceCustom, kData);
}
BENCHMARK(BuildAndEncodeEvent);

// The record is assembled once, outside the loop, so only dump() and its result string are timed.
// Its fields mirror the event logged above: "v" is 12, "l" is 3 and the names are the same. Keep
// them in step, or the ratios compare different records.
void DumpSameRecord(benchmark::State& state) {
    const Json record = {{"kt_v", "7.0.4-20cd20d"}, {"v_maj", "1.0"}, {"v_min", "100"}, {"game_name", "Qv3"},
                         {"env", "PROD"}, {"s", "IDFV2-AB-CD"}, {"event_type", "evt"}, {"ts", 1700000000},
                         {"json_data", kData}, {"revid", "IDFV2-AB-CD_1700000000"}, {"sess_id", "S1"},
                         {"i", "SDK_CUSTOM"}, {"n", "LEVEL_END"}, {"st1", "PROG"}, {"st2", "CLASSIC"}, {"v", 12},
                         {"l", 3}};
    for (auto _ : state)
        benchmark::DoNotOptimize(record.dump());
}
BENCHMARK(DumpSameRecord);

} // namespace

// This initialiser runs before main. Each pair names a case and then its reference; the strings
// must match the registered function names, so renaming a benchmark means changing them here.
const bool kRatiosShown =
    qv3bench::ShowRatios({{"RecordEvent", "DumpSameRecord"}, {"BuildAndEncodeEvent", "DumpSameRecord"}});
