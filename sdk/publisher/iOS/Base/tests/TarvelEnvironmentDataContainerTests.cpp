#include "sdk/publisher/iOS/Base/TarvelEnvironmentDataContainer.h"
#include "sdk/publisher/iOS/Base/tests/TarvelTestSupport.h"

#include "hostkit/archive/Archive.h"
#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using hostkit::Value;

// A container as a director reply fills it, every compared value present.
std::shared_ptr<TarvelEnvironmentDataContainer> Full() {
    auto c = std::make_shared<TarvelEnvironmentDataContainer>();
    c->setGetDirectionResponseDictionary(hostkit::Dict{
        {"sellId", Value::Int(412, 'q')},
        {"productId", Value::Int(77, 'i')},
        {"hwId", Value::UInt(18446744073709551615u)},
        {"clientId", Value("client")},
        {"clientSecret", Value("secret")},
        {"mdmAppKey", Value("")},
        {"appUpgrade", Value::Int(2, 'q')},
        {"telemetryFreq", Value::Int(30, 'q')},
        {"disabledFeatures", Value(hostkit::Array{Value("chat"), Value(5)})},
    });
    TarvelEnvironmentDataContainer::UrlMap urls;
    for (const char* key : {"veltra.drm", "veltra.product", "veltra.s2s", "veltra.tracking", "veltra.user",
                            "veltra.friends", "applecert.url"})
        urls[key] = std::string("https://") + key + ".example";
    c->setServerUrls(urls);
    c->setQoDeviceId("dev-1");
    c->setVeltraAnonymousId("9001");
    c->setMostRecentDirectorResponseTimestamp(1700000000.5);
    return c;
}

class EnvironmentDataContainerTest : public SdkTest {};

TEST_F(EnvironmentDataContainerTest, AnswersFromTheReplyByKind) {
    auto c = Full();
    EXPECT_EQ(c->getSellId(), "412");
    EXPECT_EQ(c->getProductId(), "77");
    EXPECT_EQ(c->getQoHardwareId(), "18446744073709551615");
    EXPECT_EQ(c->getKorrinClientId(), "client");
    EXPECT_EQ(c->getKorrinClientSecret(), "secret");
    EXPECT_EQ(c->getGosMdmAppKey(), std::nullopt); // empty text
    EXPECT_EQ(c->getLatestAppVersionCheckResult(), 2);
    EXPECT_EQ(c->getTrackingPostInterval(), 30);
    EXPECT_TRUE(c->isFeatureDisabled("chat"));
    EXPECT_FALSE(c->isFeatureDisabled("shop"));
    EXPECT_TRUE(c->isDataAvailable());
    EXPECT_FALSE(c->isUpdateInProgress());
    EXPECT_EQ(c->checkAndInitiateVeltraEnvironmentUpdate(), nullptr);
    EXPECT_EQ(c->getAnonymousUserToken(), "");

    // Values of other kinds are not read.
    struct Case {
        const char* key;
        Value value;
    };
    for (const Case& k : {Case{"sellId", Value("412")}, Case{"hwId", Value(true)}, Case{"clientId", Value::Int(3)},
                          Case{"appUpgrade", Value("2")}, Case{"appUpgrade", Value::Int(3)},
                          Case{"appUpgrade", Value::Float(2.0)}, Case{"telemetryFreq", Value("30")},
                          Case{"disabledFeatures", Value("chat")}}) {
        SCOPED_TRACE(k.key);
        TarvelEnvironmentDataContainer odd;
        odd.setGetDirectionResponseDictionary(hostkit::Dict{{k.key, k.value}});
        EXPECT_EQ(odd.getSellId(), std::nullopt);
        EXPECT_EQ(odd.getQoHardwareId(), std::nullopt);
        EXPECT_EQ(odd.getKorrinClientId(), std::nullopt);
        EXPECT_EQ(odd.getLatestAppVersionCheckResult(), 0);
        EXPECT_EQ(odd.getTrackingPostInterval(), -1);
        EXPECT_FALSE(odd.isFeatureDisabled("chat"));
    }
}

TEST_F(EnvironmentDataContainerTest, OverrideUrlsWinUntilRemoved) {
    auto c = Full();
    EXPECT_EQ(c->setServerUrl(std::string("veltra.user"), std::string("http://127.0.0.1:9/u")), nullptr);
    EXPECT_EQ(c->getServerUrlWithKey("veltra.user"), "http://127.0.0.1:9/u");
    EXPECT_EQ(c->setServerUrl(std::string("veltra.user"), std::string()), nullptr);
    EXPECT_EQ(c->getServerUrlWithKey("veltra.user"), "https://veltra.user.example");
    Lines();
    EXPECT_EQ(c->setServerUrl(std::string("never.set"), std::nullopt), nullptr);
    EXPECT_TRUE(Contains(Lines(), "No matching key found in VeltraEnvironment override URLs"));
    EXPECT_EQ(c->getServerUrlWithKey("unknown"), std::nullopt);

    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional<std::string>("")}) {
        TarvelErrorRef error = c->setServerUrl(key, std::string("x"));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 300);
        EXPECT_EQ(error->reason(), "Provided override URL key is not a valid string, unable to set URL");
    }
    EXPECT_EQ(c->overrideUrls()->size(), 0u);
}

TEST_F(EnvironmentDataContainerTest, DifferencesByName) {
    auto a = Full();
    auto b = Full();
    EXPECT_EQ(a->getKeysOfDifferences(*b), std::nullopt); // equal everywhere: nothing, not an empty set

    b->setQoDeviceId("dev-2");
    b->setServerUrl(std::string("veltra.friends"), std::string("https://other"));
    hostkit::Dict reply = *b->getDirectionResponseDictionary();
    reply["appUpgrade"] = Value::Int(1);
    b->setGetDirectionResponseDictionary(reply);
    EXPECT_EQ(a->getKeysOfDifferences(*b),
              (std::set<std::string>{"ENVIRONMENT_KEY_QODEVICEID", "ENVIRONMENT_KEY_SERVER_URL_VELTRA_FRIENDS",
                                     "ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT"}));

    // Two empty containers: every absent value counts, the verdicts (0 and 0) do not.
    TarvelEnvironmentDataContainer e1, e2;
    std::optional<std::set<std::string>> names = e1.getKeysOfDifferences(e2);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->size(), 12u);
    EXPECT_TRUE(names->count("ENVIRONMENT_KEY_QODEVICEID"));
    EXPECT_FALSE(names->count("ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT"));

    // The friends entry's key and name are settings.
    hostkit::settings::Override("tarvel.friendsUrlKey", "applecert.url");
    hostkit::settings::Override("tarvel.friendsDifferenceName", "FRIENDS");
    EXPECT_TRUE(e1.getKeysOfDifferences(e2)->count("FRIENDS"));
}

TEST_F(EnvironmentDataContainerTest, ArchiveKeepsEverythingButTheToken) {
    auto c = Full();
    c->setServerUrl(std::string("korvex.proxy"), std::string("http://127.0.0.1:1"));
    c->setAnonymousUserToken("token");
    const hostkit::Bytes bytes = hostkit::archive::Encode(c->archive());
    std::optional<Value> decoded = hostkit::archive::Decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Obj()->fields.at("dataVersion"), Value(int32_t{2}));
    auto back = TarvelEnvironmentDataContainer::unarchive(*decoded);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getDirectionResponseDictionary(), c->getDirectionResponseDictionary());
    EXPECT_EQ(back->overrideUrls(), c->overrideUrls());
    EXPECT_EQ(back->serverUrls(), c->serverUrls());
    EXPECT_EQ(back->qoDeviceId(), "dev-1");
    EXPECT_EQ(back->veltraAnonymousId(), "9001");
    EXPECT_EQ(back->mostRecentDirectorResponseTimestamp(), 1700000000.5);
    EXPECT_EQ(back->anonymousUserToken(), std::nullopt);
    EXPECT_EQ(back->getKeysOfDifferences(*c), std::nullopt);

    // Other kinds and classes, and fields of the wrong kind, are not taken.
    EXPECT_FALSE(TarvelEnvironmentDataContainer::unarchive(Value("x")));
    EXPECT_FALSE(TarvelEnvironmentDataContainer::unarchive(Value(hostkit::Object{"Other", {}})));
    auto odd = TarvelEnvironmentDataContainer::unarchive(Value(hostkit::Object{
        TarvelEnvironmentDataContainer::kClassName,
        hostkit::Dict{{"dataVersion", Value("2")}, {"m_qoDeviceId", Value::Int(5)}, {"m_serverUrls", Value("u")},
                      {"m_getDirectionResponseDictionary", Value(hostkit::Array{})}}}));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->qoDeviceId(), std::nullopt);
    EXPECT_EQ(odd->serverUrls(), std::nullopt);
    EXPECT_EQ(odd->getDirectionResponseDictionary(), std::nullopt);
}

} // namespace
