/*
 * Drives the ads facade over a fake ads module that logs what it is asked as "verb type unit", and
 * checks both directions between them. Loads, shows and availability queries go down to the
 * module; its events come back up through the fixture's listener and change the showing flags, the
 * retry count and what the ad controllers hand to the game. The fixture runs the main tasks at
 * each delivery, so a check can follow an event directly. The facade is one shared instance, so
 * its retries, flags and module source must be put back after each test.
 */
#include "game/services/tests/AdsTestKit.h"

using adstest::AdsTest;

namespace {

constexpr const char* kInterstitial = "interstitial";
constexpr const char* kRewarded = "rewardedInterstitial";

// Shared by the whole file because RecordCompletion is a plain function with no state of its own,
// so a case has to clear it before it counts results.
std::vector<bool> gCompletions;
void RecordCompletion(bool shown) { gCompletions.push_back(shown); }

} // namespace

TEST_F(AdsTest, InitializeLoadsTheFirstInterstitialUnlessItsUnitIsMissingOrThePlaceholder) {
    struct Case {
        const char* unit;
        bool alreadyLoaded;
        bool loads;
    };
    // The placeholder is matched in either letter case, and a null unit is skipped like it. In the
    // last two rows the unit is the same, and only the module's answer that it is already loaded
    // turns the load off.
    const Case cases[] = {{"FFFFFFFF", false, false},
                          {"ffffffff", false, false},
                          {nullptr, false, false},
                          {"DefaultInterstitial", false, true},
                          {"DefaultInterstitial", true, false}};
    for (const Case& c : cases) {
        module->calls.clear();
        module->loaded.clear();
        if (c.alreadyLoaded) module->loaded.insert("interstitial DefaultInterstitial");
        ads().Initialize(kInterstitial, c.unit);
        EXPECT_EQ(module->Calls("load").size(), c.loads ? 1u : 0u) << (c.unit ? c.unit : "null") << c.alreadyLoaded;
    }
    // Rewarded videos load without asking first; without a module nothing is asked.
    module->calls.clear();
    // The whole log is compared here, not just its "load" lines, so a query about availability
    // before the load would fail the check.
    ads().LoadAd(kRewarded, "DefaultRewardedVideo");
    EXPECT_EQ(module->calls, (std::vector<std::string>{"load rewardedInterstitial DefaultRewardedVideo"}));
    // The fixture still holds the fake, so its empty log shows that the facade no longer reaches
    // it and kept no pointer of its own.
    ads().SetModuleSource(nullptr);
    module->calls.clear();
    ads().LoadAd(kRewarded, "DefaultRewardedVideo");
    ads().ShowMovie(kRewarded, "DefaultRewardedVideo");
    EXPECT_FALSE(ads().GetAdsAvailable());
    EXPECT_TRUE(module->calls.empty());
}

TEST_F(AdsTest, AvailabilityAndShowsUseTheFixedTypesAndUnits) {
    // The interstitial is left out on purpose: its query must say no while the other types say
    // yes.
    module->loaded = {"rewardedInterstitial DefaultRewardedVideo", "offerWall offerwall_cash"};
    EXPECT_TRUE(ads().GetAdsAvailable());
    EXPECT_FALSE(ads().GetInterstitialAvailable());
    EXPECT_TRUE(ads().GetOfferwallAvailable());
    module->calls.clear();
    // Both placements of the game show the same rewarded unit.
    videos().showRewardedVideo("InGame_Boost");
    videos().showRewardedVideo("GameOver_Boost");
    ads().ShowOfferwall();
    EXPECT_EQ(module->calls, (std::vector<std::string>{"show rewardedInterstitial DefaultRewardedVideo",
                                                       "show rewardedInterstitial DefaultRewardedVideo",
                                                       "show offerWall offerwall_cash"}));
}

TEST_F(AdsTest, TheThirdFailedLoadInARowGoesUnreportedUntilALoadSucceeds) {
    // Each failure reported clears the showing flag of its type.
    const auto fail = [&] {
        // Raised before each failure so that a cleared flag can only come from this one; taking
        // the log first likewise leaves only this failure's line to count.
        ads().rewardedShowing = true;
        hostkit::log::Take();
        module->Event(kRewarded, "loadFinished", "no fill");
        const bool reported = LogLinesWith("AdsModule::OnVideoAdError: no fill") == 1;
        EXPECT_EQ(reported, !ads().rewardedShowing);
        return reported;
    };
    std::vector<bool> reported;
    // The third failure is swallowed and the fourth is reported again. That fourth one already
    // counts towards the next round, so the three failures after the success give true, true,
    // false only because the success put the count back to its full value.
    for (int i = 0; i < 4; ++i) reported.push_back(fail());
    EXPECT_EQ(reported, (std::vector<bool>{true, true, false, true}));
    module->Event(kRewarded, "loadFinished");
    EXPECT_EQ(Ostrel::AdsModule::sRetries, Ostrel::MAX_RETRIES);
    reported.clear();
    for (int i = 0; i < 3; ++i) reported.push_back(fail());
    EXPECT_EQ(reported, (std::vector<bool>{true, true, false}));
    // A failed load start is always reported.
    ads().interstitialShowing = true;
    module->Event(kInterstitial, "loadStarted", "init");
    EXPECT_FALSE(ads().interstitialShowing);
}

TEST_F(AdsTest, AnInterstitialEndsOnceWhetherItClosedOrWasRefusedAndTheNextIsLoaded) {
    struct Case {
        const char* status;
        const char* error;
        bool shown;
    };
    // An error at the end of a show still counts as shown, while an error at its start counts as
    // not shown.
    const Case cases[] = {{"showFinished", nullptr, true}, {"showFinished", "closed badly", true},
                          {"showStarted", "refused", false}};
    for (const Case& c : cases) {
        gCompletions.clear();
        module->calls.clear();
        // Puts the controller in the middle of a show by hand, with a callback waiting and its
        // flag up, so the module's events alone decide how it ends.
        adController->mOnInterstitialComplete = RecordCompletion;
        adController->mAdShowing = true;
        module->Event(kInterstitial, "showStarted");
        EXPECT_TRUE(ads().interstitialShowing);
        module->Event(kInterstitial, c.status, c.error);
        EXPECT_FALSE(ads().interstitialShowing) << c.status;
        // The next load is asked for as soon as the event arrives, before any frame has handed
        // over the result.
        EXPECT_EQ(module->Calls("load"), (std::vector<std::string>{"load interstitial DefaultInterstitial"}));
        // The frames hold until the controller's next update hands over the result.
        app->UpdateFrames();
        EXPECT_EQ(gCompletions, (std::vector<bool>{c.shown})) << c.status << (c.error ? c.error : "");
        EXPECT_FALSE(adController->mAdShowing);
        // A second update must find nothing left to hand over, or the game would be told twice
        // about one ad.
        app->UpdateFrames();
        EXPECT_EQ(gCompletions.size(), 1u);
    }
}

TEST_F(AdsTest, RewardsOfOtherTypesAndUnknownStatusesAreOnlyLogged) {
    ShowVideo("GameOver_Boost");
    module->Event(kRewarded, "showStarted");
    EXPECT_TRUE(ads().rewardedShowing);
    // A reward for another ad type must not count for the video that is playing: the video ends
    // afterwards and its result is false.
    module->Reward(kInterstitial, 5);
    module->Event(kRewarded, "clicked");
    module->Event(kRewarded, "showFinished");
    EXPECT_FALSE(ads().rewardedShowing);
    // The result is read only after a virtual second, so that main-loop timers due between the
    // video's end and its result have fired.
    Wait(1000);
    EXPECT_EQ(adController->results, (std::vector<bool>{false}));
    EXPECT_EQ(LogLinesWith("AdsModule::OnVideoAdRewarded: interstitial (5)"), 1);
}
