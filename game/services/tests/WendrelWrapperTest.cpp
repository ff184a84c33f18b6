// The integration layer: the hub's value conversion, the configuration files
// read from the bundle and logged without their texts, the wrapper with and
// without the analytics module (events, revenue, custom properties).

#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/online/MetricsAnalytics.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/services/AdsModule.h"
#include "game/services/Wendrel.h"
#include "game/services/WendrelWrapper.h"
#include "game/services/tests/ServicesLoopback.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "platforms/common/ulqcentralservices/src/base64.h"
#include "platforms/common/ulqcentralservices/src/pim.h"

namespace gametest {
namespace {

TEST(WendrelValueTest, EachKnownKindIsConvertedAndOthersAreDropped) {
    const std::map<std::string, wendrel::Value> source = {
        {"d", wendrel::Value(1.5)}, {"i", wendrel::Value(7LL)}, {"b", wendrel::Value(true)},
        {"s", wendrel::Value("x")}, {"u", wendrel::Value()}};
    const auto target = wendrel::convertKeyValueData<ulqads::ValueMap>(source);
    ASSERT_EQ(target.size(), 4u);
    EXPECT_EQ(target.at("d")->type(), 0);
    EXPECT_EQ(target.at("d")->doubleValue(), 1.5);
    EXPECT_EQ(target.at("i")->type(), 1);
    EXPECT_EQ(target.at("i")->intValue(), 7);
    EXPECT_EQ(target.at("b")->type(), 2);
    EXPECT_TRUE(target.at("b")->boolValue());
    EXPECT_EQ(target.at("s")->type(), 3);
    EXPECT_EQ(target.at("s")->stringValue(), "x");
}

class WendrelWrapperTest : public ShellTest {
protected:
    ~WendrelWrapperTest() override {
        Ostrel::WendrelWrapper::DestroyInstance();
        wendrel::Wendrel::getInstance().resetForTesting();
    }
    // A wrapper created afresh over the configurations now in the content folder.
    Ostrel::WendrelWrapper* Recreate() {
        Ostrel::WendrelWrapper::DestroyInstance();
        return Ostrel::WendrelWrapper::CreateInstance();
    }
    // Runs the main queue until the condition holds (the virtual clock moves
    // on a second a round, so the analytics module's heartbeat submits).
    static bool Until(const std::function<bool()>& condition) {
        for (int round = 0; round < 600 && !condition(); ++round)
            hostkit::runloop::testing::RunFor(1000);
        return condition();
    }
};

TEST_F(WendrelWrapperTest, AConfigurationIsReadWholeAndLoggedByPathAndSizeOnly) {
    roots.WriteContent("UlqAdsIOSConfigProd.json", R"({"key": "secret-7"})");
    hostkit::log::Capture(true);
    EXPECT_EQ(Ostrel::WendrelWrapper::LoadJsonConfigFile("UlqAdsIOSConfigProd.json"), R"({"key": "secret-7"})");
    EXPECT_EQ(Ostrel::WendrelWrapper::LoadJsonConfigFile("Missing.json"), "");
    const std::vector<hostkit::log::Line> lines = hostkit::log::Take();
    hostkit::log::Capture(false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[WendrelWrapper]:  " + roots.Content() + "/UlqAdsIOSConfigProd.json =  19 bytes\n");
    EXPECT_EQ(lines[1].text, "[WendrelWrapper]:  " + roots.Content() + "/Missing.json =  0 bytes\n");
}

TEST_F(WendrelWrapperTest, WithoutModulesEveryCallIsANoOpAndTheWrapperIsMadeOnce) {
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    EXPECT_EQ(Ostrel::WendrelWrapper::CreateInstance(), wrapper);
    wendrel::Wendrel& hub = wendrel::Wendrel::getInstance();
    EXPECT_FALSE(hub.centralServices() || hub.analytics() || hub.ads());
    wrapper->SetPrivacyStatus(wendrel::kUsageSharing, true);
    EXPECT_FALSE(wrapper->GetCustomProperty("usageSharing"));
    wrapper->LogEvent("E", "", "", "", 0, 0, {});
    wrapper->LogInAppPurchaseInUSD(0.99, "a", "b");
    wrapper->SetUserId("u1");
    EXPECT_EQ(wrapper->mUserId, "u1");
    Ostrel::WendrelWrapper::DestroyInstance();
    EXPECT_EQ(Ostrel::WendrelWrapper::GetInstance(), nullptr);
}

TEST_F(WendrelWrapperTest, TheAnalyticsModuleGetsEventsRevenueAndThePrivacySettings) {
    ServicesLoopback services;
    services.WriteConfigs(roots); // the analytics module alone
    std::filesystem::remove(roots.Content() + "/UlqCentralServicesIOSConfigProd.json");
    std::filesystem::remove(roots.Content() + "/UlqAdsIOSConfigProd.json");
    Ostrel::WendrelWrapper* wrapper = Recreate();
    wendrel::Wendrel& hub = wendrel::Wendrel::getInstance();
    ASSERT_TRUE(hub.analytics());
    EXPECT_FALSE(hub.centralServices() || hub.ads());

    // Custom properties: each setting under its own key; an unknown one changes nothing.
    wrapper->SetPrivacyStatus(wendrel::kInternalTargetedAds, false);
    wrapper->SetPrivacyStatus(wendrel::kUsageSharing, false);
    EXPECT_FALSE(wrapper->GetCustomProperty("internalTargetedAds"));
    EXPECT_FALSE(wrapper->GetCustomProperty("usageSharing"));
    wrapper->SetPrivacyStatus(static_cast<wendrel::PrivacySetting>(2), true);
    EXPECT_FALSE(wrapper->GetCustomProperty("internalTargetedAds") || wrapper->GetCustomProperty("usageSharing"));
    wrapper->SetPrivacyStatus(wendrel::kUsageSharing, true); // custom events pass only while usage is shared
    EXPECT_TRUE(wrapper->GetCustomProperty("usageSharing"));
    EXPECT_FALSE(wrapper->GetCustomProperty("internalTargetedAds"));
    EXPECT_FALSE(wrapper->GetCustomProperty("noSuchProperty"));

    // A metrics report through the framework's hook, and a purchase's revenue.
    Vilo::StructuredData report;
    report.BeginObject();
    report.AddString("MetricsType", "GameEnd");
    report.AddInteger("Level", 3);
    report.EndObject();
    Vilo::ForwardMetricsEvent(report.Root());
    wrapper->LogInAppPurchaseInUSD(1.99, "com.qo.pack", "com.qo.pack.b");
    nlohmann::json event, purchase;
    ASSERT_TRUE(Until([&] {
        for (const nlohmann::json& record : services.Records("main")) {
            if (record.value("n", "") == "GameEnd") event = record;
            if (record.value("st2", "") == "IAP_SUCCESS") purchase = record;
        }
        return !event.is_null() && !purchase.is_null();
    }));
    EXPECT_EQ(event["json_data"]["Level"], 3);
    EXPECT_EQ(purchase["v"], 199);
    EXPECT_EQ(purchase["json_data"]["iap_pack"], "com.qo.pack.b");
    EXPECT_EQ(purchase["json_data"]["mid"], "com.qo.pack");
    EXPECT_EQ(purchase["json_data"]["mt"], "buy");
    EXPECT_EQ(purchase["json_data"]["tier"], "store");
}

TEST_F(WendrelWrapperTest, TheAdsFacadesCustomPropertiesReachTheAnalyticsModuleAndProfileValuesNeedCentralServices) {
    ServicesLoopback services;
    services.WriteConfigs(roots); // the analytics module alone
    std::filesystem::remove(roots.Content() + "/UlqCentralServicesIOSConfigProd.json");
    std::filesystem::remove(roots.Content() + "/UlqAdsIOSConfigProd.json");
    Recreate();
    wendrel::Wendrel& hub = wendrel::Wendrel::getInstance();
    ASSERT_TRUE(hub.analytics());
    Ostrel::AdsModule::Create();
    Ostrel::AdsModule& ads = *Ostrel::AdsModule::GetInstance();
    ads.customProperties.clear(); // the facade lives for the process

    // The module takes the privacy keys of what it is handed: all the kept
    // properties go each time.
    hostkit::log::Capture(true);
    ads.SetCustomProperty("usageSharing", ulqanalytics::Value(true));
    ads.SetCustomProperty("level", ulqanalytics::Value(7LL));
    ads.SetCustomProperty("usageSharing", ulqanalytics::Value(false)); // replaces the older value
    ads.SetCustomProperty(nullptr, ulqanalytics::Value(1LL));          // printed, not kept
    std::vector<std::string> lines;
    for (const hostkit::log::Line& line : hostkit::log::Take())
        if (line.text.starts_with("AdsModule::SetCustomProperty")) lines.push_back(line.text);
    hostkit::log::Capture(false);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "AdsModule::SetCustomProperty: key=level\n");
    ASSERT_EQ(ads.customProperties.size(), 2u);
    EXPECT_EQ(ads.customProperties.at("level")->intValue(), 7);
    EXPECT_FALSE(ads.customProperties.at("usageSharing")->boolValue());
    EXPECT_FALSE(hub.analytics()->getCustomProperties().at("usageSharing")->boolValue());
    ads.SetCustomProperty("usageSharing", ulqanalytics::Value(true));
    EXPECT_TRUE(hub.analytics()->getCustomProperties().at("usageSharing")->boolValue());

    // Without central services the profile values go nowhere.
    ads.SetInstallTimestamp(1'766'000'000'000LL);
    ads.SetIsSpender(true);
    EXPECT_FALSE(hub.centralServices());
}

// The age screen is skipped for a birth month the consent module keeps only
// where the module finds an age in it, as it does when a start reads the
// kept value again: any other text leaves the age unknown.
TEST_F(WendrelWrapperTest, AKeptBirthMonthMakesTheAgeKnownOnlyWhereTheConsentModuleFindsOne) {
    ServicesLoopback services;
    services.WriteConfigs(roots);
    const Ostrel::WendrelWrapper* wrapper = Recreate();
    const std::shared_ptr<ulqcentralservices::Platform> platform = wendrel::Wendrel::getInstance().platform();
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(wrapper->ConsentKeepsABirthMonth()) << "nothing kept";
    using ulqcentralservices::Base64;
    const struct {
        std::string stored;
        bool known;
    } cases[] = {
        {Base64::Encode("1990-01"), true},
        {Base64::Encode("2012-5"), true},
        {Base64::Encode("1900-12"), true},
        {Base64::Encode("1990-01") + "X", true}, // a damaged coding: the module reads the month it holds
        {Base64::Encode("abc-"), false},
        {Base64::Encode("-5"), false},
        {Base64::Encode("2012-13"), false},
        {Base64::Encode("1990-5-"), false},
        {Base64::Encode("1899-12"), false},
        {Base64::Encode("4294969296-01"), false}, // no year 2000 by a wrapped 32 bits
        {Base64::Encode("1990"), false},
        {"!!not base64", false},
        {"", false},
    };
    for (const auto& c : cases) {
        platform->writeProperties(ulqcentralservices::PAGEGATE, {{ulqcentralservices::PROP_AGE, c.stored}});
        EXPECT_EQ(wrapper->ConsentKeepsABirthMonth(), c.known) << c.stored;
    }
}

} // namespace
} // namespace gametest
