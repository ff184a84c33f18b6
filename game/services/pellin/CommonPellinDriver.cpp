/*
 * Routes "pellin" ads to named native-ad managers kept in one map. Creating an ad looks up a
 * single manager, while the test, age, consent and targeting settings go to those registered at
 * the time of the call. Settings are not stored here, so a manager added later does not receive
 * earlier ones.
 */
#include "game/services/pellin/CommonPellinDriver.h"

namespace Tandrel::ServicePlatform {

void MarketingNullAd::LoadAd(std::function<void(bool)> onLoaded) {
    if (onLoaded) onLoaded(false);
}

CommonPellinDriver::~CommonPellinDriver() { mManagers.clear(); }

void CommonPellinDriver::AddNativeAdManager(const std::string& name, std::shared_ptr<IPellinNativeAdManager> manager) {
    // Null managers are dropped here, which lets the loops below dereference map values without a
    // check.
    if (manager) mManagers.emplace(name, std::move(manager));
}

std::shared_ptr<IAd> CommonPellinDriver::CreateAd(const std::map<std::string, std::string>& params) {
    const auto provider = params.find("adProvider");
    const auto manager = mManagers.find(provider != params.end() ? provider->second : "default");
    // An unregistered provider, or a missing "default" manager, yields the null ad rather than a
    // null pointer.
    if (manager == mManagers.end()) return std::make_shared<MarketingNullAd>();
    return manager->second->CreateAd(params);
}

void CommonPellinDriver::SetTestAdsEnabled(bool enabled) {
    for (auto& [name, manager] : mManagers) manager->SetTestAdsEnabled(enabled);
}

bool CommonPellinDriver::AreTestAdsEnabled() {
    for (auto& [name, manager] : mManagers)
        if (manager->AreTestAdsEnabled()) return true;
    // Also the answer when no manager is registered.
    return false;
}

void CommonPellinDriver::SetAgeVerified(bool verified) {
    for (auto& [name, manager] : mManagers) manager->SetAgeVerified(verified);
}

void CommonPellinDriver::SetUserConsent(bool consent) {
    for (auto& [name, manager] : mManagers) manager->SetConsent(consent);
}

void CommonPellinDriver::SetTargetedMarketing(bool targeted) {
    for (auto& [name, manager] : mManagers) manager->SetTargetedMarketing(targeted);
}

} // namespace Tandrel::ServicePlatform
