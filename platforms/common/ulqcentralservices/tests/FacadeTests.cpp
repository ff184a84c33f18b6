/*
 * Checks the facade by the calls it causes: the test modules and the callback write to one shared
 * journal, and a test compares the lines in order. The fixture keeps the parts, the log capture
 * and the callback, so a test can still look at the stores and the journal after the facade is
 * gone. The usual path is to start, drain the journal, act and drain again, which limits an
 * expectation to its own step. Tag answers arrive only when a test delivers them by hand.
 */
#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/tests/FacadeKit.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

using testing::FacadeParts;
using testing::JournalCallback;
using testing::LogCapture;
using Lines = std::vector<std::string>;

class FacadeTest : public ::testing::Test {
protected:
    std::shared_ptr<UlqCentralServices> Started(const std::string& userID) {
        auto facade = parts.Make(log.Config(parts.platform));
        facade->start(userID, cb);
        return facade;
    }
    // Reading also clears, so a call whose result is ignored serves to throw away the lines of the
    // start.
    Lines Take() {
        Lines lines = parts.journal->Lines();
        parts.journal->Clear();
        return lines;
    }

    FacadeParts parts;
    LogCapture log;
    // Its initializer reads parts.journal, and members are built in declaration order, so "parts"
    // has to stay above it.
    std::shared_ptr<JournalCallback> cb = std::make_shared<JournalCallback>(parts.journal);
};

TEST_F(FacadeTest, StartRunsModulesIdsReportsAndDeviceTierInOrder) {
    // Has to be set before the start, which reads the tier: the 3 comes back in
    // "profile.updateValue" and in "cb.onDeviceInfo 3".
    parts.platform->device.deviceTier = 3;
    auto facade = Started("u1");
    EXPECT_EQ(Take(), (Lines{"profile.start", "tags.start", "consent.start", "evs.start", "ulqid.start",
                             "payment.start", "tags.setUserID u1", "evs.setUserID u1", "account.setUserID u1",
                             "payment.setUserID u1", "cb.onSetUserID u1", "ulqid.addIdentity internalUserID u1",
                             "tags.getTagRaw SDK_CONFIG_PIN {}", "consent.onUserIDChanged", "cb.onStart",
                             "cb.onPreload", "profile.updateValue device deviceTier   int 3 ",
                             "cb.onDeviceInfo 3"}));
    EXPECT_EQ(parts.platform->getFromStringStore(StringStoreKey::UserID), "u1");

    // The application's lifecycle reaches the payment reports.
    parts.platform->applicationEvent("pause");
    parts.platform->applicationEvent("resume");
    parts.platform->applicationEvent("other");
    EXPECT_EQ(Take(), (Lines{"payment.onPause", "payment.onResume"}));

    // This pointer must be the last owner. A second one would keep the facade alive, and neither
    // "cb.onDestroy" nor the Destroy entry would appear.
    facade.reset();
    EXPECT_EQ(Take(), Lines{"cb.onDestroy"});
    EXPECT_EQ(parts.platform->getFromStringStore(StringStoreKey::Destroy), "ulqcentralservices");
    parts.platform->applicationEvent("pause"); // the facade is gone: nothing happens
    EXPECT_TRUE(Take().empty());
}

TEST_F(FacadeTest, EmptyUserIdReachesOnlyTheStoreAndTheSetters) {
    // A device tier of -1 is neither written nor reported.
    auto facade = Started("");
    EXPECT_EQ(Take(), (Lines{"profile.start", "tags.start", "consent.start", "evs.start", "ulqid.start",
                             "payment.start", "tags.setUserID ", "evs.setUserID ", "account.setUserID ",
                             "payment.setUserID ", "cb.onStart", "cb.onPreload"}));
    // The stored value is the empty text, so the key itself is counted to show that the write took
    // place.
    EXPECT_EQ(parts.platform->strings.count(StringStoreKey::UserID), 1u);
}

// The two ids differ on purpose: after "a1" and "a2" the store still holds "a1", while the tags,
// account and payment modules have seen both.
TEST_F(FacadeTest, FirstAnalyticsIdStaysStoredButEveryIdReachesTheModules) {
    auto facade = Started("");
    Take();
    facade->setAnalyticsID("a1");
    facade->setAnalyticsID("a2");
    EXPECT_EQ(parts.platform->getFromStringStore(StringStoreKey::AnalyticsID), "a1");
    EXPECT_EQ(Take(), (Lines{"tags.setAnalyticsID a1", "account.setAnalyticsID a1", "payment.setAnalyticsID a1",
                             "tags.setAnalyticsID a2", "account.setAnalyticsID a2", "payment.setAnalyticsID a2"}));
}

TEST_F(FacadeTest, IdentityPinFromTheTagIsStoredOnlyForANonEmptyObject) {
    auto facade = Started("u1");
    const auto answer = [&](const std::string& set) {
        GetTagOutput out;
        out.set = set;
        // Answer has to find a request for the tag. The start with "u1" makes the first one, and a
        // setUserID comes before each later answer to make the next.
        EXPECT_TRUE(parts.tags->Answer("SDK_CONFIG_PIN", out));
    };
    // Three ways to miss a non-empty object: text that does not parse, an array, and an object
    // without members.
    for (const char* bad : {"not json", "[1]", "{}"}) {
        answer(bad);
        EXPECT_EQ(facade->getIdentityPin(), "") << bad;
        facade->setUserID("u1");
    }
    answer(R"({"identityPin": "4711"})");
    EXPECT_EQ(facade->getIdentityPin(), "4711");
    EXPECT_EQ(parts.platform->getFromStringStore(StringStoreKey::IdentityPin), "4711");
    EXPECT_EQ(parts.platform->properties["pincode_identityPin"], "4711");
    // The PIN may go to the store and to the properties, but no log line may contain it.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("4711"), std::string::npos) << line;

    // A member of another type stores the empty PIN.
    facade->setUserID("u1");
    // A number, not a text: the "4711" stored above is replaced by the empty PIN.
    answer(R"({"identityPin": 4711})");
    EXPECT_EQ(facade->getIdentityPin(), "");

    // An answer after the facade is gone stores nothing.
    facade->setUserID("u1");
    // The request outlives the facade, and answering it still succeeds, so the tag callback must
    // cope with its owner being gone. The property is already empty here; a late write would show
    // as "9".
    facade.reset();
    answer(R"({"identityPin": "9"})");
    EXPECT_EQ(parts.platform->properties["pincode_identityPin"], "");
}

TEST_F(FacadeTest, PrivacyStatusesReadTheConsentStores) {
    struct Case {
        std::map<std::string, std::string> stored;
        PrivacyType type;
        PrivacyResponseStatus expected;
    };
    // Flags are compared loosely in one direction: "trueX" counts as true, "yes" does not, and
    // then the stored consent is ignored, giving {2, 1, 0, 0, 0}. An absent answer differs from a
    // negative one: GDPR without "gdpr_consent" has 0 in fourth place, with "false" it has 2. The
    // types 0 and 4 give an all-zero status even though a GDPR flag is stored.
    const Case cases[] = {
        {{}, PrivacyType::CCPA, {1, 1, 0, 1, 0}},
        {{{"ccpa_apply", "true"}}, PrivacyType::CCPA, {1, 2, 1, 2, 0}},
        {{{"ccpa_apply", "true"}, {"ccpa_opt", "true"}}, PrivacyType::CCPA, {1, 2, 1, 3, 0}},
        {{{"gdpr_apply", "trueX"}, {"gdpr_consent", "false"}}, PrivacyType::GDPR, {2, 2, 2, 2, 0}},
        {{{"gdpr_apply", "true"}}, PrivacyType::GDPR, {2, 2, 2, 0, 0}},
        {{{"gdpr_apply", "yes"}, {"gdpr_consent", "true"}}, PrivacyType::GDPR, {2, 1, 0, 0, 0}},
        {{{"agegate_apply", "true"}, {"agegate_underage", "true"}}, PrivacyType::AgeGate, {3, 2, 3, 0, 1}},
        {{{"agegate_apply", "true"}, {"agegate_underage", "false"}}, PrivacyType::AgeGate, {3, 2, 3, 0, 2}},
        {{{"agegate_apply", "false"}}, PrivacyType::AgeGate, {3, 1, 0, 0, 0}},
        {{{"gdpr_apply", "true"}}, PrivacyType(0), {}},
        {{{"gdpr_apply", "true"}}, PrivacyType(4), {}},
    };
    auto facade = parts.Make(log.Config(parts.platform));
    for (const Case& c : cases) {
        // Replaces the whole map, so no key of the previous case remains. The facade was made
        // before this and never started, so the statuses must be read from the properties at the
        // time of the call.
        parts.platform->properties = c.stored;
        EXPECT_EQ(facade->getPrivacyResponseStatus(c.type), c.expected) << int(c.type);
    }
}

TEST_F(FacadeTest, GrandfatheringTellsConsentOfANewInstallOnlyWithoutAStoredAnswer) {
    // The facade is dropped at once, since consent is told while it is being made. A stored
    // "false" also counts as an answer and silences the second call; the third has an empty store
    // but passes false.
    parts.Make(log.Config(parts.platform), 2.0, true);
    EXPECT_EQ(Take(), Lines{"consent.newInstall 1"});
    parts.platform->properties["gdpr_apply"] = "false";
    parts.Make(log.Config(parts.platform), 2.0, true);
    parts.platform->properties.clear();
    parts.Make(log.Config(parts.platform), 2.0, false);
    EXPECT_TRUE(Take().empty());
}

TEST_F(FacadeTest, RevenueIdAnswerIsStoredBeforeTheCallback) {
    auto facade = Started("");
    std::vector<std::string> answers;
    // Reads the store from inside the callback, so the last field shows what was stored by the
    // time the answer arrived. The first answer gives "|R2|android|R2"; the failed one has empty
    // results, yet "R2" is still stored.
    const auto record = [&](const std::string& e, const std::string& r, const std::string& p) {
        answers.push_back(e + "|" + r + "|" + p + "|" + parts.platform->getFromStringStore(StringStoreKey::RevID));
    };
    facade->queryRevID("u", true, "R1", record);
    parts.revID->error = "bad args";
    facade->queryRevID("u", false, "R1", record);
    EXPECT_EQ(parts.revID->asked, (Lines{"u 1 R1", "u 0 R1"}));
    EXPECT_EQ(answers, (Lines{"|R2|android|R2", "bad args|||R2"}));
}

} // namespace
} // namespace ulqcentralservices
