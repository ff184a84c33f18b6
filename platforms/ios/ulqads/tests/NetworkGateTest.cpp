/*
 * Exercises the code around the ad networks: the gates over the ironSource and MAX adapters, the
 * privacy settings passed on to the FAN and AppLovin SDKs, and the extras of revenue reports. A
 * test acts through the static network classes and then reads back simulator state, recorded SDK
 * calls and log lines. Simulators, network switches and ironSource gates are shared by the whole
 * process, so the fixture resets the first two around each test and installs the gates once.
 * AppLovin's privacy handling is asynchronous, so its effects are asserted after Settle().
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsAdMob.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsFAN.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsUnityAds.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsVungle.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMPMediationSettings.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSingularRevenue.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"
#include "platforms/ios/ulqads/tests/NetworkTestKit.h"

#include "hostkit/adsim/IronSourceAdapters.h"
#include "hostkit/adsim/NetworkSettings.h"
#include "hostkit/record/Record.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace ulqads::testing {
namespace {

namespace is = hostkit::adsim::ironsource;
namespace max = hostkit::adsim::max;

// The gates stand for the whole process, as the ironSource initialiser puts them.
void InstallISGatesOnce() {
    // The fixture constructor calls this before each test, but only the first call installs. Later
    // tests reuse the same gates, which works because a gate looks at its network's switch when an
    // adapter call arrives, not when it is installed.
    static std::once_flag once;
    std::call_once(once, [] {
        UlqAdsAdMob::installISAdapterGate(false);
        UlqAdsAppLovin::installISAdapterGate(false);
        UlqAdsFAN::installISAdapterGate(false);
        UlqAdsUnityAds::installISAdapterGate(false);
        UlqAdsVungle::installISAdapterGate(false);
    });
}

// Turns adapter callbacks into text, in order of arrival, so that one vector comparison checks
// which callbacks came, in what order and with which error. A failure reads "what [domain] code
// description"; an error without a domain therefore shows empty brackets, as in "loadFailed [] -1
// ...".
struct ISDelegate : is::AdapterDelegate {
    std::vector<std::string> calls;
    void adapterInterstitialDidLoad() override { calls.push_back("loaded"); }
    void adapterInterstitialDidFailToLoad(const is::Error& e) override { Note("loadFailed", e); }
    void adapterInterstitialDidFailToShow(const is::Error& e) override { Note("showFailed", e); }
    void adapterRewardedVideoDidFailToLoad(const is::Error& e) override { Note("rvLoadFailed", e); }
    void adapterRewardedVideoDidFailToShow(const is::Error& e) override { Note("rvShowFailed", e); }
    void Note(const std::string& what, const is::Error& e) {
        calls.push_back(what + " [" + e.domain + "] " + std::to_string(e.code) + " " + e.description);
    }
};

// Gives each test fresh simulators, log capture and all networks switched on. The process-wide
// state is set both before and after a test, so neither an earlier test nor a later one from
// another fixture sees what this one changed.
class NetworkGateTest : public AdsTest {
protected:
    NetworkGateTest() {
        hostkit::adsim::testing::Reset();
        hostkit::log::Capture(true);
        SetAllNetworks(true);
        InstallISGatesOnce();
    }
    // Also runs when an ASSERT has left the test body early. The gate test below relies on that:
    // its loop switches a network off and would skip its own store(true) if the ASSERT inside
    // failed.
    ~NetworkGateTest() override {
        hostkit::adsim::testing::Reset();
        SetAllNetworks(true);
    }
    // Keeps only the names of the service's recorded calls, in recorded order, so that an exact
    // comparison also catches additional calls.
    static std::vector<std::string> RecordedNames(const std::string& service) {
        std::vector<std::string> names;
        for (const hostkit::record::Call& c : hostkit::record::Calls(service)) names.push_back(c.name);
        return names;
    }
};

// Both converters produce the same kind of event from different impression types. The extras are
// compared as whole JSON objects, so a surplus key fails the test as much as a missing one.
TEST_F(NetworkGateTest, RevenueReportsCarryTheImpressionFields) {
    max::Ad ad{"unit", max::AdFormat::Rewarded, "NET", 0.25, "exact", "", std::nullopt};
    UlqAdsPlacementEvent fromMax = SingularRevenueEventWithMAXImpression(ad);
    EXPECT_EQ(fromMax.status, "singularAdRevenueReport");
    // The ad has a format and a unit id, but they travel in the extras only; the event's own type
    // and placement stay empty.
    EXPECT_TRUE(fromMax.advertisementType.empty());
    EXPECT_TRUE(fromMax.placement.empty());
    EXPECT_EQ(fromMax.extra, (Json{{"ad_platform", "AppLovin"},
                                   {"ad_currency", "USD"},
                                   {"ad_revenue", 0.25},
                                   {"setAdUnitId", "unit"},
                                   {"setNetworkName", "NET"},
                                   {"setAdType", "REWARDED"}}));

    // The nullopt is the revenue. It must leave out the "ad_revenue" key altogether rather than
    // report 0, while "ad_currency" is still present.
    is::ImpressionData impression{"rewarded_video", {}, std::nullopt, "pl", "i1", "inst", "auc", "net"};
    UlqAdsPlacementEvent fromIs = SingularRevenueEventWithIronSourceImpression(impression);
    EXPECT_EQ(fromIs.extra, (Json{{"ad_platform", "IronSource"},
                                  {"ad_currency", "USD"},
                                  {"setAdUnitId", "i1"},
                                  {"setAdUnitName", "inst"},
                                  {"setImpressionId", "auc"},
                                  {"setNetworkName", "net"},
                                  {"setAdPlacementName", "pl"},
                                  {"setAdType", "rewarded_video"}}))
        << "no revenue, no \"ad_revenue\"";
}

// Runs each gate in both states. The enabled pass comes first and shows that the call does reach
// the adapter, so the empty record of the disabled pass can only come from the switch.
TEST_F(NetworkGateTest, ADisabledNetworkNeverReachesItsIronSourceAdapter) {
    struct Row {
        const char* adapter;
        // A pointer to member lets one loop body switch a different flag for each row; it is
        // applied to the shared settings object with the .* operator.
        std::atomic<bool> UlqAdsMPMediationSettings::*flag;
        const char* name;
    };
    const Row rows[] = {{"AdMob", &UlqAdsMPMediationSettings::adMobEnabled, "AdMob"},
                        {"AppLovin", &UlqAdsMPMediationSettings::appLovinEnabled, "AppLovin"},
                        {"FAN", &UlqAdsMPMediationSettings::facebookAudienceNetworkEnabled, "FAN"},
                        {"UnityAds", &UlqAdsMPMediationSettings::unityAdsEnabled, "UnityAds"},
                        {"Vungle", &UlqAdsMPMediationSettings::vungleEnabled, "Vungle"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hostkit::record::Clear();
        std::shared_ptr<is::Adapter> adapter = is::Adapters().Get(row.adapter);
        ISDelegate passed;
        adapter->loadInterstitial(hostkit::Value(), passed);
        EXPECT_EQ(passed.calls, std::vector<std::string>{"loaded"});
        EXPECT_EQ(RecordedNames("sim.ads.ironsource"), std::vector<std::string>{"adapter.loadInterstitial"});

        (UlqAdsMPMediationSettings::sharedInstance().*(row.flag)).store(false);
        // Drops the calls and log lines of the enabled pass; otherwise the empty record and the
        // exact line count below would not hold.
        hostkit::record::Clear();
        hostkit::log::Take();
        ISDelegate refused;
        // initSDK takes no delegate, so its refusal shows in the log alone. That is why five calls
        // give five log lines but only four delegate callbacks.
        adapter->initSDK("key", hostkit::Value());
        adapter->loadInterstitial(hostkit::Value(), refused);
        adapter->showInterstitial(hostkit::Value(), refused);
        adapter->loadRewardedVideo(hostkit::Value(), refused);
        adapter->showRewardedVideo(hostkit::Value(), refused);
        // For the FAN row this gives "[] -1 [ulqads][IS]FAN disabled": empty domain, code -1, then
        // the description, in the format ISDelegate::Note writes.
        const std::string failure = std::string("[] -1 [ulqads][IS]") + row.name + " disabled";
        EXPECT_EQ(refused.calls, (std::vector<std::string>{"loadFailed " + failure, "showFailed " + failure,
                                                           "rvLoadFailed " + failure, "rvShowFailed " + failure}));
        EXPECT_TRUE(hostkit::record::Calls("sim.ads.ironsource").empty());
        std::vector<std::string> lines = LogLinesWith(std::string("[ulqads][IS][") + row.name + " disabled] Error: ");
        // Has to stop the test on a mismatch, because the next line indexes into the vector. The
        // lines follow the order of the calls, so index 1 belongs to loadInterstitial, the second
        // call.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_NE(lines[1].find("loadInterstitial"), std::string::npos);
        (UlqAdsMPMediationSettings::sharedInstance().*(row.flag)).store(true);
    }
}

TEST_F(NetworkGateTest, AdMobInitialiseSetsItsTestDeviceFirst) {
    // Starting from an empty list means the device found at the end must come from this test.
    EXPECT_TRUE(hostkit::adsim::gma::TestDeviceIdentifiers().empty());
    UlqAdsAdMob::setAdMobDeviceId("device-1");
    is::Adapters().Get("AdMob")->initSDK("key", hostkit::Value());
    EXPECT_EQ(hostkit::adsim::gma::TestDeviceIdentifiers(), std::vector<std::string>{"device-1"});
    std::vector<hostkit::record::Call> calls = hostkit::record::Calls("sim.ads.ironsource");
    ASSERT_EQ(calls.size(), 1u);
    // Searches the serialised arguments of the one recorded call for the SDK key's text: the key
    // must not end up in the call record.
    EXPECT_EQ(hostkit::record::Calls("sim.ads.ironsource")[0].args.ToJson().dump().find("key"), std::string::npos);
}

// Checks when the FAN tracking flag is set to true, set to false or left alone, depending on the
// OS version and the authorisation value.
TEST_F(NetworkGateTest, AdTrackingFlagFollowsTheAuthorisationAndOsVersion) {
    struct Row {
        const char* os;
        int att;
        // nullopt means the flag was not set at all, which is different from being set to false.
        std::optional<bool> expected;
    };
    // Below 14.0 the flag stays unset even with value 3. At 14.0 and 14.4 it is true, even with
    // value 0. From 14.5 the value decides: 0 leaves it unset, 1 and 2 give false, and an unknown
    // value such as 9 leaves it unset again.
    const Row rows[] = {{"13.7", 3, std::nullopt}, {"14.0", 3, true},  {"14.4", 0, true}, {"14.5", 0, std::nullopt},
                        {"15.0", 2, false},        {"15.0", 1, false}, {"15.0", 9, std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.os) + " " + std::to_string(row.att));
        // Needed for each row, since a nullopt row can follow one that set the flag: 14.5 with
        // value 0 would otherwise still see the true left by 14.4.
        hostkit::adsim::testing::Reset();
        hostkit::settings::Override("device.systemVersion", row.os);
        hostkit::settings::Override("privacy.att", row.att);
        UlqAdsFAN::setAdTrackingFlag();
        EXPECT_EQ(hostkit::adsim::fan::AdvertiserTrackingEnabled(), row.expected);
    }
}

TEST_F(NetworkGateTest, LimitedDataUseSetsOrClearsTheOptions) {
    UlqAdsFAN::setLDU(true);
    auto options = hostkit::adsim::fan::DataProcessingOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->options, std::vector<std::string>{"LDU"});
    // Switching limited data use off stores an empty option list instead of removing the options,
    // so the optional can still be dereferenced here.
    UlqAdsFAN::setLDU(false);
    EXPECT_TRUE(hostkit::adsim::fan::DataProcessingOptions()->options.empty());
}

// SetUp takes a parameter here and so does not override gtest's SetUp(); the framework won't call
// it. Each test calls it and keeps the returned handler.
class AppLovinTest : public NetworkGateTest {
protected:
    // Sets the SDK up and delivers one privacy status.
    UlqAdsAppLovin::PrivacyHandler SetUp(bool testMode = false) {
        // The SDK's initialisation waits for the returned handler to get a status. Tests deliver
        // that status themselves, which lets them act in the gap before it.
        return UlqAdsAppLovin::initialize("sdk-key", false, true, testMode);
    }
    static std::shared_ptr<max::Sdk> Sdk() { return UlqAdsAppLovin::sdk(); }
};

// Follows a user id and extra parameters through the three phases: before the first privacy
// status, on its arrival and afterwards. A user id set early is kept, with the latest value
// winning, whereas an early extra parameter is lost.
TEST_F(AppLovinTest, UserIdWaitsForTheFirstInitialisationAndTheLaterWins) {
    auto handler = SetUp();
    UlqAdsAppLovin::setUserID("first");
    UlqAdsAppLovin::setUserID("second");
    UlqAdsAppLovin::setExtraParameterForKey("early", "x");
    Settle();
    // Checked after Settle(), so the empty id shows that the value is held back until a status
    // arrives and isn't merely still queued.
    EXPECT_EQ(Sdk()->userIdentifier(), "");
    handler(UlqAdsPrivacyStatus{});
    Settle();
    EXPECT_EQ(Sdk()->userIdentifier(), "second");
    EXPECT_FALSE(Sdk()->settings()->extraParameter("early")) << "dropped while initialising";
    // Once initialised, parameters and user ids go straight to the SDK, which is why no Settle()
    // comes before these checks.
    UlqAdsAppLovin::setExtraParameterForKey("late", "y");
    EXPECT_EQ(Sdk()->settings()->extraParameter("late"), "y");
    UlqAdsAppLovin::setUserID("third");
    EXPECT_EQ(Sdk()->userIdentifier(), "third");
    EXPECT_EQ(Sdk()->mediationProvider(), "max");
    for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.max"))
        EXPECT_EQ(c.args.ToJson().dump().find("sdk-key"), std::string::npos) << c.name;
}

// Sends two statuses through the same handler and checks that the second updates what the first
// left, including the parameters it had not set.
TEST_F(AppLovinTest, PrivacyStatusSetsTheSdkPrivacyAndExtraParameters) {
    auto handler = SetUp();
    UlqAdsPrivacyStatus status;
    status.gdprApplies = true;
    status.hasConsent = false;
    status.underAgeUser = true;
    handler(status);
    Settle();
    EXPECT_EQ(max::privacy::isAgeRestrictedUser(), true);
    EXPECT_EQ(max::privacy::hasUserConsent(), false);
    // CCPA does not apply in the first status, so the do-not-sell value and the "dns" parameter
    // stay unset instead of becoming false.
    EXPECT_FALSE(max::privacy::isDoNotSell());
    EXPECT_EQ(Sdk()->settings()->extraParameter("consent_dialog_state"), "applies");
    EXPECT_EQ(Sdk()->settings()->extraParameter("huc"), "false");
    EXPECT_FALSE(Sdk()->settings()->extraParameter("dns"));
    // The status object is reused, so the GDPR and age fields of the first round still hold in the
    // second.
    status.ccpaApplies = true;
    status.ccpaOptOut = true;
    handler(status);
    Settle();
    EXPECT_EQ(Sdk()->settings()->extraParameter("dns"), "true");
    EXPECT_EQ(max::privacy::isDoNotSell(), true);
    // The CCPA opt-out also reaches another network: it switches on FAN's limited data use.
    EXPECT_EQ(hostkit::adsim::fan::DataProcessingOptions()->options, std::vector<std::string>{"LDU"});
    EXPECT_EQ(Sdk()->initializations(), 2) << "every status initialises again";
}

TEST_F(AppLovinTest, TestModeMakesTheDeviceTheOnlyTestDevice) {
    hostkit::settings::Override("privacy.idfa", "ABC-123");
    hostkit::settings::Override("privacy.att", 3); // the player allowed tracking
    auto handler = SetUp(true);
    handler(UlqAdsPrivacyStatus{});
    Settle();
    // Comparing with a one-element list, rather than searching it, is what proves that no other
    // test device is present.
    EXPECT_EQ(Sdk()->settings()->testDeviceAdvertisingIdentifiers(), std::vector<std::string>{"ABC-123"});
}

// Covers the two points where MAX would use a network, its initialisation and a waterfall load. A
// network that is switched off must complete the first without running and be passed over in the
// second.
TEST_F(AppLovinTest, ADisabledNetworkIsSkippedInTheMaxWaterfall) {
    auto handler = SetUp();
    // Switched off before the first status, because that status starts the SDK's initialisation
    // and with it the adapters.
    UlqAdsMPMediationSettings::sharedInstance().mintegralEnabled = false;
    handler(UlqAdsPrivacyStatus{});
    Settle();
    bool mintegralInitialised = false;
    for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.max")) {
        const hostkit::Value* network = c.args.Find("network");
        if (!network || network->AsText() != "Mintegral") continue;
        // The two names differ by one letter: "adapter.initialize" is the network's own start,
        // "adapter.initialized" the completion reported to MAX. Only the completion may appear for
        // Mintegral.
        EXPECT_NE(c.name, "adapter.initialize") << "Mintegral's own initialise was reached";
        if (c.name == "adapter.initialized") {
            mintegralInitialised = true;
            EXPECT_EQ(c.args.Find("status")->AsInt(-1), 0);
        }
    }
    EXPECT_TRUE(mintegralInitialised) << "the refused initialise still completes";

    // Mintegral stands first, so the load gets to Vungle only by moving on from the refusal.
    hostkit::settings::Override("sim.ads.max.waterfall", Json::array({"Mintegral", "Vungle"}));
    // Leaves only the calls of the load for the loop below, which would otherwise meet Mintegral's
    // completion from above.
    hostkit::record::Clear();
    struct Loaded : max::AdDelegate {
        std::string network;
        void didLoad(const max::Ad& ad) override { network = ad.networkName; }
    };
    auto delegate = std::make_shared<Loaded>();
    auto ad = max::RewardedAd::shared("u1");
    ad->setDelegate(delegate);
    ad->load();
    Settle();
    EXPECT_EQ(delegate->network, "Vungle");
    for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.max")) {
        if (const hostkit::Value* network = c.args.Find("network")) {
            EXPECT_NE(network->AsText(), "Mintegral");
        }
    }
    // One line for the refused initialise and one for the refused load. The log is not cleared in
    // between, so both are counted together.
    EXPECT_EQ(LogLinesWith("[ulqads][MAX][Mintegral disabled] Error: ").size(), 2u);
}

} // namespace
} // namespace ulqads::testing
