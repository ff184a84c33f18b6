#pragma once

#include <optional>
#include <string>
#include <vector>

// The privacy and test settings objects of two demand networks' SDKs, which
// the ads module sets without loading ads through them: the audience
// network's advertiser-tracking flag and data processing options, and the
// mobile ads SDK's list of test devices. Observable state only; every call
// is recorded under "sim.ads.fan" and "sim.ads.gma".
namespace hostkit::adsim {

namespace fan {
struct DataProcessing {
    std::vector<std::string> options;
    int country = 0;
    int state = 0;
};
void SetAdvertiserTrackingEnabled(bool enabled);
// None until set.
std::optional<bool> AdvertiserTrackingEnabled();
void SetDataProcessingOptions(std::vector<std::string> options, int country, int state);
void SetDataProcessingOptions(std::vector<std::string> options);
// None until set.
std::optional<DataProcessing> DataProcessingOptions();
} // namespace fan

namespace gma {
void SetTestDeviceIdentifiers(std::vector<std::string> identifiers);
std::vector<std::string> TestDeviceIdentifiers();
} // namespace gma

} // namespace hostkit::adsim
