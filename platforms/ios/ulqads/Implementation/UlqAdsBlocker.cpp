/*
 * Decides whether a placement may show by testing the global cap, then the spacing, then the
 * placement's own cap, against counters that the increment methods advance. New rules arrive
 * through updateCap, which replaces the old ones whole; updateCount compares a rule with the one
 * held, so it must run before updateCap to see a difference. Changes to the cap and session
 * counters are saved within the same call, while the show counter stays in memory. Global capping
 * has no effect until it is enabled.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsBlocker.h"

#include <cmath>

#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

namespace ulqads {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The entry of an object as an object; an empty one when missing or no object.
Json objectAt(const Json& object, const std::string& key) {
    if (!object.is_object()) return Json::object();
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : Json::object();
}

// A placement without a rule and a rule without the key both give the default, so an unknown
// placement reads as cap 0 and spacing 0, which means unlimited.
int64_t ruleValue(const Json& rules, const std::string& placement, const std::string& key, int64_t def = 0) {
    return UlqAdsConfigUtil::int64At(objectAt(rules, placement), key, def);
}

// Caps are 32-bit, spacing unsigned 32-bit: the stored numbers are cut.
int32_t capOf(const Json& rules, const std::string& name) { return static_cast<int32_t>(ruleValue(rules, name, "cap")); }
// A stored spacing of -1 becomes 4294967295 here, the largest value, which shouldBlockPlacement
// has to handle separately.
uint32_t spacingOf(const Json& rules, const std::string& name) {
    return static_cast<uint32_t>(ruleValue(rules, name, "spacing"));
}

} // namespace

std::unique_ptr<UlqAdsBlocker> UlqAdsBlocker::initFromFileWithCapKey(std::string capKey, std::string countKey,
                                                                     std::string sessionKey, std::string globalCapKey,
                                                                     std::string globalCountKey,
                                                                     const Json& defaultRules,
                                                                     std::string advertisementType) {
    std::unique_ptr<UlqAdsBlocker> blocker(new UlqAdsBlocker());
    blocker->mCount = UlqAds_loadDictionaryFromFile(countKey);
    blocker->mCap = UlqAds_loadDictionaryFromFile(capKey);
    blocker->mGlobalCount = UlqAds_loadDictionaryFromFile(globalCountKey);
    blocker->mGlobalCap = UlqAds_loadDictionaryFromFile(globalCapKey);
    // Defaults are taken for each rule set separately, so a stored placement rule set survives
    // even when the global one is filled in. This has to happen before advertisementType is moved
    // away below.
    if (defaultRules.is_object()) {
        if (blocker->mCap.empty()) blocker->mCap = objectAt(defaultRules, advertisementType);
        if (blocker->mGlobalCap.empty()) blocker->mGlobalCap = objectAt(defaultRules, KEY_GLOBAL_FREQUENCY_ADTYPE);
    }
    blocker->mSessionCount = UlqAds_loadDictionaryFromFile(sessionKey);
    blocker->mCapKey = std::move(capKey);
    blocker->mCountKey = std::move(countKey);
    blocker->mSessionKey = std::move(sessionKey);
    blocker->mGlobalCapKey = std::move(globalCapKey);
    blocker->mGlobalCountKey = std::move(globalCountKey);
    blocker->mAdvertisementType = std::move(advertisementType);
    return blocker;
}

void UlqAdsBlocker::enableGlobalFrequencyCapping() {
    Lock lock(mLock);
    mShouldIgnoreGlobalFreqCapping = false;
}

int64_t UlqAdsBlocker::countOf(const Json& dictionary, const std::string& key) const {
    return UlqAdsConfigUtil::int64At(dictionary, key);
}

// Takes no lock itself; the caller must hold mLock. A cap of 0 means no limit, and a negative cap
// is reached already at count 0.
bool UlqAdsBlocker::globalLimitReached() const {
    const int64_t n = countOf(mGlobalCount, mGlobalCountKey);
    const int32_t c = capOf(mGlobalCap, mAdvertisementType);
    return c != 0 && n >= c;
}

bool UlqAdsBlocker::shouldBlockPlacement(const std::string& placement) {
    Lock lock(mLock);
    if (!mShouldIgnoreGlobalFreqCapping && globalLimitReached()) return true;
    const uint32_t s = spacingOf(mCap, placement);
    const uint32_t v = static_cast<uint32_t>(countOf(mShow, placement));
    // With spacing 2 the period is 3: show counts 0 and 1 are blocked, 2 passes, and 3 starts the
    // next round. The position moves only when a show is recorded, so blocked attempts must be
    // recorded through incrementShowForPlacement too, or the placement stays blocked.
    if (s != 0) {
        const uint32_t period = s + 1u; // 32-bit: 0 for the largest spacing, and v mod 0 is v itself
        const uint32_t position = period == 0 ? v : v % period;
        if (position != s) return true;
    }
    const int64_t n = countOf(mCount, placement);
    const int32_t c = capOf(mCap, placement);
    return c != 0 && n >= c;
}

void UlqAdsBlocker::updateCap(const Json& document) {
    Lock lock(mLock);
    // A document without this advertisement type leaves an empty rule set, which lifts all
    // placement caps and spacings.
    mCap = objectAt(document, mAdvertisementType);
    UlqAds_saveDictionaryToFile(mCapKey, mCap);
    // Global rules are taken over only after enableGlobalFrequencyCapping; a document that lacks
    // them keeps the earlier ones.
    if (mShouldIgnoreGlobalFreqCapping || !document.is_object() || !document.contains(KEY_GLOBAL_FREQUENCY_ADTYPE))
        return;
    const Json globalRules = objectAt(document, KEY_GLOBAL_FREQUENCY_ADTYPE);
    // The stamps must be compared before mGlobalCap is replaced. A move from 100 to 200 clears the
    // global count, while an equal or older stamp keeps it.
    if (ruleValue(mGlobalCap, mAdvertisementType, "resetTimeStamp") <
        ruleValue(globalRules, mAdvertisementType, "resetTimeStamp")) {
        // mGlobalCountKey serves twice: as the preference key and as the name of the single entry
        // inside the stored dictionary.
        mGlobalCount.erase(mGlobalCountKey);
        UlqAds_saveDictionaryToFile(mGlobalCountKey, mGlobalCount);
    }
    mGlobalCap = globalRules;
    UlqAds_saveDictionaryToFile(mGlobalCapKey, mGlobalCap);
}

// Clears the placement's count when either stamp of the rule differs from the one held, in
// whichever direction, and returns whether it did so. Rules with a session length are left to
// onNewSession unless force is set.
bool UlqAdsBlocker::updateCount(const Json& rule, const std::string& placement, bool force) {
    Lock lock(mLock);
    if (UlqAdsConfigUtil::int64At(rule, "session") >= 1 && !force) return false;
    const bool changed = UlqAdsConfigUtil::int64At(rule, "timestamp") != ruleValue(mCap, placement, "timestamp") ||
                         UlqAdsConfigUtil::int64At(rule, "resetTimeStamp") !=
                             ruleValue(mCap, placement, "resetTimeStamp");
    if (!changed && !force) return false;
    mCount.erase(placement);
    UlqAds_saveDictionaryToFile(mCountKey, mCount);
    return true;
}

void UlqAdsBlocker::onNewSession() {
    Lock lock(mLock);
    bool counted = false;
    for (const auto& [placement, rule] : mCap.items()) {
        const int64_t sessions = UlqAdsConfigUtil::int64At(rule, "session");
        if (sessions < 1) continue;
        counted = true;
        // With a session length of 2 the counter goes to 1, then 2, and the third new session
        // removes both it and the placement's count, so the cap starts afresh.
        const int64_t k = countOf(mSessionCount, placement);
        if (k < sessions) {
            mSessionCount[placement] = k + 1;
        } else {
            mSessionCount.erase(placement);
            mCount.erase(placement);
            UlqAds_saveDictionaryToFile(mCountKey, mCount);
        }
    }
    if (counted) UlqAds_saveDictionaryToFile(mSessionKey, mSessionCount);
}

void UlqAdsBlocker::incrementCountForPlacement(const std::string& placement) {
    Lock lock(mLock);
    if (!mShouldIgnoreGlobalFreqCapping) {
        const int64_t n = countOf(mGlobalCount, mGlobalCountKey);
        const int32_t c = capOf(mGlobalCap, mAdvertisementType);
        // Counting stops at the cap: with cap 3 the count stays at 3 and the limit remains
        // reached. Without a cap nothing is counted, so a cap introduced later does not include
        // earlier shows.
        if (c != 0 && n < c) {
            mGlobalCount[mGlobalCountKey] = n + 1;
            UlqAds_saveDictionaryToFile(mGlobalCountKey, mGlobalCount);
        }
    }
    const int64_t n = countOf(mCount, placement);
    const int32_t c = capOf(mCap, placement);
    if (c != 0 && n < c) {
        mCount[placement] = n + 1;
        UlqAds_saveDictionaryToFile(mCountKey, mCount);
    }
    // Spacing advances even when no cap applies. The call locks mLock a second time, which is why
    // the mutex is recursive.
    incrementShowForPlacement(placement);
}

void UlqAdsBlocker::incrementShowForPlacement(const std::string& placement) {
    Lock lock(mLock);
    // The sum wraps from 4294967295 to 0, in keeping with the 32-bit arithmetic of the spacing
    // test.
    mShow[placement] = static_cast<uint32_t>(static_cast<uint32_t>(countOf(mShow, placement)) + 1u);
}

int64_t UlqAdsBlocker::getCurrentServerTime() { return static_cast<int64_t>(std::floor(UlqAds_currentEpochTime())); }

// Not a plain query: answering true also sets the time up to which further calls answer false.
// With a reset stamp of 1000, a clock of 1010 and the default wait of 60, it returns true and
// stays false through 1070.
bool UlqAdsBlocker::isFreqCountRefreshRequired() {
    Lock lock(mLock);
    if (mShouldIgnoreGlobalFreqCapping) return false;
    const int64_t reset = ruleValue(mGlobalCap, mAdvertisementType, "resetTimeStamp");
    if (reset <= 0) return false;
    const int64_t now = getCurrentServerTime();
    if (now <= reset || mLastRulesRefreshRequestTS >= now) return false;
    const int64_t wait = ruleValue(mGlobalCap, mAdvertisementType, "minTimeToNextRefreshInSeconds", 60);
    // The builtin stores a wrapped sum on overflow, so the value is replaced by the nearest limit;
    // otherwise a huge wait could turn into a time in the past.
    if (__builtin_add_overflow(now, wait, &mLastRulesRefreshRequestTS))
        mLastRulesRefreshRequestTS = wait > 0 ? INT64_MAX : INT64_MIN;
    return true;
}

} // namespace ulqads
