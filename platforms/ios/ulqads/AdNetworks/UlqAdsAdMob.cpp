/*
 * Registers the AdMob gate for the ironSource adapter and keeps a test device identifier, which
 * the gate's hook hands to the mobile ads SDK before initialisation.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsAdMob.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsISAdapterGate.h"

#include "hostkit/adsim/NetworkSettings.h"

#include <mutex>
#include <optional>

namespace ulqads {
namespace {
std::mutex gDeviceIdMutex;
std::optional<std::string> gDeviceId;

// Runs before each initSDK that the gate lets through. With no identifier stored it passes an
// empty list; the lock covers only the copy and is released before the SDK call.
void applyTestDevice() {
    std::vector<std::string> identifiers;
    {
        std::lock_guard lock(gDeviceIdMutex);
        if (gDeviceId) identifiers.push_back(*gDeviceId);
    }
    hostkit::adsim::gma::SetTestDeviceIdentifiers(std::move(identifiers));
}
} // namespace

void UlqAdsAdMob::installISAdapterGate(bool debug) {
    UlqAds_installISAdapterGate({"AdMob", &UlqAdsMPMediationSettings::adMobEnabled, "[ulqads][IS][AdMob disabled]",
                                 "[ulqads][IS]AdMob disabled", applyTestDevice},
                                debug);
}

void UlqAdsAdMob::setAdMobDeviceId(const std::string& identifier) {
    std::lock_guard lock(gDeviceIdMutex);
    gDeviceId = identifier;
}

} // namespace ulqads
