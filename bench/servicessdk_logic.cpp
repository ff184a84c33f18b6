// One event through the routing logic (parse, rule, engine step) with 0, 100
// and 1,000 pending Updaters, against handing the same event to a subscriber
// that only parses it, in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/util.h"

using namespace ulqcentralservices;

namespace {

// The analytics module's configuration report: its rule changes the State,
// so every event makes a full engine step over the pending Updaters.
const std::string kData = R"({"appName": "qv3-match-three", "env": "production", "sessionLength": 1800,
    "flags": {"debug": false, "sampling": 0.25}, "endpoints": ["a.example", "b.example"]})";
const ulqeventbus_Event kEvent{CH_ULQANALYTICS_EVT, "config", "@ulqanalytics", kData.c_str()};

ulqeventbus_EventBus* Bus() {
    static ulqeventbus_EventBus* bus = [] {
        auto* handle = reinterpret_cast<ulqeventbus_EventBus*>(uintptr_t(900));
        createEventBus(handle, nullptr, "bench-logic");
        return handle;
    }();
    return bus;
}

// Updaters that wait for a module that never comes, as requests for modules
// outside this system do.
Logic::Updaters Waiting(int count) {
    Logic::Updaters updaters;
    for (int i = 0; i < count; ++i)
        updaters.emplace_back(
            "send revID to UlqIAP", [](const Logic::State& s) { return s.iapReady; },
            [](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const Logic::State& s) {
                publish(b, t, CH_ULQIAP, "revenueID", Json{{"id", s.revId}});
            });
    return updaters;
}

void BM_LogicEvent(benchmark::State& state) {
    Logic* logic = Logic::create(Bus());
    logic->updateActions(Bus(), ulqeventbus_globalToken(), Waiting(int(state.range(0))));
    for (auto _ : state) logic->handleEvent(Bus(), ulqeventbus_globalToken(), ID_HANDLER, sizeof kEvent, &kEvent);
    if (logic->pendingCount() != size_t(state.range(0))) state.SkipWithError("pending Updaters changed");
    state.counters["pending"] = double(logic->pendingCount());
    logic->reset();
}
BENCHMARK(BM_LogicEvent)->Arg(0)->Arg(100)->Arg(1000);

// The reference: a subscriber that parses the payload and does nothing else.
void ParseOnly(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id, size_t evtSize,
               const ulqeventbus_Event* evt, void*) {
    Json payload;
    if (parseJSON(bus, token, id, evtSize, evt, payload)) benchmark::DoNotOptimize(payload);
}

void BM_ParseOnlySubscriber(benchmark::State& state) {
    for (auto _ : state) ParseOnly(Bus(), ulqeventbus_globalToken(), "@parser", sizeof kEvent, &kEvent, nullptr);
}
BENCHMARK(BM_ParseOnlySubscriber);

} // namespace
