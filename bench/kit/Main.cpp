// The benchmarks' main: Google Benchmark's own, shown in the format asked
// for, then the ratios the program named (bench/Ratios.h). A run in which a
// benchmark stopped with an error (its set-up failed and it skipped itself)
// ends with status 1: a benchmark that could not measure fails loudly.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Ratios.h"

namespace qv3bench {
namespace {

std::vector<Ratio>& Named() {
    static std::vector<Ratio> ratios;
    return ratios;
}

struct Seconds {
    double real = 0;
    double cpu = 0;
    bool median = false;
};

// Shows the runs through the default display reporter, noting the times
// of each for the ratios and whether any stopped with an error.
class Reporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return mShown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) Note(run);
        mShown->ReportRuns(runs);
    }
    void Finalize() override { mShown->Finalize(); }

    bool Failed() const { return mFailed; }

    void PrintRatios() const {
        for (const Ratio& ratio : Named()) {
            const auto ours = mSeconds.find(ratio.ours);
            const auto reference = mSeconds.find(ratio.reference);
            if (ours == mSeconds.end() || reference == mSeconds.end()) continue;
            std::printf("ratio %s / %s: %.2fx real, %.2fx cpu\n", ratio.ours.c_str(), ratio.reference.c_str(),
                        ours->second.real / reference->second.real, ours->second.cpu / reference->second.cpu);
        }
        std::fflush(stdout);
    }

private:
    void Note(const Run& run) {
        mFailed = mFailed || run.error_occurred;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) return;
        Seconds& seconds = mSeconds[run.run_name.str()];
        if (seconds.median && !median) return;
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        seconds = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit, median};
    }

    const std::unique_ptr<benchmark::BenchmarkReporter> mShown{benchmark::CreateDefaultDisplayReporter()};
    std::map<std::string, Seconds> mSeconds;
    bool mFailed = false;
};

} // namespace

bool ShowRatios(const std::vector<Ratio>& ratios) {
    Named().insert(Named().end(), ratios.begin(), ratios.end());
    return true;
}

} // namespace qv3bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv3bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatios();
    return reporter.Failed() ? 1 : 0;
}
