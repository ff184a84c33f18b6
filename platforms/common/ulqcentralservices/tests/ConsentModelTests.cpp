/*
 * Checks the parts under the consent flow one at a time, without a form: the Base64 helper,
 * reading and updating the consent log, the age rules, the purpose masks and the loading of the
 * consent tag. The log and load tests feed in stored text or a tag answer and compare what comes
 * out, with many malformed values among the input. The age test sets the wall clock before each
 * computation, since the result depends on it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "hostkit/clock/Clock.h"
#include "platforms/common/ulqcentralservices/src/base64.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/tests/ConsentKit.h"

namespace ulqcentralservices {
namespace {

using testing::ConsentTest;

// A type of its own, while ConsentLoadTest is just another name for the fixture; both give their
// tests a separate suite name.
class ConsentModelTest : public ConsentTest {};
using ConsentLoadTest = ConsentTest;

// Seconds of a UTC date and time.
double At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    // Years count from 1900 and months from 0 in this struct: 1 June 2025 becomes year 125, month
    // 5. timegm reads the fields as UTC whatever the time zone is set to.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return double(timegm(&tm));
}

TEST(ConsentBase64Test, StandardAlphabetWithFill) {
    EXPECT_EQ(Base64::Encode("2012-05"), "MjAxMi0wNQ==");
    // Seven bytes make two full groups of three and one byte left over: three blocks of four
    // characters, the last filled up with "==".
    EXPECT_EQ(Base64::EncodedLength(7), 12u);
    std::string out;
    EXPECT_TRUE(Base64::Decode("MjAxMi0wNQ==", out));
    EXPECT_EQ(out, "2012-05");
    // Lengths 0 to 3 cover each possible remainder of a group, and the last text has bytes outside
    // ASCII.
    for (const std::string text : {"", "a", "ab", "abc", "\xff\xfe\x01"}) {
        EXPECT_TRUE(Base64::Decode(Base64::Encode(text), out));
        EXPECT_EQ(out, text);
    }
    EXPECT_FALSE(Base64::Decode("MjAx=", out)); // more bytes than its length allows
}

TEST_F(ConsentModelTest, TheLogKeepsValidItemsAndReplacesAdsAnswers) {
    // Only items 1, 2 and the last one count. The others fail on version 0, an unknown status or
    // type, a version given as text, not being an object, or a version too large for an integer.
    SetLog(R"([{"status":"ACCEPT","ts":1,"type":"NOTICE","version":1},
               {"status":"DENY","ts":2,"type":"NOTICE","version":1},
               {"status":"ACCEPT","ts":3,"type":"NOTICE","version":0},
               {"status":"MAYBE","ts":4,"type":"AGE_GATE","version":2},
               {"status":"ACCEPT","ts":5,"type":"OTHER","version":2},
               {"status":"ACCEPT","ts":6,"type":"AGE_GATE","version":"3"},
               7, "x", null,
               {"status":"ACCEPT","ts":8,"type":"BEHAVIORAL_ADS_CONSENT","version":1e30},
               {"status":"ACCEPT","ts":9,"type":"BEHAVIORAL_ADS_CONSENT","version":2}])");
    PIM::ConsentStatuses statuses = PIM::readStatuses(*platform);
    EXPECT_EQ(statuses.notice.code, 1); // the later of two equal versions wins
    EXPECT_EQ(statuses.notice.version, 1);
    // Code 0 means no valid answer, 1 is DENY and 2 is ACCEPT.
    EXPECT_EQ(statuses.ageGate.code, 0);
    EXPECT_EQ(statuses.behavioralAds.code, 2);
    EXPECT_EQ(statuses.behavioralAds.version, 2);
    for (const std::string bad : {"", "{}", "not json", "[[[]]]"}) {
        SetLog(bad);
        EXPECT_FALSE(PIM::readStatuses(*platform).hasUpdates()) << bad;
    }

    SetLog("");
    const int64_t after2038 = 4102444800; // 2100-01-01: "ts" keeps 64 bits
    PIM::ConsentStatuses ads;
    // The fields are code, then version: accepted at version 1.
    ads.behavioralAds = {2, 1};
    PIM::updateLog(*platform, 100, ads);
    PIM::ConsentStatuses notice;
    notice.notice = {2, 1};
    PIM::updateLog(*platform, after2038, notice);
    // The notice comes first although it was added last, so the log is not in order of arrival.
    // Its time is above 2147483647, the largest 32-bit value.
    EXPECT_EQ(Log(), R"([{"status": "ACCEPT", "ts": 4102444800, "type": "NOTICE", "version": 1}, )"
                     R"({"status": "ACCEPT", "ts": 100, "type": "BEHAVIORAL_ADS_CONSENT", "version": 1}])");
    PIM::ConsentStatuses refused;
    refused.behavioralAds = {1, 2};
    refused.ageGate = {2, 1};
    PIM::updateLog(*platform, 200, refused);
    // The refusal at version 2 takes the place of the earlier ads answer, so a single ads item
    // remains, while the notice keeps its old time.
    EXPECT_EQ(Log(), R"([{"status": "ACCEPT", "ts": 4102444800, "type": "NOTICE", "version": 1}, )"
                     R"({"status": "DENY", "ts": 200, "type": "BEHAVIORAL_ADS_CONSENT", "version": 2}, )"
                     R"({"status": "ACCEPT", "ts": 200, "type": "AGE_GATE", "version": 1}])");
    std::map<std::string, std::string> consent;
    platform->readProperties(PGDPR, {PROP_HASCONSENT}, consent);
    // Updating the log also writes the ads answer to the GDPR store, here the refusal.
    EXPECT_EQ(consent[PROP_HASCONSENT], "false");
    // A status without any answer must leave the logged items as they are.
    PIM::updateLog(*platform, 300, PIM::ConsentStatuses{});
    EXPECT_NE(Log().find("\"ts\": 200"), std::string::npos);
}

TEST_F(ConsentModelTest, AgesStepUpWhenTheBirthMonthHasPassed) {
    auto pim = Make();
    struct Row {
        double now;
        std::string birth;
        bool underAge, teen;
        int32_t age;
    };
    // A birthday counts from the first day of the month after the birth month, since the day is
    // not known. Born in 2012-05, a player is 12 up to the last second of 31 May 2025 and 13 from
    // 1 June; a December birth steps up on 1 January. Below 13 is under age, 13 to 17 is teen. A
    // text that cannot be read gives age -1 and neither flag.
    const std::vector<Row> rows = {
        {At(2025, 4, 29, 23, 59), "2012-05", true, false, 12},
        {At(2025, 4, 30), "2012-05", true, false, 12},
        {At(2025, 5, 31, 23, 59, 59), "2012-05", true, false, 12},
        {At(2025, 6, 1), "2012-05", false, true, 13},
        {At(2030, 5, 31, 23, 59, 59), "2012-05", false, true, 17},
        {At(2030, 6, 1), "2012-05", false, false, 18},
        {At(2025, 1, 1), "2012-12", true, false, 12},
        {At(2026, 1, 1), "2012-12", false, true, 13},
        {At(2025, 1, 1), "2012", false, false, -1},
        {At(2025, 1, 1), "2012-05-01", false, false, -1},
        {At(2025, 1, 1), "", false, false, -1},
        {At(2025, 1, 1), "2012-13", false, false, -1},
        {At(2025, 1, 1), "-5", false, false, -1},
        {At(2025, 1, 1), "99999999999-01", false, false, -1},
        {At(2025, 1, 1), "4294969296-01", false, false, -1}, // not the year 2000 by a wrapped 32 bits
        {At(2025, 1, 1), "1899-12", false, false, -1},
        {At(2025, 1, 1), "abc-", false, false, -1},
        {At(2025, 1, 1), "1990-5-", false, false, -1},
        {At(2025, 1, 1), "1900-1", false, false, 124},
    };
    for (const Row& row : rows) {
        hostkit::clock::testing::SetWall(row.now);
        // The values start out different from what an unreadable date must give, so the check
        // fails if the call leaves them untouched.
        bool underAge = true, teen = true;
        int32_t age = 0;
        std::string month;
        pim->computeAgeValues(row.birth, underAge, teen, age, month, false, 0);
        EXPECT_EQ(underAge, row.underAge) << row.birth << " at " << row.now;
        EXPECT_EQ(teen, row.teen) << row.birth << " at " << row.now;
        EXPECT_EQ(age, row.age) << row.birth << " at " << row.now;
    }
    bool underAge, teen;
    int32_t age;
    std::string month;
    // The clock still stands at 2025-01-01, where this birth month would give age 4. With the flag
    // set, the age passed in decides instead, 30 here and 15 below, and only the month is still
    // taken from the date.
    pim->computeAgeValues("2020-01", underAge, teen, age, month, true, 30);
    EXPECT_FALSE(underAge || teen);
    pim->computeAgeValues("1950-01", underAge, teen, age, month, true, 15);
    EXPECT_TRUE(teen);
    EXPECT_EQ(month, "01");
}

TEST(ConsentMaskTest, PurposeTextsAgainstMasks) {
    EXPECT_TRUE(PIM::passesMask("1111111111", "1111111111"));
    EXPECT_TRUE(PIM::passesMask("0100001111", "0100001111"));
    // Every 1 in the mask needs a 1 at the same place in the text; here the second place fails. A
    // text shorter than the mask passes only when the mask has no 1 beyond its end, as with "11"
    // against "1100000000".
    EXPECT_FALSE(PIM::passesMask("0000001111", "0100001111"));
    EXPECT_FALSE(PIM::passesMask("11111", "1111111111"));
    EXPECT_TRUE(PIM::passesMask("11", "1100000000"));
    EXPECT_TRUE(PIM::passesMask("", ""));
    EXPECT_TRUE(PIM::passesMask("0", ""));
}

TEST_F(ConsentLoadTest, TheTagSetsTheRulesAndTheNewerDocumentWins) {
    const std::string builtIn = "file://" + roots.Content() + "/UlqCentralServices.bundle/consentform.html";
    tagServer.Set(CONSENT_TAG,
                  R"({"gdprApplies":true,"ageGateApplies":true,"ageGateAge":16,"teenAge":null,"forced_age":"2010-05",)"
                  R"("beta":"open","meta":{"noticeVersion":1,"ageGateVersion":1,"behavioralAdsConsentVersion":1}})",
                  {{"consentform", "<html>remote</html>"}});
    PIM::LoadConsentOutput output = Load();
    EXPECT_TRUE(output.doesGDPRApply);
    EXPECT_TRUE(output.doesAgeGateApply);
    EXPECT_EQ(output.ageGateAge, 16);
    // A null in the tag leaves the default of 18.
    EXPECT_EQ(output.teenAge, 18);
    EXPECT_EQ(output.forcedAge, "2010-05");
    EXPECT_TRUE(output.betaPresent && output.beta && output.open);
    EXPECT_FALSE(output.timedOut);
    EXPECT_EQ(output.docURL, builtIn); // 1/1/1 against the built-in 2/2/2
    ASSERT_TRUE(output.document);
    EXPECT_EQ(output.document->noticeVersion, 2);

    tagServer.Set(CONSENT_TAG, R"({"forced_age":"2010-5","meta":{"noticeVersion":2,"ageGateVersion":1,)"
                               R"("behavioralAdsConsentVersion":2}})",
                  {{"consentform", "<html>remote</html>"}});
    // Versions 2/1/2 win against the built-in 2/2/2, so an older age gate version alone does not
    // hold the remote document back.
    output = Load();
    // A forced age needs a month of two digits, which is stricter than computeAgeValues, where
    // "1900-1" is read.
    EXPECT_EQ(output.forcedAge, "");
    EXPECT_EQ(output.docURL, "file://" + platform->privateFilePath("payloads/" + testing::Md5Hex("<html>remote</html>")));
    EXPECT_EQ(output.document->ageGateVersion, 1);
    EXPECT_EQ(output.document->appTrackingTransparencySettingsVersion, 1); // missing reads 1

    for (const std::string forced : {"2010-13", "1899-05", "2010/05", "2010-05-"}) {
        tagServer.Set(CONSENT_TAG, R"({"forced_age":")" + forced + R"(","ageGateAge":"x"})");
        output = Load();
        EXPECT_EQ(output.forcedAge, "") << forced;
        EXPECT_EQ(output.ageGateAge, 0) << forced; // mistyped: the manager keeps its default
    }
}

TEST_F(ConsentLoadTest, ATimeOutEndsTheLoadOnce) {
    // No answer from the tags server within the time-out.
    hostkit::testing::Reply held = testing::Answer(200, testing::Envelope(Json::object()));
    held.hold = true;
    server.Route("GET", "/personalization/v2/games/com.test+app/tags", held);
    // A time-out of 0 is due at once, and the held reply makes sure that no answer can come first.
    PIM::LoadConsentOutput output = Load(0);
    EXPECT_TRUE(output.timedOut);
    // Without any tag the age is 13, unlike the 0 that a mistyped value gives.
    EXPECT_EQ(output.ageGateAge, 13);
    EXPECT_EQ(output.document->noticeVersion, 2);
    // The reply is let go only after the checks, so it cannot influence them.
    server.Release();
}

} // namespace
} // namespace ulqcentralservices
