#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Remembers which ad network served the ad that is showing, from the
// show-started notification that carries the network's class name.
namespace ulqads {

class UlqAdsShowTracker {
public:
    // Listens for "ulqAdsShowStartedNotificationNotification" until destroyed.
    explicit UlqAdsShowTracker(std::vector<std::string> adNetworkNames);
    ~UlqAdsShowTracker();
    UlqAdsShowTracker(const UlqAdsShowTracker&) = delete;
    UlqAdsShowTracker& operator=(const UlqAdsShowTracker&) = delete;

    // The first listed network whose lower-cased name the lower-cased class
    // name contains; else "moPub" for the custom-event classes, "facebook"
    // for GADFB ones, none otherwise.
    std::optional<std::string> adNetworkForClassName(const std::string& className) const;
    void onShowStarted(const std::string& className);
    std::optional<std::string> getShownAdNetworkAndReset();

private:
    const std::vector<std::string> mAdNetworkNames;
    std::mutex mMutex;
    std::optional<std::string> mShownAdNetwork;
    uint64_t mObserver = 0;
};

} // namespace ulqads
