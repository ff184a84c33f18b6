// Checks the loose content the build installs: the files the platform layer
// and the SDKs read at launch are there and say what they must.
#include "hostkit/bundle/Bundle.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

class ShippedContentTest : public ::testing::Test {
protected:
    ShippedContentTest() {
        hostkit::testing::Reset();
        hostkit::fs::testing::ForceRoots(BuildPath("QV3_SHIPPED_CONTENT_DIR"), roots.Data());
    }
    ~ShippedContentTest() override { hostkit::testing::Reset(); }

    hostkit::testing::TempRoots roots;
};

TEST_F(ShippedContentTest, InfoDictionaryAndLogSettings) {
    EXPECT_EQ(hostkit::bundle::Identifier(), "com.qo.gp.qv3");
    for (const char* key : {"CFBundleDisplayName", "CFBundleName", "CFBundleVersion", "CFBundleShortVersionString"}) {
        std::optional<hostkit::Value> value = hostkit::bundle::Info(key);
        ASSERT_TRUE(value && value->Text() && !value->Text()->empty()) << key;
    }
    // One version: the about menu shows the short version (with the
    // bundle's integer version), -version the bundle version.
    EXPECT_EQ(hostkit::bundle::Info("CFBundleShortVersionString")->AsText(),
              hostkit::bundle::Info("CFBundleVersion")->AsText());
    EXPECT_EQ(hostkit::bundle::Info("TarvelConfiguration")->AsText(), "live");
    std::optional<hostkit::Value> childDirected = hostkit::bundle::Info("TarvelGameIsChildDirected");
    ASSERT_TRUE(childDirected && childDirected->Bool());
    EXPECT_FALSE(*childDirected->Bool());
    EXPECT_TRUE(hostkit::bundle::PathForResource("Info", "plist")); // marks the resource folder

    std::optional<hostkit::Value> log = hostkit::bundle::Plist("TarvelLog");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->Find("Level")->AsText(), "warn");
    EXPECT_EQ(log->Find("File"), nullptr); // no log file in shipped builds
}

TEST_F(ShippedContentTest, BuiltInConsentFormAndItsVersions) {
    auto platform = ulqcentralservices::createPlatformIOS([] { return nullptr; });
    std::string url, meta;
    platform->defaultConsentForm(url, &meta);
    ASSERT_EQ(url.rfind("file://", 0), 0u) << url;
    std::optional<hostkit::fs::Bytes> page = hostkit::fs::ReadFile(url.substr(7));
    ASSERT_TRUE(page);
    const std::string html(page->begin(), page->end());
    for (const char* needed : {"function setUpConsentDialog", "consent://", "load_complete", "dismiss"})
        EXPECT_NE(html.find(needed), std::string::npos) << needed;

    const nlohmann::json versions = nlohmann::json::parse(meta, nullptr, false);
    ASSERT_TRUE(versions.is_object()) << meta;
    for (const char* key :
         {"noticeVersion", "ageGateVersion", "behavioralAdsConsentVersion", "appTrackingTransparencySettingsVersion"})
        EXPECT_EQ(versions.value(key, 0), 1) << key;
}

} // namespace
