/*
 * Turns the class name in each show-started notification into a network name and keeps the latest
 * result under mMutex until a caller takes it.
 */
#include "platforms/ios/ulqads/UlqAdsShowTracker.h"


#include "hostkit/notify/Notify.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/UlqAdsConstants.h"

namespace ulqads {

UlqAdsShowTracker::UlqAdsShowTracker(std::vector<std::string> adNetworkNames)
    : mAdNetworkNames(std::move(adNetworkNames)) {
    mObserver = hostkit::notify::Center::Default().Observe(
        UlqAdsShowStartedNotification, nullptr, [this](const hostkit::notify::Note& note) {
            // A note without the key, or with a value that is not text, is ignored and the
            // remembered network stays.
            const hostkit::Value* name = note.userInfo.Find(UlqAds_AdNetworkKeyName);
            const std::string* text = name ? name->Text() : nullptr;
            if (text) onShowStarted(*text);
        });
}

// The observer holds a plain this pointer, so it must be removed before the members go.
UlqAdsShowTracker::~UlqAdsShowTracker() { hostkit::notify::Center::Default().Remove(mObserver); }

std::optional<std::string> UlqAdsShowTracker::adNetworkForClassName(const std::string& className) const {
    const std::string lowered = UlqAds_lowerCase(className);
    // List order decides: with "ad" before "admob", a class "AdMobAdapter" yields "ad". The name
    // is returned in its listed spelling.
    for (const std::string& name : mAdNetworkNames)
        if (lowered.find(UlqAds_lowerCase(name)) != std::string::npos) return name;
    if (lowered.find("bannercustomevent") != std::string::npos ||
        lowered.find("interstitialcustomevent") != std::string::npos)
        return "moPub";
    if (lowered.find("gadfb") != std::string::npos) return "facebook";
    return std::nullopt;
}

void UlqAdsShowTracker::onShowStarted(const std::string& className) {
    std::optional<std::string> network = adNetworkForClassName(className);
    std::lock_guard lock(mMutex);
    // An unrecognized class stores none, which also clears the network of the previous show.
    mShownAdNetwork = std::move(network);
}

std::optional<std::string> UlqAdsShowTracker::getShownAdNetworkAndReset() {
    std::lock_guard lock(mMutex);
    std::optional<std::string> network;
    // The swap leaves none behind, so a second call returns nothing until another show starts.
    network.swap(mShownAdNetwork);
    return network;
}

} // namespace ulqads
