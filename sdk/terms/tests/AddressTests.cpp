/*
 * Checks which address TermsSharedData returns for the user agreement and the privacy policy, and
 * how it is wrapped for the clean-up service. The fixture sets default pages as settings, and the
 * tests add the other sources one at a time: bundle lookups built from maps and a cached server
 * record. Each added source must win over those before it, so the order of the steps in the
 * precedence test matters.
 */
#include "Session/TermsSharedData.h"
#include "Utils/TermsAssert.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

namespace terms {
namespace {

class AddressTest : public hostkit::testing::HostTest {
protected:
    AddressTest() {
        hostkit::settings::Override("terms.defaultUserAgreementPage", "https://pub.example/ua/en");
        hostkit::settings::Override("terms.defaultPrivacyPolicyPage", "https://pub.example/pp/en");
        hostkit::settings::Override("terms.sealProviderDomain", "seal.example");
        record.htmlConversionControllerFormat = "https://terms.example/clean?url=%@";
    }

    // The lambda keeps its own copy of the map, so the lookup stays valid after the argument is
    // gone. A key that is not in the map gives the caller's fallback.
    static LocalizedLookup Bundle(std::map<std::string, std::string> strings) {
        return [strings](const std::string& key, const std::string& fallback) {
            auto it = strings.find(key);
            return it == strings.end() ? fallback : it->second;
        };
    }

    TermsSharedData record;
};

TEST_F(AddressTest, PrecedenceOfOverrideCacheBundleAndDefault) {
    const LocalizedLookup none;
    const LocalizedLookup main = Bundle({{"frabbin_defaultUserAgreementUrl", "https://main.example/ua"},
                                         {"frabbin_defaultPrivacyPolicyUrl", "https://main.example/pp"}});
    // The first argument is the main bundle's lookup and the second the override's; with neither,
    // the settings decide.
    EXPECT_EQ(record.urlForUserAgreementFromBundle(none, none), "https://pub.example/ua/en");
    EXPECT_EQ(record.urlForPrivacyPolicyFromBundle(none, none), "https://pub.example/pp/en");
    // The main bundle wins over the setting.
    EXPECT_EQ(record.urlForUserAgreementFromBundle(main, none), "https://main.example/ua");

    record.lastTermsConfig = std::make_shared<TermsServerData>();
    record.lastTermsConfig->termsOfService = "https://cache.example/ua";
    record.lastTermsConfig->privacyPolicy = "https://cache.example/pp";
    // The cached record wins over the main bundle, which still holds its own address.
    EXPECT_EQ(record.urlForUserAgreementFromBundle(main, none), "https://cache.example/ua");
    // "undef" counts as missing; the keys differ in the case of one letter.
    const LocalizedLookup undef = Bundle({{"frabbin_UserAgreementUrl", "undef"}, {"frabbin_privacyPolicyUrl", "undef"}});
    EXPECT_EQ(record.urlForPrivacyPolicyFromBundle(main, undef), "https://cache.example/pp");
    // The privacy key is looked up with a small p, so this entry is not found and the cached
    // address stands.
    const LocalizedLookup wrongCase = Bundle({{"frabbin_PrivacyPolicyUrl", "https://o.example/pp"}});
    EXPECT_EQ(record.urlForPrivacyPolicyFromBundle(main, wrongCase), "https://cache.example/pp");
    const LocalizedLookup over = Bundle({{"frabbin_UserAgreementUrl", "https://o.example/ua"},
                                         {"frabbin_privacyPolicyUrl", "https://o.example/pp"}});
    EXPECT_EQ(record.urlForUserAgreementFromBundle(main, over), "https://o.example/ua");
    EXPECT_EQ(record.urlForPrivacyPolicyFromBundle(main, over), "https://o.example/pp");
    // Any other override wins, the empty text too, which is no address.
    EXPECT_EQ(record.urlForUserAgreementFromBundle(main, Bundle({{"frabbin_UserAgreementUrl", ""}})), std::nullopt);
}

TEST_F(AddressTest, CleanupEncodesTheAddressAsOneQueryComponent) {
    const LocalizedLookup none;
    record.lastTermsConfig = std::make_shared<TermsServerData>();
    record.lastTermsConfig->termsOfService = "https://docs.example/t?a=1&b=x y#top";
    // The colon, slashes, question mark, ampersand, space and hash are all percent-encoded. Left
    // as it is, the "&" would start a second parameter of the clean-up address and the "#" would
    // cut off the rest.
    EXPECT_EQ(record.urlForUserAgreementFromBundle(none, true, none),
              "https://terms.example/clean?url=https%3A%2F%2Fdocs.example%2Ft%3Fa%3D1%26b%3Dx%20y%23top");
    // The privacy-seal provider's pages are never sent through the clean-up.
    record.lastTermsConfig->privacyPolicy = "https://www.seal.example/p?id=1&x=2";
    EXPECT_EQ(record.urlForPrivacyPolicyFromBundle(none, true, none), "https://www.seal.example/p?id=1&x=2");

    record.htmlConversionControllerFormat = "";
    // An empty format must raise a ContractFailure; returning normally reaches the FAIL below.
    try {
        record.makeCleanupUrlString("https://a.example/");
        FAIL() << "no format accepted";
    } catch (const ContractFailure& e) {
        EXPECT_STREQ(e.what(), "No htmlConversionControllerFormat specified in makeCleanupUrlString:");
    }
}

} // namespace
} // namespace terms
