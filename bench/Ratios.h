#pragma once

// A main for benchmarks that compare our code with a reference in the same
// run: runs the benchmarks as usual, then prints one line per pair whose two
// sides both ran,
//   ratio <ours> / <reference>: 1.42x real, 1.40x cpu
// taken from the medians when repetitions are reported, otherwise from the
// last run of each. Names are the benchmark names as printed, without the
// aggregate suffix (for example "BM_SmallGets_Curl/real_time").

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qv3bench {

struct Ratio {
    std::string ours;
    std::string reference;
};

namespace detail {

struct Seconds {
    double real = 0;
    double cpu = 0;
    bool median = false;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            Seconds& seconds = mSeconds[run.run_name.str()];
            if (seconds.median && !median)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            seconds = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit, median};
        }
        ConsoleReporter::ReportRuns(reports);
    }

    void PrintRatios(const std::vector<Ratio>& ratios) const {
        for (const Ratio& ratio : ratios) {
            const auto ours = mSeconds.find(ratio.ours);
            const auto reference = mSeconds.find(ratio.reference);
            if (ours == mSeconds.end() || reference == mSeconds.end())
                continue;
            std::printf("ratio %s / %s: %.2fx real, %.2fx cpu\n", ratio.ours.c_str(), ratio.reference.c_str(),
                        ours->second.real / reference->second.real, ours->second.cpu / reference->second.cpu);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, Seconds> mSeconds;
};

} // namespace detail

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    detail::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatios(ratios);
    return 0;
}

} // namespace qv3bench
