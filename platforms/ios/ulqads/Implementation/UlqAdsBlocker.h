#pragma once

#include "platforms/ios/ulqads/UlqAdsConstants.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

// Frequency caps of one ad manager's placements: a per-placement cap counted
// across launches, a per-placement spacing counted in this launch, and a
// global cap per advertisement type. Rules, counts and session counters live
// in the standard preferences under the keys the blocker is made with; a
// stored value that is no readable dictionary reads as empty.
namespace ulqads {

class UlqAdsBlocker {
public:
    // Loads the stored state; default rules (a frequency document) fill an
    // empty stored rule set without being written.
    static std::unique_ptr<UlqAdsBlocker> initFromFileWithCapKey(std::string capKey, std::string countKey,
                                                                 std::string sessionKey, std::string globalCapKey,
                                                                 std::string globalCountKey, const Json& defaultRules,
                                                                 std::string advertisementType);

    void enableGlobalFrequencyCapping();
    bool shouldBlockPlacement(const std::string& placement);
    void updateCap(const Json& document);
    bool updateCount(const Json& rule, const std::string& placement, bool force);
    void onNewSession();
    void incrementCountForPlacement(const std::string& placement);
    void incrementShowForPlacement(const std::string& placement);
    // The device clock in whole seconds since 1970.
    static int64_t getCurrentServerTime();
    bool isFreqCountRefreshRequired();

private:
    UlqAdsBlocker() = default;
    bool globalLimitReached() const;
    int64_t countOf(const Json& dictionary, const std::string& key) const;

    std::string mCapKey, mCountKey, mSessionKey, mGlobalCapKey, mGlobalCountKey, mAdvertisementType;
    Json mGlobalCount = Json::object();
    Json mGlobalCap = Json::object();
    Json mCount = Json::object();
    Json mCap = Json::object();
    Json mShow = Json::object(); // placement → shows recorded in this launch (unsigned 32 bits)
    Json mSessionCount = Json::object();
    bool mShouldIgnoreGlobalFreqCapping = true;
    int64_t mLastRulesRefreshRequestTS = 0;
    std::recursive_mutex mLock;
};

} // namespace ulqads
