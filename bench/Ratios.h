#pragma once

// Pairs of benchmarks that compare our code with a reference in the same
// run. A program names its pairs at static start-up with ShowRatios; after
// the run the kit's main (kit/Main.cpp) prints one line per pair whose two
// sides both ran,
//   ratio <ours> / <reference>: 1.42x real, 1.40x cpu
// taken from the medians when repetitions are reported, otherwise from the
// last run of each. Names are the benchmark names as printed, without the
// aggregate suffix (for example "BM_SmallGets_Curl/real_time").

#include <string>
#include <vector>

namespace qv3bench {

struct Ratio {
    std::string ours;
    std::string reference;
};

// Adds the pairs to those shown; true, for a static's initialiser.
bool ShowRatios(const std::vector<Ratio>& ratios);

} // namespace qv3bench
