/*
 * Turns native ad calls into calls on the shared Anzu component. A load registers this manager as
 * the component's delegate and then creates a channel; events come back through
 * readyToSendPlacementEvent, which passes them to the weakly held delegate. Extras are matched
 * without regard to case, which works only because the JSON keys and the looked-up key are both
 * lowered first.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsNativeAdManager.h"

#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/log/Log.h"

#include <cmath>
#include <limits>

namespace ulqads {
namespace {

// The bits are ORed together, and some entries overlap: ETC1 is 512 + 1024, so DXT1 and ETC1 named
// together give the same 1536 as ETC1 alone.
struct ContentBit {
    const char* key;
    int64_t bits;
};

// "VIDEO" and "IMAGE" are handled apart: image content counts only without video.
constexpr ContentBit kContentBits[] = {{"GENERATED", 128}, {"HAS_FALLBACK", 256}, {"RGBA8888", 0},
                                       {"DXT1", 512},      {"ETC1", 1536},       {"PVRTC1", 2048},
                                       {"ETC2_RGB", 2560}, {"ASTC", 3072},       {"MIPMAPS", 8192}};

bool flag(const Json& lower, const std::string& key, bool def) {
    return UlqAdsConfigUtil::getBoolean(lower, UlqAds_lowerCase(key), def);
}

// A missing key gives 0, and so does a value for which the helper returns nothing under the 32-bit
// limits.
int64_t integer(const Json& lower, const std::string& key) {
    auto it = lower.find(UlqAds_lowerCase(key));
    if (it == lower.end()) return 0;
    return UlqAds_boundedInteger(*it, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())
        .value_or(0);
}

// NaN, infinities and magnitudes from 3.0e38 up become 0, because converting a double beyond the
// float range is undefined.
float measure(const Json& lower, const std::string& key) {
    const double value = UlqAdsConfigUtil::getNumber(lower, UlqAds_lowerCase(key), 0.0).value_or(0.0);
    return std::isfinite(value) && std::fabs(value) < 3.0e38 ? static_cast<float>(value) : 0.0f;
}

} // namespace

// Flags are ORed onto the number under "permissions", so a flag set to false never clears a bit
// given there. An empty extra gives 2, since IMAGE defaults to true; VIDEO with ASTC gives 4 +
// 3072 = 3076.
int64_t UlqAds_nativeAdPermissions(const Json& extra) {
    const Json lower = UlqAdsConfigUtil::changeAllKeysToLowerCase(extra);
    int64_t bits = integer(lower, "permissions");
    if (flag(lower, "VIDEO", false))
        bits |= 4;
    else if (flag(lower, "IMAGE", true))
        bits |= 2;
    for (const ContentBit& bit : kContentBits)
        if (flag(lower, bit.key, false)) bits |= bit.bits;
    return bits;
}

UlqAdsNativeAdManager::~UlqAdsNativeAdManager() { UlqAdsAnzu::sharedInstance().shutdown(); }

void UlqAdsNativeAdManager::load(const std::string&, const std::string& placement, const Json& extra) {
    UlqAdsAnzu& anzu = UlqAdsAnzu::sharedInstance();
    // shared_from_this needs a shared_ptr to own the manager already, otherwise it throws. This
    // runs before the extra is checked, so a load that is turned down still makes this manager the
    // receiver of events.
    anzu.setUlqAdsAnzuDelegate(shared_from_this());
    if (!extra.is_object()) return UlqAds_logLine("[UlqAds][Anzu] Parameters for creating Channel missing");
    const Json lower = UlqAdsConfigUtil::changeAllKeysToLowerCase(extra);
    anzu.createChannel(placement, integer(lower, "width"), integer(lower, "height"), UlqAds_nativeAdPermissions(extra),
                       flag(lower, "shrinkToFit", true));
}

void UlqAdsNativeAdManager::show(const std::string&, const std::string& placement, const Json& extra) {
    if (!extra.is_object()) return UlqAds_logLine("[UlqAds][Anzu] Parameters for Visibility Score missing");
    UlqAds_logLine("[UlqAds][Anzu] setting visibility score from Native Ads Manager");
    const Json lower = UlqAdsConfigUtil::changeAllKeysToLowerCase(extra);
    UlqAdsAnzu::sharedInstance().setVisibilityScore(placement, measure(lower, "screenSum"), measure(lower, "planeSum"),
                                                    measure(lower, "minAngle"));
}

void UlqAdsNativeAdManager::discard(const std::string&, const std::string& identifier, const Json&) {
    UlqAdsAnzu::sharedInstance().destroyChannel(identifier);
}

// delegate() has released mLock before the event goes out, so a receiver may call setDelegate
// without deadlocking on this non-recursive mutex.
void UlqAdsNativeAdManager::readyToSendPlacementEvent(const UlqAdsPlacementEvent& event) {
    UlqAds_sendPlacementEvent(delegate(), event);
}

// Gives null when no delegate was set or its owners have let it go.
std::shared_ptr<UlqAdsAdvertisingDelegate> UlqAdsNativeAdManager::delegate() {
    std::lock_guard lock(mLock);
    return mDelegate.lock();
}

void UlqAdsNativeAdManager::setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& d) {
    std::lock_guard lock(mLock);
    mDelegate = d;
}

} // namespace ulqads
