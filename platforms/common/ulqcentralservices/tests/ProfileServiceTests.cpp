/*
 * Writes to a profile are checked, given a type and handed to a recording callback, which notes
 * each as one line of text; a refused write leaves an error line in the log instead. The user ID
 * in the platform's string store decides which form of report is made. Writes to tracked
 * attributes are also buffered for a limited time, measured on the virtual clock. Log and reports
 * grow throughout a test, so checks look at the last entry, at the change in number or at the
 * whole list.
 */
#include <gtest/gtest.h>

#include "hostkit/clock/Clock.h"
#include "platforms/common/ulqcentralservices/src/profile_service.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

class ProfileServiceTest : public testing::ServerTest {
protected:
    // Starts every test without a user, so that writes are reported in the form without a user ID
    // until a test sets one.
    ProfileServiceTest() { platform->setToStringStore(StringStoreKey::UserID, ""); }

    // Makes a started service that tracks "a" and "b" unless the test names others. Starting it is
    // what connects it to the recorded reports.
    std::shared_ptr<ProfileService> Make(const RealtimeAttributeMap& realtime = {{"T", {"a", "b"}}}) {
        auto made = std::make_shared<ProfileService>(log.Config(platform), platform, ProfileService::kDefaultMaxStrLen,
                                                     ProfileService::kDefaultTTLSeconds, realtime);
        made->start(reports);
        return made;
    }
    // Keeps the lines that begin with the service's error prefix and cuts it off; 19 is the length
    // of that prefix.
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const std::string& line : log.Lines())
            if (line.rfind("40 ProfileService: ", 0) == 0) errors.push_back(line.substr(19));
        return errors;
    }
};

// Packs the texts in the order name, collection type, map key, value type, value, operation; an
// empty text means not given.
UpdateValueInput Input(const std::string& name, const std::string& colType, const std::string& mapKey,
                       const std::string& valType, const std::string& val, const std::string& op) {
    UpdateValueInput input;
    UpdateValueHelper::set(input, name, colType, mapKey, valType, val, op);
    return input;
}

TEST_F(ProfileServiceTest, WritesAreValidatedAndTyped) {
    struct Row {
        UpdateValueInput input;
        std::string expected; // the report, or the rejection line
    };
    // Exactly at the limit: 350 characters are accepted, and one more is refused.
    const std::string limit(350, 's');
    // An empty operation becomes "upsert" for plain values and maps, but a set has to name one. An
    // empty value is fine for a string and refused for an int. "array" is reported as a list, and
    // an unfamiliar operation such as "x" passes unchanged. In a report the map key follows the
    // name, so a write without one shows two spaces.
    const std::vector<Row> rows = {
        {Input("", "", "", "int", "1", ""), "empty name"},
        {Input("m", "map", "", "int", "1", ""), "map without mapKey, n=m"},
        {Input("l", "list", "k", "int", "1", ""), "non-map with a mapKey, n=l: k"},
        {Input("v", "", "", "", "1", ""), "empty valType, n=v"},
        {Input("v", "", "", "int", "", ""), "empty val, n=v"},
        {Input("s", "", "", "string", limit + "s", ""), "val.length(): 351, exceeded limit of: 350"},
        {Input("c", "bag", "", "int", "1", ""), "unknown colType, n=c: bag"},
        {Input("e", "set", "", "int", "1", ""), "empty op, n=e"},
        {Input("s", "", "", "string", "", ""), "updatePPSValueWithoutUserID s  string  upsert"},
        {Input("s", "", "", "string", limit, "insert"),
         "updatePPSValueWithoutUserID s  string " + limit + " insert"},
        {Input("a", "array", "", "int", "[1]", "append"), "updatePPSValueWithoutUserID a  list<int> [1] append"},
        {Input("l", "list", "", "bool", "true", "x"), "updatePPSValueWithoutUserID l  list<bool> true x"},
        {Input("t", "set", "", "string", "q", "insert"), "updatePPSValueWithoutUserID t  set<string> q insert"},
        {Input("m", "map", "k", "float", "1.5", ""), "updatePPSValueWithoutUserID m k map<string,float> 1.5 upsert"},
    };
    auto profile = Make();
    for (const Row& row : rows) {
        // Both counts are taken before the write, since a row is judged by which of them grows. A
        // refused write must not be reported as well.
        const size_t errors = Errors().size();
        const size_t reported = reports->Reports().size();
        profile->updateValue(row.input);
        if (Errors().size() > errors) {
            EXPECT_EQ(Errors().back(), row.expected);
            EXPECT_EQ(reports->Reports().size(), reported) << row.expected;
        } else {
            ASSERT_EQ(reports->Reports().size(), reported + 1) << row.expected;
            EXPECT_EQ(reports->Reports().back(), row.expected);
        }
    }
}

TEST_F(ProfileServiceTest, TypedFormsAndWhereEachWriteGoes) {
    auto profile = Make();
    // The overloads derive the value type from the argument: 7 is an int, 2.5 a float, true a
    // bool. The form with four texts takes the type as given.
    profile->setValue("n", 7, "");
    profile->setValue("x", 2.5, "increment");
    profile->setValue("b", true, "");
    profile->setValue("s", std::string("text"), "");
    profile->setValue("r", "raw", "string", "");
    // The flag sends the write to DPS instead of PPS. Such a write is reported in the user form
    // even with no user set, which leaves the gap before "DPS".
    profile->updateValue(UpdateValueInput("d").valNumberFromInt64(1), true);
    // The user ID is looked up at each write, so the service already made uses it from here on.
    platform->setToStringStore(StringStoreKey::UserID, "u1");
    profile->setValue("n", 8, "");
    EXPECT_EQ(reports->Reports(), (std::vector<std::string>{
                                      "updatePPSValueWithoutUserID n  int 7 upsert",
                                      "updatePPSValueWithoutUserID x  float 2.5 increment",
                                      "updatePPSValueWithoutUserID b  bool true upsert",
                                      "updatePPSValueWithoutUserID s  string text upsert",
                                      "updatePPSValueWithoutUserID r  string raw upsert",
                                      "updateValue  DPS d  int 1 upsert",
                                      "updateValue u1 PPS n  int 8 upsert",
                                  }));
    // Without a live callback the write is still buffered, not reported.
    auto unstarted = std::make_shared<ProfileService>(log.Config(platform), platform, 350, 60,
                                                      RealtimeAttributeMap{{"T", {"a"}}});
    unstarted->setUsingTagV2(true);
    unstarted->setValue("a", 1, "");
    EXPECT_EQ(unstarted->realtimeAttributeUpdateCount(), 1u);
    // Still the seven from above; the service that was not started has added none.
    EXPECT_EQ(reports->Reports().size(), 7u);
}

TEST_F(ProfileServiceTest, RecentWritesOfTrackedAttributesExpireAfterTheTTL) {
    auto profile = Make();
    // This write is not made up for later: once buffering is on, the count covers only the writes
    // that follow.
    profile->setValue("a", 1, "");
    EXPECT_EQ(profile->realtimeAttributeUpdateCount(), 0u); // buffering is off until version 2 is in use
    profile->setUsingTagV2(true);
    profile->setValue("a", 2, "");
    hostkit::clock::testing::Advance(1000);
    profile->setValue("b", std::string("v"), "");
    // "other" is not in the tracked list, so it is reported but not buffered.
    profile->setValue("other", 3, "");
    EXPECT_EQ(profile->realtimeAttributeUpdateCount(), 2u);
    EXPECT_TRUE(profile->isRealTimeAttributeTracked("a"));
    EXPECT_FALSE(profile->isRealTimeAttributeTracked("other"));
    hostkit::clock::testing::Advance(59000); // the first is exactly 60000 ms old
    auto updates = profile->getRealtimeAttributeUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].fieldName, "a");
    // timestampMs is the age of the write when asked, not the time it was made: 1000 + 59000 for
    // "a", and 59000 for "b", written 1000 ms later.
    EXPECT_EQ(updates[0].timestampMs, 60000.0);
    EXPECT_EQ(updates[0].association, "PPS");
    EXPECT_EQ(updates[0].fieldValue, "2");
    // 36 characters are the length of a UUID written with its hyphens.
    EXPECT_EQ(updates[0].requestId.size(), 36u);
    EXPECT_EQ(updates[1].timestampMs, 59000.0);
    // An age of exactly 60000 ms is still kept; one more drops "a", while "b" stands at 59001. The
    // next 1000 ms bring "b" to 60001, and the buffer is empty.
    hostkit::clock::testing::Advance(1);
    updates = profile->getRealtimeAttributeUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].fieldName, "b");
    hostkit::clock::testing::Advance(1000);
    EXPECT_EQ(profile->realtimeAttributeUpdateCount(), 0u);

    // A "*" among the names tracks every attribute, listed or not.
    auto all = Make({{"T", {"x", "*"}}});
    all->setUsingTagV2(true);
    all->setValue("anything", 1, "");
    EXPECT_TRUE(all->isRealTimeAttributeTracked("anything"));
}

} // namespace
} // namespace ulqcentralservices
