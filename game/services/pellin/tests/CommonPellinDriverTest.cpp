// The "pellin" driver: the native-ad manager the payload names, the null ad
// for the others, and the flags it passes on.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/services/pellin/CommonPellinDriver.h"
#include "game/services/pellin/PellinImageNativeAdManager.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "hostkit/testing/Testing.h"

namespace pellintest {
namespace {

using namespace Tandrel::ServicePlatform;

// A manager that makes scripted ads and records the flags it is told.
class RecordingManager : public IPellinNativeAdManager {
public:
    // Each call adds the parameters it was given, so a test can tell from the size of made which
    // manager was picked, and from its last entry that the map arrived unchanged.
    std::shared_ptr<IAd> CreateAd(const std::map<std::string, std::string>& params) override {
        made.push_back(params);
        return std::make_shared<ScriptedAd>(params);
    }
    // std::to_string has no overload for bool, so the flag is promoted to int: true is recorded as
    // "test 1" and false as "test 0".
    void SetTestAdsEnabled(bool enabled) override { calls.push_back("test " + std::to_string(enabled)); }
    // Answers from the field and not from the last SetTestAdsEnabled, so a test can keep the flag
    // passed on apart from the answer that comes back.
    bool AreTestAdsEnabled() override { return testAds; }
    void SetAgeVerified(bool verified) override { calls.push_back("age " + std::to_string(verified)); }
    void SetAge(int age) override { calls.push_back("setAge " + std::to_string(age)); }
    void SetConsent(bool consent) override { calls.push_back("consent " + std::to_string(consent)); }
    void SetTargetedMarketing(bool targeted) override { calls.push_back("targeted " + std::to_string(targeted)); }
    void SetViewCallback(void (*)(const char*)) override { calls.push_back("view callback"); }
    void SetActionCallback(void (*)(const char*)) override { calls.push_back("action callback"); }

    std::vector<std::map<std::string, std::string>> made;
    std::vector<std::string> calls;
    bool testAds = false;
};

using CommonPellinDriverTest = hostkit::testing::HostTest;

// Sends a table of payloads through one driver. A row with a manager expects exactly one new ad
// from it; a row with nullptr expects the null ad and checks its answers.
TEST_F(CommonPellinDriverTest, TheProviderNamesTheManagerAndOthersGetTheNullAd) {
    CommonPellinDriver driver;
    auto ironsource = std::make_shared<RecordingManager>();
    auto images = std::make_shared<RecordingManager>();
    driver.AddNativeAdManager("ironsource", ironsource);
    driver.AddNativeAdManager("pellin", images);
    // The test keeps no pointer to this manager. If it replaced images, images->made would stay
    // empty and the "pellin" row would fail.
    driver.AddNativeAdManager("pellin", std::make_shared<RecordingManager>()); // the first one stays
    EXPECT_EQ(driver.GetAdType(), "pellin");

    struct Case {
        std::map<std::string, std::string> params;
        RecordingManager* manager; // nullptr: the null ad
    };
    const Case cases[] = {
        {{{"adProvider", "ironsource"}, {"adUnit", "u"}}, ironsource.get()},
        {{{"adProvider", "pellin"}}, images.get()},
        {{{"adProvider", "other"}}, nullptr},
        {{{"adProvider", ""}}, nullptr},
        {{}, nullptr}, // "default", which nobody registers
    };
    for (const Case& c : cases) {
        // Taken before CreateAd, because made may already hold ads from earlier rows; only the
        // growth by one counts.
        const size_t before = c.manager ? c.manager->made.size() : 0;
        std::shared_ptr<IAd> ad = driver.CreateAd(c.params);
        ASSERT_TRUE(ad);
        if (c.manager) {
            ASSERT_EQ(c.manager->made.size(), before + 1);
            EXPECT_EQ(c.manager->made.back(), c.params);
            continue;
        }
        EXPECT_TRUE(dynamic_cast<MarketingNullAd*>(ad.get()));
        // A list shows the number of calls as well as the value: {false} means one call, with
        // false. The run loop is not turned, so the null ad has to answer within LoadAd.
        std::vector<bool> outcomes;
        ad->LoadAd([&](bool loaded) { outcomes.push_back(loaded); });
        EXPECT_EQ(outcomes, std::vector<bool>{false});
        bool called = false;
        EXPECT_FALSE(ad->Show([&] { called = true; }, [&] { called = true; }));
        EXPECT_FALSE(called); // unlike the empty ad, nothing is called back
        EXPECT_FALSE(ad->IsAdLoaded());
    }
}

TEST_F(CommonPellinDriverTest, FlagsGoToEveryManagerAndTestAdsAreAnyManagers) {
    CommonPellinDriver driver;
    EXPECT_FALSE(driver.AreTestAdsEnabled());
    auto first = std::make_shared<RecordingManager>();
    auto second = std::make_shared<RecordingManager>();
    driver.AddNativeAdManager("a", first);
    driver.AddNativeAdManager("b", second);
    driver.SetTestAdsEnabled(true);
    driver.SetAgeVerified(true);
    driver.SetUserConsent(false);
    driver.SetTargetedMarketing(true);
    // The whole list is compared, so a missing, extra or reordered call fails for either manager.
    // SetUserConsent(false) arrives as SetConsent, hence "consent 0".
    for (const auto& manager : {first, second})
        EXPECT_EQ(manager->calls, (std::vector<std::string>{"test 1", "age 1", "consent 0", "targeted 1"}));
    // Still false after SetTestAdsEnabled(true), since both managers answer false: the driver asks
    // them and does not repeat the flag.
    EXPECT_FALSE(driver.AreTestAdsEnabled());
    // Only the second manager changes, so a driver that asked just the first one would fail here.
    second->testAds = true;
    EXPECT_TRUE(driver.AreTestAdsEnabled());

    // The standard image manager never turns test ads on.
    CommonPellinDriver standard;
    standard.AddNativeAdManager("pellin", std::make_shared<PellinImageNativeAdManager>());
    standard.SetTestAdsEnabled(true);
    EXPECT_FALSE(standard.AreTestAdsEnabled());
}

} // namespace
} // namespace pellintest
