/*
 * Checks the two-way conversion between hostkit values and Json::Value, and the notification path
 * that carries such JSON to a portable callback. The fixture captures the log, so a test can
 * require both the converted result and the exact lines a refused conversion writes. Null
 * pointers, wrong kinds and unsupported types are tested beside the normal values, because callers
 * get a null, an empty container or an empty optional from them and no exception.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/BridgeConversions.h"

#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <limits>

namespace Qo::Tarvel {
namespace {

using hostkit::Value;

// Capture starts in the constructor, before the test body runs, so the first conversion of a test
// is already recorded.
class BridgeConversionsTest : public hostkit::testing::HostTest {
protected:
    BridgeConversionsTest() { hostkit::log::Capture(true); }
    // Returns the text of the captured lines. Taking them empties the capture, so a second call in
    // one test would see only what was logged in between.
    static std::vector<std::string> Console() {
        std::vector<std::string> lines;
        for (const hostkit::log::Line& l : hostkit::log::Take())
            lines.push_back(l.text);
        return lines;
    }
};

// The type code, not the size of the value, selects the JSON type: 1 with code 'B' becomes true,
// while 3 with code 'q' stays an integer.
TEST_F(BridgeConversionsTest, NumbersConvertByTheirTypeCode) {
    struct Case {
        Value number;
        Json::Value expected;
    };
    // The signedness matters here. 200 with code 'C' and 60000 with code 'S' must arrive as signed
    // JSON integers, while 4000000000 with code 'I' does not fit a signed 32-bit integer and must
    // arrive as unsigned.
    const Case cases[] = {
        {Value::Int(3, 'q'), Json::Value(Json::Int64(3))},
        {Value::Int(-7, 'i'), Json::Value(-7)},
        {Value::Int(4000000000, 'I'), Json::Value(Json::UInt(4000000000u))},
        {Value::Float(0.25, 'd'), Json::Value(0.25)},
        {Value::Float(0.5, 'f'), Json::Value(0.5)},
        {Value::Int(1, 'B'), Json::Value(true)},
        {Value(true), Json::Value(true)},
        {Value::Int(-3, 'c'), Json::Value(-3)},
        {Value::Int(-300, 's'), Json::Value(-300)},
        {Value::Int(200, 'C'), Json::Value(200)},
        {Value::Int(60000, 'S'), Json::Value(60000)},
        {Value::UInt(std::numeric_limits<uint64_t>::max()), Json::Value(std::numeric_limits<Json::UInt64>::max())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStyledString());
        const Json::Value json = convert(c.number);
        // Json::Value equality already fails when the types differ; the separate type check makes
        // such a failure readable.
        EXPECT_EQ(json.type(), c.expected.type());
        EXPECT_EQ(json, c.expected);
    }
    EXPECT_TRUE(convert(static_cast<const hostkit::Number*>(nullptr)).isNull());
    // A number with an unhandled code gives null and one log line. The null pointer before it also
    // gives null but logs nothing, which is why exactly one line is expected below.
    hostkit::Number odd{'x', 1, 0.0};
    EXPECT_TRUE(convert(&odd).isNull());
    EXPECT_EQ(Console(), std::vector<std::string>{"Invalid number type: x"});
}

TEST_F(BridgeConversionsTest, DictionariesAndArraysRoundTrip) {
    // The wide text holds a valid surrogate pair followed by a lone high surrogate, to cover both
    // outcomes of the UTF-16 to UTF-8 conversion.
    const Value dictionary(hostkit::Dict{
        {"list", Value(hostkit::Array{Value::Int(5, 'q'), Value("five"), Value()})},
        {"flag", Value::Int(0, 'B')},
        {"wide", Value(std::u16string{u'h', char16_t(0xD83D), char16_t(0xDE00), char16_t(0xD800)})},
    });
    const Json::Value json = convert(dictionary);
    ASSERT_TRUE(json.isObject());
    EXPECT_EQ(json["list"].size(), 3u);
    EXPECT_TRUE(json["list"][0].isInt64());
    EXPECT_EQ(json["list"][1].asString(), "five");
    EXPECT_TRUE(json["list"][2].isNull());
    EXPECT_TRUE(json["flag"].isBool());
    // 0xD83D and 0xDE00 combine to U+1F600, which is F0 9F 98 80 in UTF-8. The unpaired 0xD800 has
    // no code point and becomes U+FFFD, which is EF BF BD.
    EXPECT_EQ(json["wide"].asString(), "h\xF0\x9F\x98\x80\xEF\xBF\xBD");

    // The wide entry is not compared on the way back: its lone surrogate was replaced, so the
    // original text cannot be restored.
    std::optional<hostkit::Dict> back = JsonConverter<hostkit::Dict>::convertJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at("list"), dictionary.Find("list")->List() ? *dictionary.Find("list") : Value());
    EXPECT_EQ(back->at("flag"), Value::Int(0, 'B'));

    // Null containers become empty containers of their own kind, unlike a null number, which
    // becomes JSON null.
    EXPECT_EQ(convert(static_cast<const hostkit::Dict*>(nullptr)), Json::Value(Json::objectValue));
    EXPECT_EQ(convert(static_cast<const hostkit::Array*>(nullptr)), Json::Value(Json::arrayValue));
}

TEST_F(BridgeConversionsTest, JsonToPlatformByTarget) {
    EXPECT_EQ(JsonConverter<Value>::convertJson(Json::Value()), Value());
    EXPECT_EQ(JsonConverter<Value>::convertJson(Json::Value(Json::Int64(-4))), Value::Int(-4, 'q'));
    EXPECT_EQ(JsonConverter<Value>::convertJson(Json::Value(1.5)), Value::Float(1.5));
    EXPECT_EQ(JsonConverter<Value>::convertJson(Json::Value(true)), Value::Int(1, 'B'));
    // 2^63 + 5 is above the largest signed 64-bit value, so it survives only if the converter
    // picks the unsigned code 'Q'.
    const Json::UInt64 big = Json::UInt64(1) << 63 | 5;
    EXPECT_EQ(JsonConverter<Value>::convertJson(Json::Value(big)).Num()->AsUInt(), big);
    EXPECT_EQ(JsonConverter<Value>::convertJson(Json::Value(big)).Num()->typeCode, 'Q');

    // Null or a value of the wrong kind gives nothing.
    EXPECT_FALSE(JsonConverter<hostkit::Number>::convertJson(Json::Value()));
    EXPECT_FALSE(JsonConverter<hostkit::Array>::convertJson(Json::Value()));
    EXPECT_FALSE(JsonConverter<hostkit::Dict>::convertJson(Json::Value()));
    EXPECT_FALSE(JsonConverter<hostkit::Number>::convertJson(Json::Value("7")));
    EXPECT_FALSE(JsonConverter<hostkit::Array>::convertJson(Json::Value(Json::objectValue)));
    EXPECT_FALSE(JsonConverter<hostkit::Dict>::convertJson(Json::Value(Json::arrayValue)));
    // Only the string "7" offered as a number is logged; 4 is the jsoncpp type number of a string.
    // The null and the mismatched containers are refused silently.
    EXPECT_EQ(Console(), std::vector<std::string>{"Invalid number type: 4"});
}

TEST_F(BridgeConversionsTest, ErrorsDataAndUnsupportedKinds) {
    auto cause = TarvelError::initWithErrorCause(nullptr, "HttpError", 404, std::nullopt);
    auto error = TarvelError::initWithErrorCause(cause, "TarvelError", 1006, std::string("Empty response"));
    Json::Value json = convertJson(error.get());
    EXPECT_EQ(json["domain"].asString(), "TarvelError");
    EXPECT_EQ(json["code"].asInt(), 1006);
    EXPECT_EQ(json["reason"].asString(), "Empty response");
    EXPECT_EQ(json["cause"]["domain"].asString(), "HttpError");
    EXPECT_EQ(json["cause"]["code"].asInt(), 404);
    // A missing reason leaves the member out altogether; it is not written as null.
    EXPECT_FALSE(json["cause"].isMember("reason"));
    // The error converted directly and the error turned into a platform value first must give the
    // same JSON, including the nested cause.
    EXPECT_EQ(convert(error->toValue()), json);
    EXPECT_TRUE(convertJson(static_cast<const TarvelError*>(nullptr)).isNull());

    // Four bytes show the padding: "abc" encodes to YWJj and the remaining "d" to ZA==.
    EXPECT_EQ(convert(Value(hostkit::Bytes{'a', 'b', 'c', 'd'})).asString(), "YWJjZA==");
    EXPECT_EQ(convert(Value(hostkit::Bytes{})).asString(), "");
    EXPECT_EQ(base64StringFromData(TarvelCppData{}), "");

    EXPECT_TRUE(convert(Value(hostkit::Date{5})).isNull());
    EXPECT_EQ(Console(), std::vector<std::string>{"Conversion from NSDate to Json::Value not supported."});
}

struct Receiver {
    std::vector<std::string> names;
    std::vector<Json::Value> data;
    long sharedCount = 0;
    void onNote(const std::string& name, const Json::Value& value, const Base::NotificationListener& listener) {
        names.push_back(name);
        data.push_back(value);
        // Read during the call, because the handle passed as listener holds its share of the
        // bridge only for that time.
        sharedCount = listener.bridge().use_count();
    }
};

TEST_F(BridgeConversionsTest, NotificationsReachThePortableCallback) {
    Receiver receiver;
    auto bridge = std::make_shared<Base::NotificationListenerBridge>();
    Base::TarvelBridgeNotificationListener listener;
    listener.initWithCallback(Base::TarvelBridgeNotificationListener::Callback(&receiver, &Receiver::onNote), bridge);
    // The lambda refers to the local listener, so the token has to be removed before this test
    // returns.
    auto token = hostkit::notify::Center::Default().Observe(
        "t.note", nullptr, [&](const hostkit::notify::Note& note) { listener.onNotificationReceived(note); });

    Json::Value payload(Json::objectValue);
    payload["dob"] = Json::Int64(-5);
    Base::NotificationCenter::notifyListeners("t.note", payload);
    Base::NotificationCenter::notifyListeners("t.note", Json::Value());
    Base::NotificationCenter::notifyListeners("t.note", Json::Value(3)); // not an object: posted without data
    hostkit::notify::Center::Default().Remove(token);

    ASSERT_EQ(receiver.names.size(), 3u);
    EXPECT_EQ(receiver.data[0], payload);
    // A notification posted without data reaches the callback as an empty object, so a receiver
    // can look up members without testing for null.
    EXPECT_EQ(receiver.data[1], Json::Value(Json::objectValue));
    EXPECT_EQ(receiver.data[2], Json::Value(Json::objectValue));
    EXPECT_EQ(receiver.sharedCount, 3); // the test, the listener and the handle
    EXPECT_EQ(bridge.use_count(), 2);

    Base::TarvelBridgeNotificationListener empty; // no callback: nothing happens
    empty.onNotificationReceived(hostkit::notify::Note{"t.note", nullptr, Value()});
}

} // namespace
} // namespace Qo::Tarvel
