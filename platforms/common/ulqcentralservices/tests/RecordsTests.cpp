#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/src/interfaces.h"

namespace ulqcentralservices {
namespace {

TEST(UpdateValueInputTest, Builders) {
    struct Case {
        UpdateValueInput input;
        const char *valType, *val;
    };
    const Case cases[] = {
        {UpdateValueInput("deviceTier").valNumberFromInt64(3), "int", "3"},
        {UpdateValueInput("x").valNumberFromInt64(4294967297), "int", "1"},
        {UpdateValueInput("x").valNumberFromInt64(2147483648), "int", "-2147483648"},
        {UpdateValueInput("x").valNumberFromInt64(-1), "int", "-1"},
        {UpdateValueInput("x").valTimestampFromUnixMS(1700000000000), "timestamp", "1700000000"},
        {UpdateValueInput("x").valTimestampFromUnixMS(1700000000500), "timestamp", "1700000000.5"},
        {UpdateValueInput("x").valTimestampFromUnixMS(1500), "timestamp", "1.5"},
        {UpdateValueInput("x").valNumberFromDouble(2.0), "float", "2"},
        {UpdateValueInput("x").valNumberFromDouble(0.1), "float", "0.1"},
        {UpdateValueInput("x").valBool(false), "bool", "false"},
        {UpdateValueInput("x").valString("a \"b\""), "string", "a \"b\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.input.valType, c.valType) << c.val;
        EXPECT_EQ(c.input.val, c.val);
        EXPECT_EQ(c.input.colType, "");
        EXPECT_EQ(c.input.mapKey, "");
        EXPECT_EQ(c.input.op, "");
    }
    EXPECT_EQ(cases[0].input.name, "deviceTier");
    EXPECT_EQ(UpdateValueInput("n").opSetOnce().op, "insert");
    EXPECT_EQ(UpdateValueInput("n").valBool(true).opIncrement().op, "increment");

    UpdateValueInput record;
    UpdateValueHelper::set(record, "n", "map", "k", "int", "5", "upsert");
    EXPECT_EQ(UpdateValueHelper::colType(record), "map");
    EXPECT_EQ(UpdateValueHelper::mapKey(record), "k");
    EXPECT_EQ(UpdateValueHelper::valType(record), "int");
    EXPECT_EQ(record.val, "5");
}

TEST(RecordsTest, DefaultsAndTextForms) {
    EXPECT_EQ(PrivacyResponseStatus{}, (PrivacyResponseStatus{0, 0, 0, 0, 0}));
    EXPECT_FALSE(NetworkError{}.isError());
    EXPECT_FALSE((NetworkError{2000, ""}.isError()));
    EXPECT_TRUE((NetworkError{1001, "x"}.isError()));
    AttributeUpdate update{"PPS", "level", "", "7", "int", "upsert", "ID-1", 250};
    EXPECT_EQ(dumpJSON(update.to_json()),
              R"({"association": "PPS", "fieldName": "level", "fieldType": "int", "fieldValue": "7", "requestAgeMillis": 250, "requestId": "ID-1", "writeOperation": "upsert"})");
    update.mapKeyName = "k";
    EXPECT_EQ(update.to_json()["mapKeyName"], "k");
    const GetTagOutput output;
    EXPECT_FALSE(output.fresh);
}

// The const accessors of the facade's interface reach the same modules as
// the others.
TEST(InterfacesTest, ConstAccessorsForward) {
    struct Ulq : IUlqID {
        std::vector<std::string> added;
        void addIdentity(const std::string& key, const std::string& value) override { added.push_back(key + value); }
    } ulq;
    struct Facade : IUlqCentralServices {
        IUlqID* id = nullptr;
        IProfileService& profileService() override { std::abort(); }
        ITags& tags() override { std::abort(); }
        IConsent& consent() override { std::abort(); }
        IEVS& evs() override { std::abort(); }
        IUlqID& ulqID() override { return *id; }
        IAccount& account() override { std::abort(); }
        void setUserID(const std::string&) override {}
        void setAnalyticsID(const std::string&) override {}
        int32_t getDeviceTier() const override { return -1; }
        std::string getIdentityPin() const override { return {}; }
        PrivacyResponseStatus getPrivacyResponseStatus(PrivacyType) const override { return {}; }
        void setTriggerEventCallback(std::shared_ptr<TriggerEventCallback>) override {}
        void triggerEvent(const std::string&) override {}
        void registerCustomActionHandler(const std::string&, CustomActionHandler) override {}
        IAlternativePayment& alternativePayment() override { std::abort(); }
    } facade;
    facade.id = &ulq;
    const IUlqCentralServices& constant = facade;
    EXPECT_EQ(&constant.ulqID(), &ulq);
}

} // namespace
} // namespace ulqcentralservices
