#pragma once

#include "platforms/ios/ulqads/UlqAdsConstants.h"
#include "platforms/ios/ulqads/UlqAdsPrivacyStatus.h"

#include <functional>
#include <string>

// The ironSource SDK as the module's mediation network: the privacy-status
// handler that applies the player's privacy flags to the SDK and its
// adapters, gates the adapters and initialises the SDK once, and the
// SDK's ad-quality service.
namespace ulqads {

class UlqAdsIronSourceAsMediation {
public:
    using PrivacyHandler = std::function<void(const UlqAdsPrivacyStatus&)>;

    static PrivacyHandler initialize(const std::string& appKey, bool debug, bool enableGoogleTestAds,
                                     bool adQualityEnabled, const UlqAdsPrivacyStatus& ignored);
    static void setUserIdForAdQuality(const std::string& playerId);
    // {"placement", "revenue"}
    static void sendImpressionDetailToAdQuality(const Json& detail);
    // The lower-case hexadecimal MD5 of the advertising identifier's text.
    static std::string getAdMobDeviceId();
};

} // namespace ulqads
