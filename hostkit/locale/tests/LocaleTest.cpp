#include "hostkit/locale/Locale.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <nlohmann/json.hpp>

namespace hostkit::locale {
namespace {

using LocaleTest = hostkit::testing::HostTest;

TEST_F(LocaleTest, DefaultsDescribeAnEnglishDeviceInTheUnitedStates) {
    EXPECT_EQ(PreferredLanguages(), std::vector<std::string>{"en-US"});
    EXPECT_EQ(LocaleId(), "en_US");
    EXPECT_EQ(Current().lang, "en");
    EXPECT_EQ(CountryCode(), "US");
    EXPECT_EQ(CurrencyCode(), "USD");
    EXPECT_EQ(CurrencySymbol(), "$");
}

TEST_F(LocaleTest, PreferredLanguagesComeFromSettingsSkippingUnusableEntries) {
    settings::Override("locale.languages", nlohmann::json::array({"pt-BR", 7, "", "de"}));
    EXPECT_EQ(PreferredLanguages(), (std::vector<std::string>{"pt-BR", "de"}));
    settings::Override("locale.languages", "fr");
    EXPECT_EQ(PreferredLanguages(), std::vector<std::string>{"en-US"});
}

TEST_F(LocaleTest, LocaleIdentifiersAreTakenApart) {
    struct Case {
        const char* id;
        const char* lang;
        const char* script;
        const char* country;
    } cases[] = {
        {"de_DE", "de", "", "DE"},
        {"zh-Hans_CN", "zh", "Hans", "CN"},
        {"sr_Latn", "sr", "Latn", ""},
        {"fr", "fr", "", ""},
        {"en-GB", "en", "", "GB"},
    };
    for (const Case& c : cases) {
        settings::Override("locale.id", c.id);
        Parts parts = Current();
        EXPECT_EQ(parts.lang, c.lang) << c.id;
        EXPECT_EQ(parts.script, c.script) << c.id;
        EXPECT_EQ(parts.country, c.country) << c.id;
    }
}

TEST_F(LocaleTest, AnExplicitCountryWinsOverTheIdentifiersRegion) {
    settings::Override("locale.id", "en_GB");
    EXPECT_EQ(CountryCode(), "GB");
    settings::Override("locale.country", "IE");
    EXPECT_EQ(CountryCode(), "IE");
}

} // namespace
} // namespace hostkit::locale
