/*
 * Tests the ids that tie a placement's later events to its last show, and the tracker that works
 * out from an adapter's class name which network served a show. Both keep state between calls: the
 * id table until reset(), the tracker until its value is read.
 */
#include <cstdlib>
#include <regex>

#include "hostkit/notify/Notify.h"
#include "platforms/ios/ulqads/QoPlacementEventId.h"
#include "platforms/ios/ulqads/UlqAdsShowTracker.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"

namespace ulqads {
namespace {

using PlacementIdTest = testing::AdsTest;
namespace ids = QoPlacementEventId;

TEST_F(PlacementIdTest, ShowsGetNewIdsAndLaterEventsTheLastOne) {
    ids::reset();
    // Each "showStarted" makes a new ten-character id and replaces the placement's previous one;
    // "showFinished" and "contentUpdated" then return it, while "loadFinished" gets an empty
    // string.
    const std::string first = ids::trackIDFor("interstitial", "p", "showStarted");
    const std::string second = ids::trackIDFor("interstitial", "p", "showStarted");
    const std::regex form("[0-9a-zA-Z]{10}");
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
    EXPECT_EQ(ids::trackIDFor("interstitial", "p", "showFinished"), second);
    EXPECT_EQ(ids::trackIDFor("interstitial", "p", "contentUpdated"), second);
    EXPECT_EQ(ids::getLastShownIDFor("interstitial", "p"), second);
    EXPECT_EQ(ids::trackIDFor("interstitial", "p", "loadFinished"), "");
    EXPECT_EQ(ids::trackIDFor("interstitial", "never", "showFinished"), "");
    EXPECT_EQ(ids::getLastShownIDFor("interstitial", "never"), "");
    EXPECT_EQ(ids::trackIDFor("inter", "stitialp", "showFinished"), second); // joined without a separator
    ids::reset();
    EXPECT_EQ(ids::getLastShownIDFor("interstitial", "p"), "");
}

TEST_F(PlacementIdTest, ResetLeavesTheCLibraryGeneratorAlone) {
    std::srand(7);
    const int expected = std::rand();
    // Seeding again restarts the sequence. If making ids drew from std::rand, the value read at
    // the end would no longer be the first one.
    std::srand(7);
    ids::reset();
    ids::trackIDFor("interstitial", "p", "showStarted");
    EXPECT_EQ(std::rand(), expected);
}

TEST_F(PlacementIdTest, TheShowTrackerNamesTheNetworkAndResetsOnRead) {
    UlqAdsShowTracker tracker({"AppLovin", "ironSource"});
    // "moPub" and "facebook" are recognised although the tracker was created with two other names;
    // an unknown class gives nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"ALAppLovinMediationAdapter", "AppLovin"},
        {"ISIronSourceAdapter", "ironSource"},
        {"MPGoogleAdMobBannerCustomEvent", "moPub"},
        {"XInterstitialCustomEvent", "moPub"},
        {"GADFBNetworkExtras", "facebook"},
        {"Other", std::nullopt},
    };
    for (const auto& [className, network] : cases) EXPECT_EQ(tracker.adNetworkForClassName(className), network) << className;

    // The tracker learns of a show through this notification alone, without a direct call.
    hostkit::notify::Center::Default().Post(UlqAdsShowStartedNotification, nullptr,
                                            hostkit::Dict{{"servedByAdNetwork", std::string("ALAppLovinAdapter")}});
    EXPECT_EQ(tracker.getShownAdNetworkAndReset(), "AppLovin");
    EXPECT_EQ(tracker.getShownAdNetworkAndReset(), std::nullopt);
    // A value that is not a string is ignored and leaves nothing to read.
    hostkit::notify::Center::Default().Post(UlqAdsShowStartedNotification, nullptr, hostkit::Dict{{"servedByAdNetwork", 5}});
    EXPECT_EQ(tracker.getShownAdNetworkAndReset(), std::nullopt);
}

} // namespace
} // namespace ulqads
