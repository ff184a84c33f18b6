#pragma once

#include "hostkit/value/Value.h"

#include <optional>
#include <string>

namespace hostkit::adsim::ironsource {

// What the simulated ironSource SDK reports for one paid impression.
struct ImpressionData {
    std::string adUnit; // "interstitial" or "rewarded_video"
    Value allData;
    std::optional<double> revenue;
    std::string placement;
    std::string instanceId;
    std::string instanceName;
    std::string auctionId;
    std::string adNetwork;
};

} // namespace hostkit::adsim::ironsource
