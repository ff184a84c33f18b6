#include "hostkit/privacy/Privacy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::privacy {
namespace {

class PrivacyTest : public hostkit::testing::HostTest {
protected:
    PrivacyTest() { prefs::testing::Forget(); }
};

TEST_F(PrivacyTest, TrackingAnswerIsKeptAndDeliveredOffTheMainQueue) {
    settings::Override("privacy.attAnswer", 2);
    settings::Override("privacy.idfa", "ab-cd");
    EXPECT_TRUE(TrackingFrameworkPresent());
    EXPECT_EQ(TrackingAuthorizationStatus(), 0);
    std::atomic<int> answered{-1};
    RequestTrackingAuthorization([&](int status) { answered = status; });
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(TrackingAuthorizationStatus(), 2);
    settings::Override("privacy.attAnswer", 3); // asked once only
    RequestTrackingAuthorization([&](int status) { answered = status; });
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(AdvertisingIdentifier(), "AB-CD");
    EXPECT_EQ(record::Calls("sim.privacy").size(), 2u);
}

TEST_F(PrivacyTest, ConsentFormInAndOutOfRegion) {
    EXPECT_EQ(ConsentStatus(), 2);
    EXPECT_EQ(PrivacyOptionsRequirementStatus(), 2);
    settings::Override("privacy.cmpRegion", true);
    settings::Override("privacy.cmpAnswers", {{"IABTCF_PurposeConsents", "1011"}, {"IABTCF_VendorConsents", "01"}});
    EXPECT_EQ(ConsentStatus(), 1);
    std::vector<std::string> results;
    const auto done = [&](const std::optional<FormError>& e) { results.push_back(e ? e->description : "ok"); };
    RequestConsentInfoUpdate(false, done);
    LoadAndPresentIfRequired(done);
    EXPECT_TRUE(results.empty()); // completions come on the main queue
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_EQ(ConsentStatus(), 3);
    EXPECT_EQ(std::get<std::string>(*prefs::Open("standard")->Get("IABTCF_PurposeConsents")), "1011");
    settings::Override("privacy.cmpError", "Form unavailable.");
    PresentPrivacyOptionsForm(done);
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(results.back(), "Form unavailable.");
}

} // namespace
} // namespace hostkit::privacy
