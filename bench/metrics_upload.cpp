// The metrics upload's text: 1000 queued reports written as compact JSON
// and joined by CR LF, by the metrics manager against nlohmann::json::dump
// of the same 1000 objects joined the same way.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/online/MetricsManager.h"

namespace {

// A queue shaped like the game's: session and ad reports with texts,
// integers, numbers, booleans and the time of a held report.
Vilo::MetricsManager& Queue() {
    static Vilo::MetricsManager metrics;
    // Runs once, on the first call, so both benchmarks read the same 1000 reports however often
    // they are entered.
    static const bool filled = [] {
        metrics.SetProductName("Quorvin");
        metrics.SetClientVersion("3.1.0");
        metrics.SetDefaultThrottle(1);
        metrics.mSamplingNumber = 0.5;
        for (int i = 0; i < 1000; ++i) {
            // Multiples of 3 become GameEnd: 334 of them, against 666 AdMetrics.
            metrics.BeginReport(i % 3 ? "AdMetrics" : "GameEnd", "1.0", false);
            metrics.ReportString("SessionID", "AAECAwQFBgc=");
            metrics.ReportString("DeviceID", "MLQwJ+2TsXnaapef3wK1AYYw0/dBZI9YEFvsYI7OLNc=");
            // The inner quotes make both writers escape characters.
            metrics.ReportString("PlacementName", "GameStart_IronSource \"main\"");
            metrics.ReportInteger("Score", 1000L * i + 17);
            metrics.ReportInteger("Level", i % 40);
            metrics.ReportNumber("Duration", 12.5 + i * 0.37);
            metrics.ReportBoolean("Rewarded", i % 2 == 0);
            metrics.EndReport(true);
        }
        return true;
    }();
    (void)filled;
    return metrics;
}

// Copies one level only. nlohmann's default object sorts its keys, so the dumped members come out
// by name and not in the order they were reported. The object must not be null.
nlohmann::json ToJson(const Vilo::StructuredData::Value* object) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto* v = object->ChildrenBegin(); v != object->ChildrenEnd(); v = v->Next()) {
        switch (v->Type()) {
        case Vilo::StructuredData::String: out[v->Name()] = v->GetString(); break;
        case Vilo::StructuredData::Integer: out[v->Name()] = v->GetInteger(); break;
        case Vilo::StructuredData::Number: out[v->Name()] = v->GetNumber(); break;
        case Vilo::StructuredData::Boolean: out[v->Name()] = v->GetBoolean(); break;
        // Any other type, nested ones included, turns into null and its children are dropped.
        default: out[v->Name()] = nullptr;
        }
    }
    return out;
}

void BM_MetricsUploadText(benchmark::State& state) {
    // UploadText is called through a const reference, and each iteration writes the whole queue
    // again.
    const Vilo::MetricsManager& metrics = Queue();
    for (auto _ : state) {
        std::string text = metrics.UploadText();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_MetricsUploadText);

void BM_NlohmannUploadText(benchmark::State& state) {
    std::vector<nlohmann::json> reports;
    // Converted before the timed loop, so only dumping and joining are measured.
    for (const auto& report : Queue().mReports) reports.push_back(ToJson(report->mData.Root()));
    for (auto _ : state) {
        std::string text;
        for (const nlohmann::json& report : reports) {
            // A dumped object is never shorter than "{}", so the text is empty only before the
            // first report: 1000 reports get 999 separators.
            if (!text.empty()) text += "\r\n";
            text += report.dump();
        }
        benchmark::DoNotOptimize(text.data());
    }
    // The 1000 repeats the count of Queue's fill loop; change them together, or the items per
    // second will be wrong.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_NlohmannUploadText);

} // namespace
