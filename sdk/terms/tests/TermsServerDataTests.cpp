/*
 * Checks the three ways a terms record gets its values: the defaults of a new one, the mapping of
 * a JSON reply and the decoding of an archive. A missing key is treated differently by the last
 * two: a reply leaves the default in place, while an archive reads it as none or false. Numbers
 * carry a type code beside their value, and the tests check that mapping and archiving keep it.
 */
#include "Server Data/TermsServerData.h"

#include <gtest/gtest.h>

namespace terms {
namespace {

using hostkit::Number;

TEST(TermsServerDataTest, NewRecordHasTheDefaults) {
    TermsServerData d;
    EXPECT_EQ(d.countryCode, "unknown");
    // A Number is a type code, an integer and a floating-point part: 'q' uses the second field,
    // 'd' the third.
    EXPECT_EQ(d.version, (Number{'q', 0, 0.0}));
    EXPECT_EQ(d.ageRequired, (Number{'q', 13, 0.0}));
    EXPECT_EQ(d.ageFailureWaitTime, (Number{'d', 0, 600.0}));
    // This asks whether the optionals hold anything, not what they hold: a Number of 0 would count
    // as set too.
    EXPECT_FALSE(d.termsOfService || d.eula || d.privacyPolicy || d.chinaAdvisoryDisplaySeconds ||
                 d.shouldDisplayChinaAdvisory);
    EXPECT_TRUE(d.requiresTermsAccept);
    EXPECT_TRUE(d.realNameSensitive);
    EXPECT_FALSE(d.requiresReaccept || d.displayImpressum || d.euDialogText);
    // One fewer than the 14 keys of an archive: displayImpressum is not mapped from replies.
    EXPECT_EQ(TermsServerData::objectMapping().size(), 13u);
}

TEST(TermsServerDataTest, ReplyMappingKeepsNumberKindsAndDefaults) {
    auto full = TermsServerData::FromReply(nlohmann::json::parse(R"({
        "termsOfService": "https://t.example/tos", "eula": "https://t.example/eula",
        "privacyPolicy": "https://t.example/pp", "countryCode": "DE", "version": 4, "ageRequired": 16,
        "ageFailureWaitTime": 30.5, "chinaAdvisoryDisplaySeconds": 3, "shouldDisplayChinaAdvisory": true,
        "requiresReaccept": true, "requiresTermsAccept": false, "realNameSensitive": false,
        "displayImpressum": true, "euDialogText": true})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->termsOfService, "https://t.example/tos");
    EXPECT_EQ(full->eula, "https://t.example/eula");
    EXPECT_EQ(full->privacyPolicy, "https://t.example/pp");
    EXPECT_EQ(full->countryCode, "DE");
    EXPECT_EQ(full->version, (Number{'q', 4, 0.0}));
    EXPECT_EQ(full->ageRequired, (Number{'q', 16, 0.0}));
    // The kind follows the JSON literal: 30.5 becomes 'd', whole numbers such as 16 become 'q' and
    // true becomes 'B'.
    EXPECT_EQ(full->ageFailureWaitTime, (Number{'d', 0, 30.5}));
    EXPECT_EQ(full->chinaAdvisoryDisplaySeconds, (Number{'q', 3, 0.0}));
    EXPECT_EQ(full->shouldDisplayChinaAdvisory->typeCode, 'B');
    EXPECT_TRUE(full->requiresReaccept);
    // These two default to true, so false shows that the reply was really read.
    EXPECT_FALSE(full->requiresTermsAccept);
    EXPECT_FALSE(full->realNameSensitive);
    EXPECT_FALSE(full->displayImpressum); // never read from a reply
    EXPECT_TRUE(full->euDialogText);

    // Missing keys and values of the wrong kind keep the defaults.
    auto sparse = TermsServerData::FromReply(
        nlohmann::json::parse(R"({"version": "seven", "countryCode": 12, "requiresTermsAccept": "no"})"));
    ASSERT_TRUE(sparse);
    // Comparing the whole record covers the three values of the wrong kind and the absent keys at
    // once.
    EXPECT_EQ(*sparse, TermsServerData{});

    // Valid JSON that is not an object gives no record at all, unlike an object with unusable
    // members.
    for (const char* notObject : {"[]", "3", "\"text\"", "null"})
        EXPECT_FALSE(TermsServerData::FromReply(nlohmann::json::parse(notObject))) << notObject;
}

TEST(TermsServerDataTest, ArchiveKeepsAllFieldsAndMissingKeysReadAsNone) {
    TermsServerData d;
    d.termsOfService = "https://t.example/tos";
    d.privacyPolicy = "https://t.example/pp";
    d.countryCode = "FR";
    // Three different type codes are used here, so a decode that kept only the values would fail
    // the comparison.
    d.version = Number{'i', 9, 0.0};
    d.chinaAdvisoryDisplaySeconds = Number{'d', 0, 2.5};
    d.shouldDisplayChinaAdvisory = Number{'B', 1, 0.0};
    d.requiresReaccept = true;
    d.realNameSensitive = false;
    d.displayImpressum = true;
    d.euDialogText = true;
    hostkit::Dict archived = d.Encode();
    // The eula was left unset, yet the count is the full 14, so unset fields get an entry too.
    EXPECT_EQ(archived.size(), 14u);
    EXPECT_EQ(*TermsServerData::Decode(archived), d);

    // The defaults of these fields are "unknown", true and true, so none and false below show that
    // decoding does not fall back to them.
    archived.erase("countryCode");
    archived.erase("realNameSensitive");
    archived.erase("requiresTermsAccept");
    auto back = TermsServerData::Decode(archived);
    EXPECT_FALSE(back->countryCode);
    EXPECT_FALSE(back->realNameSensitive);
    EXPECT_FALSE(back->requiresTermsAccept);
}

} // namespace
} // namespace terms
